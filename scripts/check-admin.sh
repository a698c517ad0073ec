#!/usr/bin/env bash
# Runs Varnok under a virtual display against the test server's demo world (three players, one of
# them staff with an unread message holding markup, accounts and a stored player) and takes a
# screenshot after each step: the login, the main window, the player list, chat, a warp, a
# disconnected player, the accounts and an account's new e-mail, the stored player with only its level
# fixed, the message, the history, the end when the server closes the connection and, logged in again,
# closing the main window: without a notification area Varnok asks, and Yes ends it. A second run with a
# notification area (trayer) shows Varnok's icon and its menu. The server's transcript must hold the
# warp, the disconnect, the account change and the stored player with only its level changed. The pictures go to the folder given (default
# /tmp/varnok-check); look at them, they are not checked automatically.
#
#   bash scripts/check-admin.sh [output folder]     (after a build: ORLUM_BUILD names its folder)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-/tmp/varnok-check}
varnok=${ORLUM_BUILD:-build}/game/Varnok
[ -x "$varnok" ] || { echo "no $varnok: build first (bash scripts/play.sh)" >&2; exit 1; }
for tool in xvfb-run xdotool import trayer python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (bash scripts/deps.sh)" >&2; exit 1; }
done
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log "$out"/transcript*.jsonl

# Varnok runs from a folder of its own, so its "controlconfig.txt" (which names the server's port)
# never touches the build, with a private HOME and settings folder.
work=$(mktemp -d "${TMPDIR:-/tmp}/varnok-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game" "$work/home" "$work/config"
cp "$varnok" "$work/game/Varnok"

# Asks a window to close as a window manager does (there is none under Xvfb): WM_DELETE_WINDOW.
cat > "$work/close_window.py" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Event)]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = x.XOpenDisplay(None)
window = int(sys.argv[1])
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
x.XFlush(display)
x.XCloseDisplay(display)
PY

export VARNOK="$work/game/Varnok" OUT="$out" WORK="$work" SERVER="$PWD/tests/admin/admin_server.py"
export CLOSER="$work/close_window.py"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
# A sanitizer build reports what the desktop libraries keep until exit (D-Bus, fontconfig) as leaks;
# the tests' suppressions leave only Varnok's own.
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan.supp:print_suppressions=0"
xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
set -u
shot() { sleep 0.6; import -window root "$OUT/$1.png"; echo "shot $1"; }
key() { xdotool key --clearmodifiers "$@"; sleep 0.5; }
typetext() { xdotool type --delay 20 "$1"; sleep 0.3; }
# The visible window whose name matches, focused.
focus() {
  local id
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
    [ -n "$id" ] && break
    sleep 0.5
  done
  [ -n "$id" ] || { echo "no window \"$1\"" >&2; return 1; }
  xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id" 2>/dev/null
  sleep 0.3
  echo "$id" > "$WORK/last-window"
}
place() { xdotool windowmove "$(xdotool search --onlyvisible --name "$1" | tail -1)" "$2" "$3"; sleep 0.3; }
# Starts the demo server with a control pipe; the port goes into Varnok'"'"'s settings file.
start_server() {
  rm -f "$WORK/ctl" "$WORK/port"
  mkfifo "$WORK/ctl"
  python3 "$SERVER" --demo --transcript "$OUT/transcript-$1.jsonl" --port-file "$WORK/port" \
      < "$WORK/ctl" > "$OUT/server-$1.log" 2>&1 &
  server=$!
  exec 3> "$WORK/ctl"
  for _ in $(seq 50); do [ -s "$WORK/port" ] && break; sleep 0.1; done
  printf "servername=127.0.0.1\nserverport=%s\nnickname=Chief\nattachaway=true\n" "$(cat "$WORK/port")" \
      > "$WORK/game/controlconfig.txt"
}
tell() { echo "$1" >&3; sleep 0.5; }
stop_server() { tell "{\"cmd\": \"quit\"}"; exec 3>&-; wait "$server" 2>/dev/null; }
login() {
  focus "Varnok Login"
  # Nickname, server, port, account, password.
  key Tab Tab Tab
  typetext chief
  key Tab
  typetext "s3cret-Pw"
}

# ---- first run: no notification area ----
start_server plain
"$VARNOK" > "$OUT/varnok.log" 2>&1 &
varnok=$!
sleep 2
login
shot 01-login
key Return
sleep 2
place "QServer2 Varnok" 0 0
shot 02-main-window
focus "QServer2 Varnok"
key alt+v
place "Player statistics" 540 0
shot 03-player-list
focus "QServer2 Varnok"
key alt+t
place "Toalls" 540 420
tell "{\"cmd\": \"toall\", \"id\": 2, \"text\": \"Hi everybody, is the cave open?\"}"
focus "Toalls"
typetext "Yes, the cave is open again."
key Return
shot 04-chat
# The player list (staff with a message first, then the newest arrival): Tomas (third row) gets
# warped, Wren (second) disconnected, each from the player menu.
focus "Player statistics"
key Home Down Down
key Menu
shot 05-player-menu
key w
place "Quick Warp" 540 420
shot 06-warp-window
focus "Quick Warp"
key alt+w
sleep 1
focus "Player statistics"
key Home Down
key Menu
key d
sleep 1
shot 07-warped-and-disconnected
# Accounts: the list, a query, type-ahead to "tomas", its editor with a new e-mail.
focus "QServer2 Varnok"
key alt+a
place "DB Accounts List" 0 500
focus "DB Accounts List"
key alt+g
focus "Get Accounts List"
typetext "%"
key Tab
typetext "adminlevel>=0"
key alt+g
sleep 1
focus "DB Accounts List"
typetext tom
shot 08-accounts-list
key alt+e
sleep 1
place "Edit Account" 400 300
focus "Edit Account"
key Tab Tab
key ctrl+a
typetext "tomas@example.net"
shot 09-edit-account
key alt+a
sleep 1
# The stored player of the same account.
focus "DB Accounts List"
key alt+p
sleep 1
place "Edit Account" 300 100
# Only the level is fixed (the level box has the focus); Apply sends the record back.
focus "Edit Account"
key ctrl+a
typetext "cave_b.orlum"
shot 10-stored-player
key alt+a
sleep 1
# The staff message: Enter on the first row of the player list reads it.
focus "Player statistics"
key Home Return
sleep 1
place "Read Message" 300 300
shot 11-message
focus "Read Message"
key alt+h
sleep 1
place "History" 700 500
shot 12-history
# The server closes the connection: the box with its last word, then the login dialog.
tell "{\"cmd\": \"disconnect_text\", \"text\": \"The server restarts now. <b>Back soon!</b>\"}"
tell "{\"cmd\": \"close\"}"
sleep 1.5
shot 13-server-closed
focus "Orlum Varnok"
key Return
sleep 1
shot 14-login-again
# Logged in again, the main window is closed (as a window manager asks: WM_DELETE_WINDOW); without a
# notification area Varnok asks, and Yes logs out and ends it.
focus "Varnok Login"
key Return
sleep 2
place "QServer2 Varnok" 0 0
shot 15-logged-in-again
python3 "$CLOSER" "$(xdotool search --onlyvisible --name "QServer2 Varnok" | tail -1)"
sleep 1
shot 16-close-question
focus "^Varnok$"
key alt+y
for _ in $(seq 20); do kill -0 $varnok 2>/dev/null || break; sleep 0.25; done
shot 17-after-yes
if kill -0 $varnok 2>/dev/null; then
  echo "Varnok still runs after Yes" | tee "$OUT/ended-plain.log" >&2
  kill $varnok 2>/dev/null
else
  echo "Varnok ended after Yes" | tee "$OUT/ended-plain.log"
fi
wait $varnok 2>/dev/null
stop_server

# ---- second run: a notification area ----
trayer --edge top --align right --widthtype pixel --width 120 --height 32 --transparent false \
    --tint 0x335577 > "$OUT/trayer.log" 2>&1 &
tray=$!
sleep 1.5
start_server tray
"$VARNOK" > "$OUT/varnok-tray.log" 2>&1 &
varnok=$!
sleep 2
login
key Return
sleep 2
# With a notification area, Escape only hides the main window.
focus "QServer2 Varnok"
key Escape
sleep 2
shot 18-tray-icon
# The tray is the largest of trayer'"'"'s windows (the first is a small leader window).
tray_window=$(for w in $(xdotool search --class trayer); do
  eval "$(xdotool getwindowgeometry --shell "$w")"; echo "$((WIDTH * HEIGHT)) $w"; done | sort -n | tail -1 | cut -d" " -f2)
eval "$(xdotool getwindowgeometry --shell "$tray_window")"
xdotool mousemove $((X + WIDTH - 16)) $((Y + HEIGHT / 2)) click 3
sleep 1
shot 19-tray-menu
# "Log out", the second row of the menu, clicked (the popup takes no keys without a window manager).
menu=$(for w in $(xdotool search --onlyvisible --pid $varnok 2>/dev/null); do
  eval "$(xdotool getwindowgeometry --shell "$w")"; [ "$HEIGHT" -lt 120 ] && [ "$WIDTH" -gt 60 ] && echo "$w"; done | tail -1)
if [ -n "$menu" ]; then
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  echo "menu $menu at $X,$Y size $WIDTH x $HEIGHT"
  xdotool mousemove $((X + 30)) $((Y + HEIGHT * 3 / 4)) click 1
else
  key Down Down Return
fi
sleep 1.5
shot 20-after-log-out
if kill -0 $varnok 2>/dev/null; then echo "Varnok still runs after Log out" >&2; kill $varnok; fi
wait $varnok 2>/dev/null
kill $tray 2>/dev/null
stop_server
exit 0
'

# The server saw the warp (82), the disconnect (61) and the account change (78).
status=0
for id in 82 61 78; do
  if grep -q "\"id\": $id," "$out/transcript-plain.jsonl"; then
    echo "transcript: line $id received"
  else
    echo "transcript: line $id missing" >&2
    status=1
  fi
done
grep -E '"id": (82|61|78),' "$out/transcript-plain.jsonl" || true
# The stored player came back (76) with only its level changed; everything else as stored.
if python3 - "$out/transcript-plain.jsonl" <<'PY'
import json, sys
entries = [json.loads(line) for line in open(sys.argv[1]) if '"id": 76,' in line]
for e in entries:
    print("transcript: stored player %s changed %s; unchanged: %s" % (e.get("stored_player"), e.get("changed"),
          ", ".join("%s=%s" % (k, json.dumps(v)) for k, v in sorted(e.get("unchanged", {}).items()))))
sys.exit(0 if entries and all(e.get("changed") == ["level"] for e in entries) else 1)
PY
then
  echo "transcript: the stored player keeps every value but its level"
else
  echo "transcript: the stored player lost values or never came back" >&2
  status=1
fi
grep -q "Varnok ended after Yes" "$out/ended-plain.log" 2>/dev/null || status=1
echo "screenshots in $out:"
ls "$out"
exit $status

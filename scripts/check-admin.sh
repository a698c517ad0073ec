#!/usr/bin/env bash
# Runs Varnok under a virtual display against the test server's demo world (three players, one of
# them staff with an unread message holding markup, accounts and a stored player) and takes a
# screenshot after each step: the login, the main window, the player list, chat, a warp, a
# disconnected player, the accounts and an account's new e-mail, the stored player, the message, the
# history, and the end when the server closes the connection. A second run with a notification area
# (trayer) shows Varnok's icon and its menu. The server's transcript must hold the warp, the
# disconnect and the account change. The pictures go to the folder given (default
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

export VARNOK="$work/game/Varnok" OUT="$out" WORK="$work" SERVER="$PWD/tests/admin/admin_server.py"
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
shot 10-stored-player
focus "Edit Account"
key alt+c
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
kill $varnok 2>/dev/null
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
shot 15-tray-icon
# The tray is the largest of trayer'"'"'s windows (the first is a small leader window).
tray_window=$(for w in $(xdotool search --class trayer); do
  eval "$(xdotool getwindowgeometry --shell "$w")"; echo "$((WIDTH * HEIGHT)) $w"; done | sort -n | tail -1 | cut -d" " -f2)
eval "$(xdotool getwindowgeometry --shell "$tray_window")"
xdotool mousemove $((X + WIDTH - 16)) $((Y + HEIGHT / 2)) click 3
sleep 1
shot 16-tray-menu
key Down Down Return
sleep 1.5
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
echo "screenshots in $out:"
ls "$out"
exit $status

#!/usr/bin/env bash
# The client's windows as a new player meets them, under a virtual display, with a screenshot of each
# step. The game folder is copied into a scratch folder (no "orlumconfig.txt": a new player) and the
# settings go to an empty scratch XDG_CONFIG_HOME that names a local list server. The list server
# (tests/net/list_server.py) offers two game servers, both pointing at a local game server
# (tests/net/peer_server.py), which records the login it receives.
#
# Run 1: the start screen; Deutsch chosen; Training; F1 for Help; Controls; the "up" key 3 cell waiting
#        for a key; W pressed; Apply; F7 for the player list (beside the game window) and Escape to
#        close it; Esc and OK (the question's buttons in German).
# Run 1b: under a window manager, Training again and a minimise of the game window, which the game
#        refuses in play mode; then F4 and a minimise of the editor, which goes as any window's.
# Run 2: the German start screen again; its options window (the fixed port's box); Start Online; the
#        server list; the second server's details; account "alice" with a password; Connect.
# Run 3: online against the servers of scripts/check-social.sh (scripts/online-servers.sh) with the test
#        web host (tests/net/web_server.py) as the service's web site: a received message opened from
#        the player list shows the service's banner above it, its emblem fetched from that host.
# The pictures go to the folder given (default /tmp/orlum-windows); look at them, they are not checked
# automatically. The script checks the settings it leaves behind.
#
#   bash scripts/check-windows.sh [output folder]     (after the release build of scripts/play.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$(pwd)
out=${1:-/tmp/orlum-windows}
build=${ORLUM_BUILD:-build}
[ -x "$build/game/Orlum" ] || { echo "no $build/game/Orlum: build first (bash scripts/play.sh)" >&2; exit 1; }
for tool in xvfb-run xdotool import python3 twm; do
  command -v "$tool" >/dev/null || { echo "missing $tool (bash scripts/deps.sh)" >&2; exit 1; }
done
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log
scratch=$(mktemp -d /tmp/orlum-windows.XXXXXX)
# The servers may have ended already; a failed kill must neither skip the clean-up nor become the
# script's exit status (errexit holds inside the trap too).
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$scratch"' EXIT
cp -r "$build/game" "$scratch/game"
rm -f "$scratch/game/orlumconfig.txt"
mkdir -p "$scratch/home" "$scratch/config/Orlum"

# The game server: accepts one client and reports the first line it sends (the login).
mkfifo "$scratch/peer.in"
python3 tests/net/peer_server.py --seed 0x2F6B9D13 --multiplier 0x41C64E6D < "$scratch/peer.in" > "$scratch/peer.out" &
exec 7> "$scratch/peer.in"
for _ in $(seq 50); do [ -s "$scratch/peer.out" ] && break; sleep 0.1; done
peer_port=$(python3 -c 'import json,sys; print(json.loads(open(sys.argv[1]).readline())["port"])' "$scratch/peer.out")
echo '{"cmd": "accept", "timeout": 240}' >&7
echo '{"cmd": "read_lines", "count": 1, "scrambled": false, "timeout": 240}' >&7

# The list server: two servers, both on that game server.
entries=$(python3 - "$peer_port" <<'PY'
import json, sys
port = sys.argv[1]
print(json.dumps([
    ["Aldmoor", "English", "A quiet world of farms and woods.", "http://aldmoor.example/", "1.0", "12", "127.0.0.1", port],
    ["Brightfen", "Deutsch", "Sumpf, Nebel und alte Ruinen.", "http://brightfen.example/", "1.0", "3", "127.0.0.1", port],
]))
PY
)
mkfifo "$scratch/list.in"
python3 tests/net/list_server.py --mode whole --forever --entries "$entries" < "$scratch/list.in" > "$scratch/list.out" &
exec 8> "$scratch/list.in"
for _ in $(seq 50); do [ -s "$scratch/list.out" ] && break; sleep 0.1; done
list_port=$(python3 -c 'import json,sys; print(json.loads(open(sys.argv[1]).readline())["port"])' "$scratch/list.out")
printf '[Service]\nlistserverhost=127.0.0.1\nlistserverport=%s\n' "$list_port" > "$scratch/config/Orlum/Orlum.ini"

work="$scratch/run3"
mkdir -p "$work/state" "$work/config/Orlum"
# A window manager for the minimise of run 1: it iconifies a window that asks for it.
printf 'RandomPlacement\nNoGrabServer\nTitleFont "fixed"\nMenuFont "fixed"\nIconFont "fixed"\nResizeFont "fixed"\n' > "$scratch/twmrc"

export ORLUM_CHECK_GAME="$scratch/game/Orlum" ORLUM_CHECK_OUT="$out" ORLUM_CHECK_PEER="$scratch/peer.out" HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/config"
export ORLUM_CHECK_TWMRC="$scratch/twmrc" ORLUM_CHECK_RUN3="$work"
unset DBUS_SESSION_BUS_ADDRESS
xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
set -u
shot() { sleep 0.6; import -window root "$ORLUM_CHECK_OUT/$1.png"; echo "shot $1"; }
# The visible window of that exact title, or nothing.
window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
wait_window() {
  local id=""
  for _ in $(seq 60); do id=$(window "$1"); [ -n "$id" ] && break; sleep 0.2; done
  echo "$id"
}
focus() { [ -n "$1" ] && xdotool windowactivate --sync "$1" 2>/dev/null; xdotool windowfocus --sync "$1" 2>/dev/null; return 0; }
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.4; }

# ---- run 1 ----
"$ORLUM_CHECK_GAME" > "$ORLUM_CHECK_OUT/run1.log" 2>&1 &
pid=$!
start=$(wait_window Orlum)
sleep 1
shot 01-start-screen
focus "$start"
click "$start" 320 161          # the language box
xdotool key Up Return           # "Deutsch" stands above "English"
sleep 0.6
shot 02-start-screen-deutsch
xdotool key alt+t               # "&Training"
sleep 2.5
game=$(wait_window Orlum)
focus "$game"
shot 03-training
xdotool key F1
help=$(wait_window Hilfe)
shot 04-help
focus "$help"
xdotool key alt+t               # "S&teuerung"
controls=$(wait_window "Steuerung ändern")
shot 05-controls
focus "$controls"
grid=$(xdotool search --onlyvisible --name "^Steuerung ändern$" | head -1)
# The "up" row, third key: the grid lies inside the group box; its cell is found by the first row.
click "$controls" 300 92
shot 06-controls-waiting
xdotool key w
sleep 0.4
shot 07-controls-w
xdotool key alt+b               # "Ü&bernehmen"
sleep 0.6
game=$(wait_window Orlum)
focus "$game"
xdotool key F7
plist=$(wait_window Playerlist)
shot 07a-player-list
focus "$plist"
xdotool key Escape
sleep 0.6
[ -z "$(window Playerlist)" ] && echo "the player list closed on Escape" || echo "the player list is still open after Escape"
shot 07b-player-list-closed
game=$(wait_window Orlum)
focus "$game"
xdotool key Escape
sleep 0.8
shot 08-quit-question
xdotool key Return
sleep 1.5
kill $pid 2>/dev/null
wait $pid 2>/dev/null

# ---- run 1b: minimising, under a window manager that iconifies a window on request ----
LC_ALL=C twm -f "$ORLUM_CHECK_TWMRC" >/dev/null 2>&1 &
wm=$!
sleep 1
"$ORLUM_CHECK_GAME" > "$ORLUM_CHECK_OUT/run1b.log" 2>&1 &
pid=$!
start=$(wait_window Orlum)
sleep 1
focus "$start"
xdotool key alt+t               # "&Training"
sleep 2.5
game=$(wait_window Orlum)
xdotool windowminimize "$game"
sleep 1.5
shot 07c-play-minimise-refused
[ -n "$(window Orlum)" ] && echo "the game window stays after a minimise in play mode" || echo "the game window was minimised in play mode"
# In the editor (F4) the window minimises as any other.
focus "$game"
xdotool key F4
sleep 2
game=$(xdotool search --onlyvisible --name "Orlum" 2>/dev/null | head -1)
xdotool windowminimize "$game"
sleep 1.5
shot 07d-editor-minimised
[ -z "$(xdotool search --onlyvisible --name "Orlum" 2>/dev/null)" ] && echo "the editor minimised" || echo "the editor did not minimise"
kill $pid 2>/dev/null
wait $pid 2>/dev/null
kill $wm 2>/dev/null; wait $wm 2>/dev/null

# ---- run 2 ----
"$ORLUM_CHECK_GAME" > "$ORLUM_CHECK_OUT/run2.log" 2>&1 &
pid=$!
start=$(wait_window Orlum)
sleep 1
shot 09-start-screen-again
focus "$start"
xdotool key alt+n               # "Optione&n"
options=$(wait_window Optionen)
shot 09a-options
focus "$options"
xdotool key alt+s               # "&Schließen"
sleep 0.4
focus "$start"
xdotool key alt+o               # "&Online spielen"
sleep 2
list=$(xdotool search --onlyvisible --name "Server List" | head -1)
shot 10-server-list
focus "$list"
click "$list" 60 78             # the second row
shot 11-second-server
click "$list" 190 315           # the account box
xdotool key ctrl+a
xdotool type --delay 60 alice
click "$list" 190 343           # the password box
xdotool type --delay 60 "Sesam-42"
shot 12-account
xdotool key alt+v               # "&Verbinden"
# The game server reports the login once it has read it; the client then waits for its first level.
for _ in $(seq 120); do grep -q "\"login\"" "$ORLUM_CHECK_PEER" && break; sleep 0.25; done
sleep 1
shot 13-connected
kill $pid 2>/dev/null
wait $pid 2>/dev/null

# ---- run 3 ----
# The social scene with its list server (they wait for one client only a while, so they start now),
# and the test web host with the banner page as the web site of the service.
work="$ORLUM_CHECK_RUN3" out="$ORLUM_CHECK_OUT"
pids=()
source scripts/online-servers.sh
start_online_servers tests/client/social_scene.py "Social Square" "A square to chat on"
mkfifo "$work/web.in"
python3 tests/net/web_server.py --png "$(dirname "$ORLUM_CHECK_GAME")/bomb1.png" < "$work/web.in" > "$work/web.out" 2>&1 &
pids+=($!)
exec 9> "$work/web.in"
for _ in $(seq 50); do [ -s "$work/web.out" ] && break; sleep 0.1; done
web_port=$(python3 -c "import json,sys; print(json.loads(open(sys.argv[1]).readline())[\"port\"])" "$work/web.out")
printf "webhost=127.0.0.1:%s\n" "$web_port" >> "$work/config/Orlum/Orlum.ini"
export XDG_CONFIG_HOME="$work/config"
state="$work/state"
wait_stage() { for _ in $(seq 300); do [ -e "$state/stage-$1" ] && break; sleep 0.1; done; sleep "${2:-1}"; }
"$ORLUM_CHECK_GAME" > "$ORLUM_CHECK_OUT/run3.log" 2>&1 &
pid=$!
start=$(wait_window Orlum)
sleep 1
focus "$start"
click "$start" 318 220
xdotool key ctrl+a
xdotool type --delay 40 "Visitor"
xdotool key alt+o               # "&Online spielen"
# Account and password, then "&Connect" (again while the list is up: keys before its focus are lost).
for attempt in 1 2 3; do
  list=$(xdotool search --onlyvisible --name "Server List" 2>/dev/null | head -1)
  [ -n "$list" ] || { [ "$attempt" = 1 ] && sleep 2 && list=$(xdotool search --onlyvisible --name "Server List" 2>/dev/null | head -1); }
  [ -n "$list" ] || break
  sleep 2
  focus "$list"
  xdotool mousemove --window "$list" 190 315 click --repeat 3 1
  xdotool type --delay 60 "visitor"
  click "$list" 190 343
  xdotool key ctrl+a
  xdotool type --delay 60 "secret"
  xdotool key alt+v             # "&Verbinden"
  for _ in $(seq 80); do [ -e "$state/stage-1" ] && break; sleep 0.1; done
  [ -e "$state/stage-1" ] && break
done
wait_stage 1 3
game=$(xdotool search --onlyvisible --name "Orlum" 2>/dev/null | head -1)
focus "$game"
xdotool key F7
sleep 1
touch "$state/shot-1"
# The guild member'"'"'s message: typed to its row in the list, opened with Enter; the banner shows at
# the top of the read window.
wait_stage 2 0.5
plist=$(wait_window Playerlist)
focus "$plist"
click "$plist" 60 40
xdotool type --delay 50 "gw"
xdotool key Return
sleep 2.5
shot 14-message-banner
kill $pid 2>/dev/null
wait $pid 2>/dev/null
# What the web host was asked, for the check below.
echo "{\"cmd\": \"requests\"}" >&9
for _ in $(seq 30); do [ "$(wc -l < "$work/web.out")" -ge 2 ] && break; sleep 0.1; done
sed -n 2p "$work/web.out" > "$work/web-requests.json"
echo "{\"cmd\": \"quit\"}" >&9
exec 7>&- 9>&-
for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
exit 0
'
(echo '{"cmd": "quit"}' >&7) 2>/dev/null || true
(echo '{"cmd": "quit"}' >&8) 2>/dev/null || true
sleep 0.5
web_paths=$(cat "$work/web-requests.json" 2>/dev/null || true)

status=0
config="$scratch/game/orlumconfig.txt"
settings="$scratch/config/Orlum/Orlum.ini"
grep -qx 'language=Deutsch' "$config" && echo "ok: orlumconfig.txt holds language=Deutsch" || { echo "FAIL: no language=Deutsch"; status=1; }
grep -qx 'keyset_up_key2=W' "$config" && echo "ok: orlumconfig.txt holds keyset_up_key2=W" || { echo "FAIL: no keyset_up_key2=W"; status=1; }
if grep -q 'Sesam-42' "$settings"; then echo "FAIL: the password stands in the settings file"; status=1; fi
stored=$(sed -n 's/^alice%3Apass=//p;s/^password=//p' "$settings" | head -1 | tr -d '"')
if [ "$stored" = keyring ] || [ ${#stored} -eq 48 ]; then
  echo "ok: the settings file holds the password only as \"$([ "$stored" = keyring ] && echo keyring || echo 48 sealed characters)\""
else
  echo "FAIL: unexpected stored password value"; status=1
fi
login=$(grep '"login"' "$scratch/peer.out" | head -1 || true)
if python3 - "$login" <<'PY'
import json, sys
reply = json.loads(sys.argv[1]) if sys.argv[1] else {}
login = reply.get("login") or {}
ok = login.get("well_formed") and bytes.fromhex(login.get("account", "")) == b"alice" \
     and bytes.fromhex(login.get("password", "")) == b"Sesam-42"
sys.exit(0 if ok else 1)
PY
then echo "ok: the game server received the login line of alice"
else echo "FAIL: the game server received no login line of alice"; status=1; fi
if python3 - "$web_paths" <<'PY'
import json, sys
reply = json.loads(sys.argv[1]) if sys.argv[1] else {}
paths = reply.get("paths", [])
sys.exit(0 if "/site/banner.html" in paths and "/site/banner.png" in paths and not reply.get("raw") else 1)
PY
then echo "ok: the banner page and its emblem came from the web host, nothing from elsewhere"
else echo "FAIL: the web host saw no banner requests ($web_paths)"; status=1; fi
echo "screenshots in $out:"
ls "$out"
exit $status

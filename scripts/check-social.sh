#!/usr/bin/env bash
# The social windows in a short online session under a virtual display, against the test game server
# and list server on 127.0.0.1: the player list after F7 with its five groups and the blinking mark of
# unread messages, a received message in the read window (bold text kept, everything from a script tag
# on gone, an image on a watched port never fetched), the question before a link is opened, the message
# history, another player's profile with statistics and the own profile. The game runs from a copy of
# the game folder with a temporary settings folder that holds only the two account lists (one buddy,
# one ignored account); at the end the history and profile files of that folder are printed, and the
# scene reports whether anyone connected to the watched port and what the client sent. The pictures go
# to the folder given (default /tmp/orlum-social); look at them, they are not checked automatically.
#
#   bash scripts/check-social.sh [output folder]     (after a build; ORLUM_BUILD names it, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-/tmp/orlum-social}
build=${ORLUM_BUILD:-build}
[ -x "$build/game/Orlum" ] || { echo "no $build/game/Orlum: build first (bash scripts/play.sh)" >&2; exit 1; }
for tool in xvfb-run xdotool import python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (bash scripts/deps.sh)" >&2; exit 1; }
done
mkdir -p "$out"
rm -f "$out"/*.png

work=$(mktemp -d /tmp/orlum-social-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cp -a "$build/game" "$work/game"
mkdir -p "$work/state" "$work/config/Orlum"
printf 'bella\r\n' > "$work/config/Orlum/buddyaccounts.txt"
printf 'ivan\r\n' > "$work/config/Orlum/ignoredaccounts.txt"

source scripts/online-servers.sh
start_online_servers tests/client/social_scene.py "Social Square" "A square to chat on"

export ORLUM_CHECK_GAME="$work/game/Orlum" ORLUM_CHECK_OUT="$out" ORLUM_CHECK_STATE="$work/state"
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb
xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
set -u
shot() { sleep 0.4; import -window root "$ORLUM_CHECK_OUT/$1.png"; echo "shot $1"; }
wait_stage() { for _ in $(seq 300); do [ -e "$ORLUM_CHECK_STATE/stage-$1" ] && break; sleep 0.1; done; sleep "${2:-1}"; }
done_stage() { touch "$ORLUM_CHECK_STATE/shot-$1"; }
window_named() { for _ in $(seq 50); do w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1); [ -n "$w" ] && { echo "$w"; return; }; sleep 0.2; done; }
"$ORLUM_CHECK_GAME" > "$ORLUM_CHECK_OUT/orlum.log" 2>&1 &
pid=$!
start=""
for _ in $(seq 100); do start=$(xdotool search --onlyvisible --name . 2>/dev/null | tail -1); [ -n "$start" ] && break; sleep 0.2; done
sleep 1
[ -n "$start" ] && xdotool windowfocus --sync "$start" 2>/dev/null
xdotool mousemove --window "$start" 318 220 click --repeat 3 1
xdotool type --delay 40 "Visitor"
xdotool key alt+s
# Account and password, then "&Connect". Keys typed before the window takes the focus are lost, so the
# form is filled again while the server list is still up.
for attempt in 1 2 3; do
  list=$(xdotool search --onlyvisible --name "Server List" 2>/dev/null | head -1)
  [ -n "$list" ] || { [ "$attempt" = 1 ] && list=$(window_named "Server List"); }
  [ -n "$list" ] || break
  sleep 2
  xdotool windowactivate --sync "$list" 2>/dev/null; xdotool windowfocus --sync "$list" 2>/dev/null
  sleep 0.3
  xdotool mousemove --window "$list" 190 315 click --repeat 3 1
  sleep 0.3
  xdotool type --delay 60 "visitor"
  xdotool mousemove --window "$list" 190 343 click 1
  sleep 0.3
  xdotool key ctrl+a
  xdotool type --delay 60 "secret"
  [ "$attempt" = 1 ] && shot 00-server-list
  xdotool key alt+c
  for _ in $(seq 80); do [ -e "$ORLUM_CHECK_STATE/stage-1" ] && break; sleep 0.1; done
  [ -e "$ORLUM_CHECK_STATE/stage-1" ] && break
done
wait_stage 1 4
main=$(xdotool search --onlyvisible --name "Orlum" 2>/dev/null | head -1)
[ -n "$main" ] && xdotool windowfocus --sync "$main" 2>/dev/null
xdotool key F7
sleep 1
# The unread marks blink every half second: quick pictures for a second and a half, the first kept and
# the first one in the other phase beside it.
shot 01-player-list
for i in 1 2 3 4 5 6 7; do sleep 0.15; import -window root "$ORLUM_CHECK_STATE/blink-$i.png"; done
for i in 1 2 3 4 5 6 7; do
  diff=$(compare -metric AE -crop 200x380+0+0 "$ORLUM_CHECK_OUT/01-player-list.png" "$ORLUM_CHECK_STATE/blink-$i.png" null: 2>&1)
  if [ "${diff%% *}" != "0" ]; then cp "$ORLUM_CHECK_STATE/blink-$i.png" "$ORLUM_CHECK_OUT/02-player-list-blink.png"; echo "shot 02-player-list-blink"; break; fi
done
done_stage 1
# The guild member'"'"'s message: typed to its row in the list, opened with Enter.
wait_stage 2 0.5
plist=$(window_named "Playerlist")
xdotool windowactivate --sync "$plist" 2>/dev/null; xdotool windowfocus --sync "$plist" 2>/dev/null
xdotool mousemove --window "$plist" 60 40 click 1
xdotool type --delay 50 "gw"
xdotool key Return
sleep 1
shot 03-read-window
done_stage 2
# The link: the first link of the message gets the keys, and Enter asks the web-address window.
wait_stage 3 0.5
read=$(window_named "Read Message")
xdotool windowactivate --sync "$read" 2>/dev/null; xdotool windowfocus --sync "$read" 2>/dev/null
xdotool key Tab Return
sleep 1
shot 04-link-question
xdotool key alt+c
done_stage 3
wait_stage 4 0.5
xdotool windowactivate --sync "$read" 2>/dev/null; xdotool windowfocus --sync "$read" 2>/dev/null
xdotool key alt+h
sleep 1
shot 05-history
done_stage 4
wait_stage 5 1.5
shot 06-other-profile
done_stage 5
wait_stage 6 1.5
shot 07-own-profile
# "&Send": the own profile goes to the server.
prof=$(window_named "Profile")
xdotool windowactivate --sync "$prof" 2>/dev/null; xdotool windowfocus --sync "$prof" 2>/dev/null
xdotool key alt+s
sleep 0.5
done_stage 6
sleep 3
kill $pid 2>/dev/null
wait $pid 2>/dev/null
exit 0
'
exec 7>&-
sleep 1
echo "--- the scene"
cat "$out/scene.log"
echo "--- files of the settings folder"
for f in "$work"/config/Orlum/pms/* "$work"/config/Orlum/profiles/* "$work"/config/Orlum/*accounts.txt; do
  [ -e "$f" ] || continue
  echo "== ${f#$work/config/Orlum/}"
  cat "$f"
done
echo "screenshots in $out:"
ls "$out"

#!/usr/bin/env bash
# Plays a short online session under a virtual display against the test game server and list server
# on 127.0.0.1, and takes a screenshot of each step: the server list, the loading picture, the level
# the server sent, the other players (one of them "Walker" at three points of its walk, with its chat
# text), the board after a change, the player list with one player chosen and the world map with every
# player of the square, the level unchanged after the server sent a picture under the name of
# the game's tileset, three NPCs the server describes by their properties and then one of them hidden
# by its visibility, a rider, a player carrying an NPC, two players showing pictures and the ratings
# with R held, a rider named while far away arriving on her horse, a second sword swing in a
# row (the scene log's transcript says what the server received), a second square that one of those
# NPCs follows the player to with a new script, the reconnect window with the server's "bye", the
# square again after "&Reconnect", the player lifting a notice and the server dropping the connection
# while it is carried, and "&Play offline" with a lift in the training level that shows nothing of the
# old game; then the next run, offline, on the training level with the game's own tiles. The game runs from
# a copy of the game folder with an empty temporary settings folder, so the player's own settings stay
# untouched. The pictures go to the folder given (default /tmp/orlum-online); look at them, they are
# not checked automatically.
#
#   bash scripts/check-online.sh [output folder]     (after a build; ORLUM_BUILD names it, default build)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-/tmp/orlum-online}
build=${ORLUM_BUILD:-build}
[ -x "$build/game/Orlum" ] || { echo "no $build/game/Orlum: build first (bash scripts/play.sh)" >&2; exit 1; }
for tool in xvfb-run xdotool import python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (bash scripts/deps.sh)" >&2; exit 1; }
done
mkdir -p "$out"
rm -f "$out"/*.png

work=$(mktemp -d /tmp/orlum-online-XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
cp -a "$build/game" "$work/game"
# The world grids of this copy have the square in their middle, so that the maps show its players.
sed -i 's/tutorial_b-4\.orlum/square.orlum/' "$work/game/bigmap.txt" "$work/game/minimap.txt"
mkdir -p "$work/state" "$work/config/Orlum"

# The game server with its scene and the list server that points at it; the player's settings say
# only where that list is.
source scripts/online-servers.sh
start_online_servers tests/net/online_scene.py "Demo Square" "A square to meet on"

export ORLUM_CHECK_GAME="$work/game/Orlum" ORLUM_CHECK_OUT="$out" ORLUM_CHECK_STATE="$work/state"
export XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb
xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
set -u
shot() { sleep 0.4; import -window root "$ORLUM_CHECK_OUT/$1.png"; echo "shot $1"; }
# Waits for a stage of the scene, takes its picture and lets the scene go on.
stage() {
  for _ in $(seq 300); do [ -e "$ORLUM_CHECK_STATE/stage-$1" ] && break; sleep 0.1; done
  sleep "${3:-1}"
  shot "$2"
  touch "$ORLUM_CHECK_STATE/shot-$1"
}
newest_window() { xdotool search --onlyvisible --name . 2>/dev/null | tail -1; }
# Keys held with keydown go to the focused window: the game window gets the focus first.
focus_game() {
  local g
  g=$(xdotool search --onlyvisible --name "^Orlum$" 2>/dev/null | head -1)
  [ -n "$g" ] && xdotool windowfocus --sync "$g" 2>/dev/null
  sleep 0.2
}
"$ORLUM_CHECK_GAME" > "$ORLUM_CHECK_OUT/orlum.log" 2>&1 &
pid=$!
start=""
for _ in $(seq 100); do start=$(newest_window); [ -n "$start" ] && break; sleep 0.2; done
sleep 1
[ -n "$start" ] && xdotool windowfocus --sync "$start" 2>/dev/null
# The nickname the others will see, then "&Start Online".
xdotool mousemove --window "$start" 318 220 click --repeat 3 1
xdotool type --delay 40 "Visitor"
xdotool key alt+s
list=""
for _ in $(seq 100); do list=$(xdotool search --onlyvisible --name "Server List" 2>/dev/null | head -1); [ -n "$list" ] && break; sleep 0.2; done
sleep 3
xdotool windowfocus --sync "$list" 2>/dev/null
# Account and password: there are no built-in ones.
xdotool mousemove --window "$list" 190 315 click --repeat 3 1
sleep 0.3
xdotool type --delay 60 "visitor"
xdotool mousemove --window "$list" 190 343 click 1
sleep 0.3
xdotool type --delay 60 "secret"
shot 01-server-list
xdotool key alt+c
stage 1 02-loading 0.3
stage 2 03-received-level 2
stage 3 04-walker-first 1
stage 4 05-walker-second 1
stage 5 06-walker-third 1
stage 6 07-board-changed 1
# The scene waits for the player list and the map before it goes on to its NPCs.
for _ in $(seq 300); do [ -e "$ORLUM_CHECK_STATE/stage-30" ] && break; sleep 0.1; done
sleep 2
shot 07a-foreign-tileset-kept-out
# The world map with every player of the square: F7 opens the player list, typing a name there chooses
# that player (Rowan), and M on the game shows the map with the head icons, the chosen nickname and
# the count of the others. M closes it again.
game=$(xdotool search --onlyvisible --name "^Orlum$" 2>/dev/null | head -1)
[ -n "$game" ] && xdotool windowfocus --sync "$game" 2>/dev/null
xdotool key F7
sleep 1.5
plist=$(xdotool search --onlyvisible --name "Playerlist" 2>/dev/null | head -1)
[ -n "$plist" ] && xdotool windowfocus --sync "$plist" 2>/dev/null
xdotool type --delay 60 "Rowan"
sleep 0.5
shot 07f-player-list-choice
[ -n "$game" ] && xdotool windowfocus --sync "$game" 2>/dev/null
xdotool key m
shot 07g-world-map-with-players
xdotool key m
sleep 0.3
touch "$ORLUM_CHECK_STATE/shot-30"
stage 8 07b-npcs-from-properties 2
stage 15 07h-npc-hidden-by-visibility 2
# ---- the play field (stages 20 to 22): a rider and a player carrying an NPC, two players showing
# pictures beside themselves, and every rating over the heads while R is held.
stage 20 20-rider-and-carried-npc 2
stage 21 21-shown-images 2
for _ in $(seq 300); do [ -e "$ORLUM_CHECK_STATE/stage-22" ] && break; sleep 0.1; done
focus_game
xdotool keydown r; sleep 0.5
shot 22-ratings-with-r-held
xdotool keyup r
touch "$ORLUM_CHECK_STATE/shot-22"
# A rider named while far away (nothing of her on the square yet) arrives on her horse.
stage 23 23-rider-named-far-away 1
stage 24 24-rider-arrives-on-horse 2
# ---- end of the play field
# Two sword swings in a row (S), the second while the first still plays; the scene log holds what the
# server received. Then the second square, and Hedda following the player there with her new script.
for _ in $(seq 300); do [ -e "$ORLUM_CHECK_STATE/stage-12" ] && break; sleep 0.1; done
focus_game
xdotool keydown s; sleep 0.08; xdotool keyup s; sleep 0.08
xdotool keydown s; sleep 0.08; xdotool keyup s
# At once, while the second swing still plays.
import -window root "$ORLUM_CHECK_OUT/07c-second-sword-swing.png"; echo "shot 07c-second-sword-swing"
sleep 1
touch "$ORLUM_CHECK_STATE/shot-12"
stage 13 07d-second-square 2
stage 14 07e-npc-moved-with-new-script 2
stage 7 08-reconnect-bye 2
# "&Reconnect": a new connection logs in to the same server and the square comes back.
reconnect=$(xdotool search --onlyvisible --name "Connection failed" 2>/dev/null | head -1)
[ -n "$reconnect" ] && xdotool windowfocus --sync "$reconnect" 2>/dev/null
xdotool key alt+r
stage 9 09-reconnected 2
# The player lifts a notice the server put in front of it (A), and the server drops the connection
# while it is carried; "&Play offline" goes on in the training level, where a lift (A) shows nothing of
# the old game.
for _ in $(seq 300); do [ -e "$ORLUM_CHECK_STATE/stage-25" ] && break; sleep 0.1; done
sleep 1
shot 25-notice-in-front
focus_game
xdotool keydown a; sleep 0.1; xdotool keyup a
sleep 1
shot 26-carrying-the-notice
touch "$ORLUM_CHECK_STATE/shot-25"
stage 26 27-dropped-while-carrying 2
dropped=$(xdotool search --onlyvisible --name "Connection failed" 2>/dev/null | head -1)
[ -n "$dropped" ] && xdotool windowfocus --sync "$dropped" 2>/dev/null
xdotool key alt+p
sleep 3
shot 28-offline-after-the-drop
focus_game
xdotool keydown a; sleep 0.1; xdotool keyup a
sleep 1.5
shot 29-offline-lift-nothing-old
touch "$ORLUM_CHECK_STATE/shot-26"
kill $pid 2>/dev/null
wait $pid 2>/dev/null
exit 0
'
exec 7>&-

# The next run, offline, from the same game folder: the picture the server sent under the name of the
# game's tileset was never kept, and the training level shows the game's own tiles.
echo "received files kept in the game folder:" | tee "$out/received-files.txt"
(cd "$work/game" && find levels -mindepth 2 -type f | sort) | tee -a "$out/received-files.txt"
xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
set -u
shot() { sleep 0.4; import -window root "$ORLUM_CHECK_OUT/$1.png"; echo "shot $1"; }
"$ORLUM_CHECK_GAME" > "$ORLUM_CHECK_OUT/orlum-offline.log" 2>&1 &
pid=$!
start=""
for _ in $(seq 100); do start=$(xdotool search --onlyvisible --name . 2>/dev/null | tail -1); [ -n "$start" ] && break; sleep 0.2; done
sleep 1
[ -n "$start" ] && xdotool windowfocus --sync "$start" 2>/dev/null
xdotool key alt+t
sleep 4
shot 10-offline-next-run-own-tileset
kill $pid 2>/dev/null
wait $pid 2>/dev/null
exit 0
'
echo "screenshots in $out:"
ls "$out"

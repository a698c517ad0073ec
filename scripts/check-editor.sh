#!/usr/bin/env bash
# The level editor as a level designer uses it, under a virtual display, with a screenshot of each step:
#   - a training level copied to a scratch folder, and Orlum started with it: the editor opens on it;
#   - a stroke painted with a tile of the palette, a fill with the right button, the fill undone (Ctrl+Z);
#   - an NPC and a chest placed from the palette's third page;
#   - saved (Ctrl+S), then played (P; the load-level window offers the file, "&Load" plays it): the game
#     shows the edited level;
#   - Orlum quit and started again with the saved file: the same edits show.
# The editor acts on events, not frames, so the script waits for the window after each action. The
# pictures go to the folder given (default /tmp/orlum-editor-check); look at them, they are not checked
# automatically.
#
#   bash scripts/check-editor.sh [output folder]
#
# Needs a build, by default build-ci of scripts/test.sh; ORLUM_BUILD names another.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-/tmp/orlum-editor-check}
build=${ORLUM_BUILD:-build-ci}
[ -x "$build/game/Orlum" ] || { echo "no $build/game/Orlum: build first (bash scripts/test.sh)" >&2; exit 1; }
for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "missing $tool (bash scripts/deps.sh)" >&2; exit 1; }
done
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log
scratch=$(mktemp -d /tmp/orlum-editor-level.XXXXXX)
home=$(mktemp -d /tmp/orlum-editor-home.XXXXXX)
trap 'rm -rf "$scratch" "$home"' EXIT
cp "$build/game/levels/tutorial_b-4.orlum" "$scratch/mylevel.orlum"

export ORLUM_CHECK_GAME="$PWD/$build/game" ORLUM_CHECK_OUT="$out" ORLUM_CHECK_LEVEL="$scratch/mylevel.orlum"
export HOME="$home" XDG_CONFIG_HOME="$home/.config"
xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
set -u
# Waits until the program has handled everything sent so far (its window answers again), then a shot.
settle() { sleep 0.6; }
shot() { settle; import -window root "$ORLUM_CHECK_OUT/$1.png"; echo "shot $1"; }
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1; }
wait_window() {
  local w=""
  for i in $(seq 1 50); do w=$(window "$1"); [ -n "$w" ] && break; sleep 0.2; done
  echo "$w"
}
# Mouse actions at points of the main window.
at() { xdotool mousemove --window "$win" "$1" "$2"; sleep 0.15; }
click() { at "$1" "$2"; xdotool click "${3:-1}"; settle; }
drag() {  # x1 y1 x2 y2: a stroke with the left button held
  at "$1" "$2"; xdotool mousedown 1; sleep 0.1
  local steps=40 i
  for i in $(seq 1 $steps); do
    xdotool mousemove --window "$win" $(( $1 + ($3 - $1) * i / steps )) $(( $2 + ($4 - $2) * i / steps )); sleep 0.02
  done
  xdotool mouseup 1; settle
}
start() {
  ./Orlum "$1" > "$ORLUM_CHECK_OUT/orlum-$2.log" 2>&1 &
  pid=$!
  win=$(wait_window "^Orlum$")
  [ -n "$win" ] || { echo "no main window"; exit 1; }
  xdotool windowmove "$win" 0 0 windowsize "$win" 1100 800
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  sleep 1.5
  eval "$(xdotool getwindowgeometry --shell "$win")"
  # The editor view starts below the tool bar and tab row; the tool panel (222 wide) is at the right.
  vx=0; vy=64
  px=$(( WIDTH - 222 ))
}
quit() {
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  xdotool key Escape; sleep 0.8; xdotool key Return; sleep 1
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
}
cd "$ORLUM_CHECK_GAME"

start "$ORLUM_CHECK_LEVEL" first
shot 01-editor-opened

# The palette box lies below the three page buttons and the objects row of the tool panel.
palx=$(( px + 12 )); paly=146
# "Select tile" is the page shown at start: the stone-wall tile (column 1, row 2) paints a stroke.
click $(( palx + 24 )) $(( paly + 40 ))
drag $(( vx + 100 )) $(( vy + 420 )) $(( vx + 420 )) $(( vy + 420 ))
shot 02-stroke-painted
# The same tile fills the floor of the house (right button), and Ctrl+Z takes the fill back.
click $(( palx + 24 )) $(( paly + 40 ))
at $(( vx + 300 )) $(( vy + 150 ))
click $(( vx + 300 )) $(( vy + 150 )) 3
shot 03-filled
xdotool key ctrl+z; settle
shot 04-fill-undone

# The third page: an NPC (left of x 45, below y 175) and a chest (right of x 88, below y 175), each
# placed with a click on the level.
click $(( px + 18 )) 100
shot 05-things-page
click $(( palx + 20 )) $(( paly + 200 ))
at $(( vx + 300 )) $(( vy + 200 )); click $(( vx + 300 )) $(( vy + 200 ))
click $(( palx + 125 )) $(( paly + 200 ))
at $(( vx + 360 )) $(( vy + 260 )); click $(( vx + 360 )) $(( vy + 260 ))
shot 06-npc-and-chest-placed

xdotool key ctrl+s; settle
shot 07-saved
# Play: the level the player stands in is another, so the load-level window offers the saved file.
xdotool mousemove --window "$win" $(( vx + 500 )) $(( vy + 500 ))
xdotool key p; sleep 1
load=$(wait_window "Load")
if [ -n "$load" ]; then
  xdotool windowfocus --sync "$load" 2>/dev/null || true
  shot 08-load-level-window
  xdotool key alt+l; sleep 2
fi
shot 09-playing-the-edited-level
quit

start "$(dirname "$ORLUM_CHECK_LEVEL")/mylevel.orlum" second
shot 10-reopened-with-the-edits
quit
exit 0
'
cp "$scratch/mylevel.orlum" "$out/mylevel.orlum"
echo "screenshots in $out:"
ls "$out"

#!/usr/bin/env bash
# Generates the training world from the game folder's "levelgen.png" with OrlumLevelGen and plays it,
# under a virtual display, taking a screenshot of each step:
#   - in a scratch copy of the game folder without its tutorial levels, but with a text level of its
#     own already at "tutorial_b-4.orlum" holding an NPC (a notice board left of the start), a chest
#     right of the start and a link 1.5 tiles wide, OrlumLevelGen with the prefix "tutorial_" typed in,
#     then "&Generate World"; the level keeps its NPC, its chest and its link as it was (1.5 wide);
#   - the new "levels/bigmap.txt" becomes the copy's "bigmap.txt" and "minimap.txt";
#   - Orlum there, "&Training" (the generated "tutorial_b-4.orlum" at (32, 60)), a walk up the path
#     into the level above, west along the crossing path into the next level, and into the lake;
#   - the whole world drawn into one picture.
# The pictures go to the folder given (default /tmp/orlum-levelgen-check); look at them, they are not
# checked automatically.
#
#   bash scripts/check-levelgen.sh [output folder]
#
# Needs a build with the tests (for the world drawer), by default build-ci of scripts/test.sh;
# ORLUM_BUILD names another.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-/tmp/orlum-levelgen-check}
build=${ORLUM_BUILD:-build-ci}
for f in game/Orlum game/OrlumLevelGen tests/levelgen_draw_world; do
  [ -x "$build/$f" ] || { echo "no $build/$f: build first (bash scripts/test.sh)" >&2; exit 1; }
done
for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "missing $tool (bash scripts/deps.sh)" >&2; exit 1; }
done
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log
scratch=$(mktemp -d /tmp/orlum-levelgen-game.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
cp -a "$build/game/." "$scratch/"
rm -f "$scratch"/levels/tutorial_*
# A designer's text level already in the output folder, holding an NPC, a chest and a link 1.5 tiles
# wide: the generator reads it, stamps its terrain onto the board and writes it back with all three.
printf 'QLEVNW01\nNPC noticeboard.png 27 57\nif (playerenters) {\n  message Kept by the generator;\n}\nNPCEND\n%s\n%s\n' \
    'CHEST 36 58 greenrupee -1' 'LINK tutorial_a-4.orlum 0 40 1.5 4 61 playery' > "$scratch/levels/tutorial_b-4.orlum"

export ORLUM_CHECK_GAME="$scratch" ORLUM_CHECK_OUT="$out"
xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
set -u
shot() { sleep 0.4; import -window root "$ORLUM_CHECK_OUT/$1.png"; echo "shot $1"; }
press() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; sleep 0.3; }
cd "$ORLUM_CHECK_GAME"

# The generator: its defaults point into this folder; the prefix is the fifth field in tab order.
./OrlumLevelGen > "$ORLUM_CHECK_OUT/levelgen.log" 2>&1 &
gen=$!
sleep 2
win=$(xdotool search --onlyvisible --name "Orlum Level Generator" | head -1)
[ -n "$win" ] && xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key Tab Tab Tab Tab ctrl+a
xdotool type --delay 60 "tutorial_"
shot 01-level-generator
xdotool key alt+g
for i in $(seq 1 50); do kill -0 $gen 2>/dev/null || break; sleep 0.2; done
if kill -0 $gen 2>/dev/null; then
  shot 02-generator-still-open
  kill $gen
fi
wait $gen 2>/dev/null
ls levels/tutorial_* > "$ORLUM_CHECK_OUT/generated.log"
if head -c 8 levels/tutorial_b-4.orlum | grep -q "OR-V1.03" && grep -q "noticeboard.png" levels/tutorial_b-4.orlum; then
  echo "tutorial_b-4.orlum was generated and keeps its NPC" | tee -a "$ORLUM_CHECK_OUT/generated.log"
else
  echo "tutorial_b-4.orlum lost its NPC or was not generated" | tee -a "$ORLUM_CHECK_OUT/generated.log" >&2
fi
# The link keeps its width of 1.5; the chest (x 36, y 58, item 0, no sign) is its record of bytes + 32.
if LC_ALL=C grep -aq "tutorial_a-4.orlum 0 40 1.5 4 61 playery$" levels/tutorial_b-4.orlum; then
  echo "tutorial_b-4.orlum keeps its link 1.5 tiles wide: $(LC_ALL=C grep -ao "tutorial_a-4.orlum .*$" levels/tutorial_b-4.orlum)" | tee -a "$ORLUM_CHECK_OUT/generated.log"
else
  echo "tutorial_b-4.orlum lost its link or its width" | tee -a "$ORLUM_CHECK_OUT/generated.log" >&2
fi
if LC_ALL=C grep -aq "^DZ "$(printf "\037")"$" levels/tutorial_b-4.orlum; then
  echo "tutorial_b-4.orlum keeps its chest at (36, 58)" | tee -a "$ORLUM_CHECK_OUT/generated.log"
else
  echo "tutorial_b-4.orlum lost its chest" | tee -a "$ORLUM_CHECK_OUT/generated.log" >&2
fi
cp levels/bigmap.txt bigmap.txt
cp levels/bigmap.txt minimap.txt

# The game on the generated world.
./Orlum > "$ORLUM_CHECK_OUT/orlum.log" 2>&1 &
pid=$!
sleep 3
start=$(xdotool search --onlyvisible --name . | head -1)
[ -n "$start" ] && xdotool windowfocus --sync "$start" 2>/dev/null
xdotool key alt+t
sleep 2
game=$(xdotool search --onlyvisible --name "^Orlum$" | tail -1)
[ -n "$game" ] && xdotool windowfocus --sync "$game" 2>/dev/null
shot 03-training-start
press Up 3.0
shot 04-path-between-lake-and-cliff
press Up 3.5
shot 05-across-the-edge-into-b-3
press Up 3.4
shot 06-at-the-crossing-path
press Left 3.0
shot 07-along-it-into-a-3
press Left 2.5
shot 08-below-the-western-plateau
press Down 1.8
shot 09-swimming-in-the-lake
kill $pid 2>/dev/null
wait $pid 2>/dev/null
exit 0
'
"$build/tests/levelgen_draw_world" "$scratch/levels" "$scratch/pics1.png" "$out/10-world.png" 4
"$build/tests/levelgen_draw_world" "$scratch/levels" "$scratch/pics1.png" "$out/11-world-full.png" 16
echo "screenshots in $out:"
ls "$out"

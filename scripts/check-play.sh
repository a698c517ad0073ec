#!/usr/bin/env bash
# Plays the training level under a virtual display and takes a screenshot after each step:
# the start screen, "&Training" on "tutorial_b-4.orlum", walking, the sign's text box, a walk into
# the neighbouring level below, Alt+Enter to full screen and back, the world map, the pause box and
# a resized window; then, in a second game, the training NPCs below the east road: the greeter's words,
# the notice board's text box, the rupees the gardener gives and his thanks, and the campfire twice a
# moment apart. A third run from the start takes the fight route: cut a bush, open the rupee
# chest, lift and throw a vase, lay a green rupee and take it back, choose the Bow in the weapon menu
# (Q) and fire it, choose the Bomb, lay one and step out of its reach, choose the Bow again, walk east
# into the fenced lane of the soldiers' meadow, shoot the soldier that comes down it and take the heart
# from the chest at the lane's end. A fourth game taps a key once, holds R and chats "showap". A fifth run
# visits the two NPCs north of the road: the planter's seedlings and the bomb the thrower lifts, throws
# and sets off. Another has Ness answer a "hello" and hide, her words going with her. A sixth shows
# the mini-map, the world map opened and scrolled with the arrows, the zoom, and the drawing options
# of the options file, all with "Wait for vertical blank" on (each frame shown at the screen's refresh),
# and a last walk. A seventh saves a snapshot (Alt+5) of the level east of the start, whose
# waymark stands half off its board, and plays it back (F5). Walks are timed; near the start they are
# held until something blocks them, further on a slow machine may fall short. The pictures go to the
# folder given (default
# /tmp/orlum-check); look at them, they are not checked automatically.
#
#   bash scripts/check-play.sh [output folder]     (after the release build of scripts/play.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-/tmp/orlum-check}
game=${ORLUM_BUILD:-build}/game/Orlum
[ -x "$game" ] || { echo "no $game: build first (bash scripts/play.sh)" >&2; exit 1; }
for tool in xvfb-run xdotool import; do
  command -v "$tool" >/dev/null || { echo "missing $tool (bash scripts/deps.sh)" >&2; exit 1; }
done
mkdir -p "$out"
rm -f "$out"/*.png

export ORLUM_CHECK_GAME="$game" ORLUM_CHECK_OUT="$out"
xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
set -u
shot() { sleep 0.4; import -window root "$ORLUM_CHECK_OUT/$1.png"; echo "shot $1"; }
press() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1"; sleep 0.3; }
# The main window: the largest window named "Orlum" (the start screen is smaller).
game_window() {
  local best="" area=0 id g w h
  for id in $(xdotool search --name "^Orlum$" 2>/dev/null); do
    g=$(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n "s/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p")
    [ -n "$g" ] || continue
    read -r w h <<< "$g"
    if [ $((w * h)) -gt "$area" ]; then area=$((w * h)); best=$id; fi
  done
  echo "$best"
}
# A dialog by its title, once it shows (nothing after about ten seconds).
wait_window() {
  local w="" i
  for i in $(seq 1 30); do
    w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
    [ -n "$w" ] && break
    sleep 0.3
  done
  echo "$w"
}
focus_game() {
  local id
  id=$(game_window)
  [ -n "$id" ] && xdotool windowfocus --sync "$id" 2>/dev/null
  return 0
}
# Starts the game and, when a shot name is given, photographs the start screen; then "&Training".
start_training() {
  "$ORLUM_CHECK_GAME" >> "$ORLUM_CHECK_OUT/orlum.log" 2>&1 &
  pid=$!
  sleep 4
  [ -n "${1:-}" ] && shot "$1"
  # The start screen has the focus: Alt+T is "&Training".
  start=$(xdotool search --onlyvisible --name . | head -1)
  [ -n "$start" ] && xdotool windowfocus --sync "$start" 2>/dev/null
  xdotool key alt+t
  sleep 2
  focus_game
}
: > "$ORLUM_CHECK_OUT/orlum.log"
start_training 01-start-screen
shot 02-training-level
press Right 0.5
shot 03-walked-right
press Left 1.15
press Up 0.8
shot 04-sign-text
# On a sign the action key (A) goes on: to its second page, and then it closes. (Up only turns back.)
press a 0.1
press a 0.1
sleep 0.3
shot 05-sign-closed
press Right 0.65
press Down 2.0
shot 06-neighbour-level
press Up 1.0
shot 07-back
xdotool key alt+Return
sleep 1.5
shot 08-full-screen
press Right 0.5
shot 09-full-screen-walked
focus_game
xdotool key alt+Return
sleep 1.5
shot 10-window-again
sleep 1
focus_game
press m 0.1
sleep 0.5
shot 11-world-map
press m 0.1
press p 0.1
sleep 0.5
shot 12-pause-box
press p 0.1
xdotool windowsize "$(game_window)" 800 600
sleep 1
focus_game
press Right 0.3
shot 13-resized-window
kill $pid 2>/dev/null
wait $pid 2>/dev/null
# A second game for the NPCs below the east road, five tiles apart. The player walks about ten tiles a
# second: along the road to above the next NPC, then a step down touches it.
start_training
press Up 3.0
press Right 0.4
press Down 0.4
shot 14-greeter-words
# Back onto the road, east past the board and down-left against it with both keys held: the player
# meets its top or its east side and slides along it, facing it on every other step, so he touches it
# wherever he meets it; its text box then holds him.
press Up 0.15
press Right 0.7
xdotool keydown Down Left; sleep 0.8; xdotool keyup Down Left; sleep 0.3
shot 15-board-text
# A closes the text box; up onto the road, east above the gardener and a step down touches him; a
# step up and down again (held until he blocks it) touches him a second time.
press a 0.1
press Up 0.2
press Right 0.45
press Down 0.4
shot 16-gardener-rupees
press Up 0.15
press Down 0.6
shot 17-gardener-thanks
shot 18-campfire
# Its frames change every fifth of a second: the next picture is taken two frames later.
sleep 0.3
import -window root "$ORLUM_CHECK_OUT/19-campfire-later.png"; echo "shot 19-campfire-later"
kill $pid 2>/dev/null
wait $pid 2>/dev/null
# A third game from the start for the fight route.
start_training
# East of the start until the trees stop the player, then up against the bush: the sword (S) cuts
# it. Each walk is held longer than it needs, so that what blocks it, not the time, ends it.
press Right 1.0
press Up 0.6
press s 0.15
shot 21-bush-cut
# On up to the chest: walking against it opens it (a red rupee, 30).
press Up 0.6
shot 22-rupee-chest
# The vase to the right: A lifts it, S throws it.
press Right 0.5
# The lift takes four ticks, a fifth of a second, with the shadow of the vase on the ground in front of the
# player: that picture is taken in the background while A is down.
xdotool keydown a; sleep 0.05
import -window root "$ORLUM_CHECK_OUT/23a-vase-lifting.png" & lift=$!
sleep 0.1; xdotool keyup a; sleep 0.3
wait $lift
shot 23-vase-lifted
press s 0.15
shot 24-vase-thrown
# Hold S and press A to choose an item (over the head), A lays it; stepping onto it takes it back.
xdotool keydown s; sleep 0.2
press a 0.15
xdotool keyup s; sleep 0.2
shot 25-item-chosen
press a 0.15
shot 26-rupee-laid
press Right 0.2
sleep 0.5
shot 27-rupee-taken
# The weapon menu: Q opens it, Left goes to the Bow, Q closes it, D fires.
press q 0.15
shot 28-weapon-menu
press Left 0.15
shot 29-bow-chosen
press q 0.15
# The Bow shoots a quarter second after the key: the arrow is on its way in the picture.
xdotool keydown d; sleep 0.1; xdotool keyup d; sleep 0.35
import -window root "$ORLUM_CHECK_OUT/30-bow-fired.png"; echo "shot 30-bow-fired"
# Back to the Bomb, and lay one; then west out of its reach (it hurts the player too).
press q 0.15
press Right 0.15
press q 0.15
# Three seconds after it was laid it explodes: the pictures are taken in the background (writing one
# takes longer than the half second the bomb burns), timed from the key that lays it.
xdotool keydown d; sleep 0.15; xdotool keyup d
sleep 0.5
import -window root "$ORLUM_CHECK_OUT/31-bomb.png" & snaps=$!
sleep 0.1
press Left 0.7
sleep 1.0
import -window root "$ORLUM_CHECK_OUT/31-bomb-exploded.png" & snaps="$snaps $!"
wait $snaps
echo "shot 31-bomb, 31-bomb-exploded"
# The Bow again, north to the road east and east along it a few tiles into the fenced lane of the
# meadow, up against its north fence and a step east to face along it. The soldier in the lane can
# come at the player only from the east; the far part of the lane is narrower, so that the arrows,
# which fly at the height of the player standing against the fence, cannot pass above or below it.
press q 0.15
press Left 0.15
press q 0.15
press Up 2.1
press Right 7.6
press Up 0.3
press Right 0.1
shot 32-lane
# Shoot down the lane (D): one arrow fells a soldier. Between the arrows a swing (S) meets one that got
# close: it is hit, or pushed back along the lane by the blade and in the way of the next arrow.
# The picture after each arrow shows it on its way, the soldier knocked back (blinking) or gone.
for i in 1 2 3 4; do
  xdotool keydown d; sleep 0.1; xdotool keyup d; sleep 0.35
  import -window root "$ORLUM_CHECK_OUT/33-arrow-$i.png"; echo "shot 33-arrow-$i"
  sleep 0.2
  press s 0.1
done
sleep 0.5
shot 34-soldier-beaten
# Up to the north fence of the lane, east along it to the trees at its end, and up against the heart
# chest in the fence: it opens and shows the heart over it for a moment.
press Up 0.5
press Right 3.0
shot 35-lane-end
xdotool keydown Up; sleep 0.3
import -window root "$ORLUM_CHECK_OUT/36-heart-chest.png"; echo "shot 36-heart-chest"
xdotool keyup Up; sleep 0.3
kill $pid 2>/dev/null
wait $pid 2>/dev/null
# ---- the play field (a fourth game): a quick tap of a direction key walks one step, holding R shows
# the rating over the head, and the chat text "showap" shows the AP.
start_training
shot 40-before-tap
xdotool key Right
sleep 0.3
shot 41-after-quick-tap
xdotool keydown r; sleep 0.4
import -window root "$ORLUM_CHECK_OUT/42-rating-with-r-held.png"; echo "shot 42-rating-with-r-held"
xdotool keyup r; sleep 0.2
xdotool key Tab; sleep 0.3
xdotool type --delay 40 "showap"
xdotool key Return
sleep 0.3
shot 43-showap
kill $pid 2>/dev/null
wait $pid 2>/dev/null
# ---- end of the play field
# A fifth game for the two NPCs north of the road: the planter Lio (24, 26), whose touch puts a seedling
# NPC into the level that greets the player as it comes up, and the bomb thrower Brann (50, 26), who
# lifts a bomb when touched and throws it east a moment later, where it lands live and explodes.
# The game takes a held key for about two ticks (a tenth of a second) longer than it is held here; the
# timed walks below allow for that. From the start north up the path to below the road (anywhere
# between the chest west of the path and the road will do), west to below Lio (the one timed walk that
# must be near exact: 8 tiles, and he is 2 wide), and north into him until he blocks the walk.
start_training
press Up 2.2
press Left 0.7
press Up 1.3
sleep 0.3
shot 50-planter-seedling
# A step back and up into him again: a second seedling. Once the words are gone the two show plainly.
press Down 0.15
press Up 0.6
sleep 0.3
shot 51-second-seedling
sleep 5
shot 52-seedlings
# Down onto the road (north of Mira), east to beyond Brann (30 tiles; anywhere in the 5 east of him will do), north
# until the meadow fence stops the player, two tiles down to his height and west until he blocks the
# walk: he is touched from the east, away from where he throws.
press Down 0.15
press Right 2.95
press Up 1.2
press Down 0.1
# He throws 1.5 s after the touch, the bomb flies for about half a second and goes off 3 s after it
# lands: the pictures of those moments are taken in the background (a picture takes longer to write
# than the moments last), timed from the touch about a third of a second after the key goes down.
xdotool keydown Left; sleep 0.6
import -window root "$ORLUM_CHECK_OUT/53-thrower-lifts-bomb.png" & snaps=$!
sleep 0.2; xdotool keyup Left
# Out of the way of the throw, down onto the road.
press Down 0.3
sleep 0.3
import -window root "$ORLUM_CHECK_OUT/54-bomb-thrown.png" & snaps="$snaps $!"
sleep 1.2
import -window root "$ORLUM_CHECK_OUT/55-bomb-lying.png" & snaps="$snaps $!"
sleep 2.2
import -window root "$ORLUM_CHECK_OUT/56-bomb-exploded.png" & snaps="$snaps $!"
wait $snaps
echo "shot 53-thrower-lifts-bomb, 54-bomb-thrown, 55-bomb-lying, 56-bomb-exploded"
kill $pid 2>/dev/null
wait $pid 2>/dev/null
# A game for Ness, west of the start before the trees: "hello" on the chat line makes her answer, and
# two seconds later she hides; her words go with her (the "hello" of the player stays over his head).
start_training
shot 57-ness-before-hello
press Tab 0.1
xdotool type --delay 40 "hello"
xdotool key Return
sleep 0.5
shot 58-ness-answers
press Tab 0.1
sleep 2.5
shot 59-ness-gone-with-her-words
kill $pid 2>/dev/null
wait $pid 2>/dev/null
# A sixth game for the maps, the zoom and the drawing options: the options file asks for a large
# serif font, nicknames cut to three letters, the compatible drawing and frames shown at the vertical
# blank (the file is put back after).
config="$(dirname "$ORLUM_CHECK_GAME")/orlumconfig.txt"
[ -e "$config" ] && cp "$config" "$ORLUM_CHECK_OUT/orlumconfig.saved"
printf "waitvertical=true\nfont=DejaVu Serif\nfontsize=40\nlimitnicknames=true\nnicknamelimit=3\ncompabilitydraw=true\nmusicon=false\n" > "$config"
start_training
# The mini-map is on from the start, with the head icon of the player on it (bottom left).
shot 60-minimap
# The chat line (Tab): "showname" shows the cut nickname, then a chat text in the large font.
press Tab 0.1
xdotool type --delay 40 "showname"
xdotool key Return
sleep 0.3
# The chat line stays open after Return (Tab closes it).
xdotool type --delay 40 "Big letters"
xdotool key Return
sleep 0.5
shot 61-options-font-and-nickname
press Tab 0.1
# The world map (M) opens kept inside the map (a map smaller than the play field stays centred);
# the arrows cannot move it out.
press m 0.1
sleep 0.5
shot 62-world-map-opened
for i in $(seq 40); do xdotool key Right Down; done
sleep 0.5
shot 63-world-map-after-arrows
press m 0.1
# Alt+8 six times zooms the world in about twice; the status display keeps its size. Alt+9 as often
# zooms out again.
for i in 1 2 3 4 5 6; do xdotool key alt+8; done
sleep 0.5
shot 64-zoomed
for i in 1 2 3 4 5 6; do xdotool key alt+9; done
sleep 0.5
shot 65-zoomed-out
# The game walks on with every frame waiting for the screen'"'"'s refresh.
focus_game
press Down 0.6
press Right 0.6
shot 66-walked-waiting-for-vertical-blank
kill $pid 2>/dev/null
wait $pid 2>/dev/null
if [ -e "$ORLUM_CHECK_OUT/orlumconfig.saved" ]; then mv "$ORLUM_CHECK_OUT/orlumconfig.saved" "$config"; else rm -f "$config"; fi
# A seventh game for a snapshot (Alt+5) of a level whose NPC stands off its board: the waymark of the
# level east of the start, which its level file puts at x = -2, half over the border with the start level.
# Up the path onto the road, east along it over the border a few tiles into that level: the waymark
# stands half on either level, above the road. Alt+5 saves the level with its NPCs into the game
# folder under the name it proposes; F5 loads that snapshot and plays it, with the waymark where
# it stood, half off the board (the snapshot has no level west of it, so only its east half shows at
# the left edge), and the player (an NPC now) where it stood. The snapshot is moved to the pictures.
snapshot="$(dirname "$ORLUM_CHECK_GAME")/snapshot_tutorial_c-4.orlum"
rm -f "$snapshot"
start_training
sleep 1
focus_game
press Up 3.0
press Right 3.8
sleep 0.3
shot 70-waymark-over-the-border
focus_game
xdotool key alt+5
save=$(wait_window "^Save Orlum level$")
if [ -n "$save" ]; then
  xdotool windowfocus --sync "$save" 2>/dev/null || true
  shot 71-snapshot-save-dialog
  xdotool key Return; sleep 1
fi
# A player standing between tiles is rounded by the file: the question before saving, which Yes answers.
question=$(xdotool search --onlyvisible --name "^Warning$" 2>/dev/null | tail -1)
if [ -n "$question" ]; then
  xdotool windowfocus --sync "$question" 2>/dev/null || true
  xdotool key Return; sleep 1
fi
ls -l "$snapshot" 2>/dev/null || echo "no snapshot saved"
focus_game
press F5 0.1
load=$(wait_window "^Load level$")
if [ -n "$load" ]; then
  xdotool windowfocus --sync "$load" 2>/dev/null || true
  # The file name box has the focus: the snapshot goes in, and the player starts where it stood.
  xdotool key ctrl+a; xdotool type --delay 10 "snapshot_tutorial_c-4.orlum"
  shot 72-load-snapshot
  xdotool key alt+l; sleep 1.5
fi
focus_game
shot 73-snapshot-played-back
kill $pid 2>/dev/null
wait $pid 2>/dev/null
[ -e "$snapshot" ] && mv "$snapshot" "$ORLUM_CHECK_OUT/"
exit 0
'
echo "screenshots in $out:"
ls "$out"

#!/usr/bin/env bash
# The level editor as a level designer uses it, under a virtual display, with a screenshot of each step:
#   - a training level copied to a scratch folder, and Orlum started with it: the editor opens on it;
#   - a stroke painted with a tile of the palette, a fill with the right button, the fill undone (Ctrl+Z);
#   - an NPC and a chest placed from the palette's third page;
#   - the NPC's script given a syntax error and tested (the error line and the token selected), then a
#     short script that counts on a timeout;
#   - a character NPC placed, the wizard filled in and closed: the character shows;
#   - a baddy's editor opened and typed into, the baddy deleted and a new one placed while that editor
#     stays open, the editor closed: the new baddy keeps its empty verses;
#   - a selection turned into a warp field in the link editor, then followed with the link list's Load;
#   - a sign written with codes, and the codes list opened;
#   - the world map (M) generated and saved;
#   - saved (Ctrl+S), then played (P; the load-level window offers the file, "&Load" plays it): the game
#     shows the edited level;
#   - the debugger (F6) on the counting NPC: a breakpoint in the mark column, the stopped row in blue,
#     a step with Next, then Run;
#   - Alt+1 saves the whole running level as a picture (levelpicture.png), Alt+5 a snapshot of it as a
#     level (snapshot.orlum, after the question about what the file format rounds), both into the
#     output folder;
#   - Orlum quit and started again with the saved file: the same edits show;
#   - a level whose NPC gives the tileset a night palette (setbackpal) opened: the editor shows the night;
#     its link followed into the edited level's tab: the day comes back; the night level's tab again:
#     the night; played from there: the game shows the night the editor showed.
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
# The night level: the tileset laid out over the board (every colour shows), a link to the edited level,
# and an NPC whose entry gives the tileset the palette of "night.png", the tileset's own colours darkened
# towards blue.
python3 - "$build/game/pics1.png" "$scratch" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
at, palette = 8, b''
while at < len(data):
    size, kind = struct.unpack('>I4s', data[at:at + 8])
    if kind == b'PLTE':
        palette = data[at + 8:at + 8 + size]
    at += 12 + size
night = bytes(c // 3 if i % 3 < 2 else min(255, c // 2 + 60) for i, c in enumerate(palette))
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 1, 1, 8, 3, 0, 0, 0))
png += chunk(b'PLTE', night) + chunk(b'IDAT', zlib.compress(b'\x00\x00')) + chunk(b'IEND', b'')
open(sys.argv[2] + '/night.png', 'wb').write(png)
codes = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/'
lines = ['QLEVNW01']
for y in range(64):
    tiles = [(x % 16) + 16 * (y % 32) + 512 * (x // 16) for x in range(64)]
    lines.append('BOARD 0 %d 64 0 %s' % (y, ''.join(codes[t // 64] + codes[t % 64] for t in tiles)))
lines += ['LINK mylevel.orlum 20 20 2 2 30 30', 'NPC - 30 30', 'if (playerenters) setbackpal night.png;', 'NPCEND', '']
open(sys.argv[2] + '/dusk.orlum', 'w').write('\n'.join(lines))
PY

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
# A window by its title, focused; its position in DX, DY.
dialog() {
  local w; w=$(wait_window "$1")
  [ -n "$w" ] || { echo "no window $1" >&2; return 1; }
  xdotool windowfocus --sync "$w" 2>/dev/null || true
  eval "$(xdotool getwindowgeometry --shell "$w" | sed "s/^X=/DX=/; s/^Y=/DY=/; s/^WIDTH=/DW=/; s/^HEIGHT=/DH=/")"
  dlg=$w
}
# A click at a point of the last dialog.
dclick() { xdotool mousemove $(( DX + $1 )) $(( DY + $2 )); sleep 0.15; xdotool click "${3:-1}"; settle; }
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
# The chest first: its editor opens and is closed before the NPC is placed, so that no editor window
# lies over the place of the next click.
click $(( palx + 125 )) $(( paly + 200 ))
at $(( vx + 360 )) $(( vy + 260 )); click $(( vx + 360 )) $(( vy + 260 ))
dialog "^Chest Item$" && xdotool key Escape; settle
xdotool windowfocus --sync "$win" 2>/dev/null || true
click $(( palx + 20 )) $(( paly + 200 ))
at $(( vx + 300 )) $(( vy + 200 )); click $(( vx + 300 )) $(( vy + 200 ))
shot 06-npc-and-chest-placed

# The editor of the NPC: its Action button opens the script editor; a script with an error is tested,
# then a counting script replaces it.
dialog "^Edit non-player character$" && xdotool key alt+a; sleep 0.8
dialog "^Set Npc.s Action$"
xdotool key ctrl+a
xdotool type --delay 15 "if (playerenters) {"; xdotool key Return
xdotool type --delay 15 "  this.count = (this.count + 1;"; xdotool key Return
xdotool type --delay 15 "}"
xdotool key alt+t; settle
shot 07-script-syntax-error
dclick 200 200
xdotool key ctrl+a
xdotool type --delay 15 "// counts once a second"; xdotool key Return
xdotool type --delay 15 "if (playerenters || timeout) {"; xdotool key Return
xdotool type --delay 15 "  this.count = this.count + 1;"; xdotool key Return
xdotool type --delay 15 "  timeout = 1;"; xdotool key Return
xdotool type --delay 15 "}"
xdotool key alt+t; settle
shot 08-script-tested-clean
xdotool key Escape; settle
dialog "^Edit non-player character$" && xdotool key Escape; settle

# A character NPC (the figure between the NPC and the chest on the palette) placed: the wizard.
xdotool windowfocus --sync "$win" 2>/dev/null || true
click $(( palx + 75 )) $(( paly + 200 ))
at $(( vx + 420 )) $(( vy + 330 )); click $(( vx + 420 )) $(( vy + 330 ))
dialog "^Edit non-player character$"
dclick 300 122; xdotool type --delay 15 "Guard"; settle
shot 09-character-wizard
xdotool key Escape; settle
shot 10-character-placed

# A baddy whose editor stays open is deleted and a new baddy placed where it stood: closing the old
# editor afterwards changes nothing of the new one, whose own editor then shows its empty verses.
xdotool windowfocus --sync "$win" 2>/dev/null || true
click $(( px + 18 )) 100
click $(( palx + 20 )) $(( paly + 30 ))
at $(( vx + 150 )) $(( vy + 560 )); click $(( vx + 150 )) $(( vy + 560 ))
at $(( vx + 160 )) $(( vy + 585 )); xdotool click --repeat 2 --delay 80 1; settle
dialog "^Edit Baddy$"
xdotool windowmove "$dlg" 660 420; settle
dialog "^Edit Baddy$"
xdotool key Tab; xdotool key ctrl+a; xdotool type --delay 15 "You shall not pass"
shot 10a-baddy-editor-open
xdotool windowfocus --sync "$win" 2>/dev/null || true
click $(( vx + 160 )) $(( vy + 585 ))
xdotool key Delete; settle
click $(( palx + 20 )) $(( paly + 30 ))
at $(( vx + 150 )) $(( vy + 560 )); click $(( vx + 150 )) $(( vy + 560 ))
shot 10b-baddy-deleted-and-a-new-one-placed
dialog "^Edit Baddy$" && xdotool key Escape; settle
xdotool windowfocus --sync "$win" 2>/dev/null || true
at $(( vx + 160 )) $(( vy + 585 )); xdotool click --repeat 2 --delay 80 1; settle
dialog "^Edit Baddy$"
shot 10c-new-baddy-untouched
xdotool key Escape; settle

# A selection turned into a warp field (the eleventh tool button), the link editor filled in.
xdotool windowfocus --sync "$win" 2>/dev/null || true
drag $(( vx + 560 )) $(( vy + 620 )) $(( vx + 620 )) $(( vy + 660 ))
click 307 17
dialog "^Edit link$"
xdotool key ctrl+a; xdotool type --delay 15 "tutorial_b-4.orlum"
shot 11-link-editor
xdotool key alt+o; settle
# The link list (L): the new link is the last row; Load follows it into a tab of its own.
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key l
dialog "^Link List$"
xdotool key End; settle
shot 12-link-list
xdotool key alt+l; sleep 1
shot 13-link-followed
xdotool windowfocus --sync "$win" 2>/dev/null || true
click 60 45
settle

# A sign with codes (S), and the codes list.
xdotool key s
dialog "^Edit Signs$"
xdotool key alt+n; settle
dclick 150 220
xdotool type --delay 15 "Welcome #1 to the house #h"
shot 14-sign-written
xdotool key alt+s; settle
dialog "^Special Codes$"
shot 15-sign-codes
xdotool key Escape; settle
dialog "^Edit Signs$" && xdotool key Escape; settle

# The world map (M): the question, the levels drawn one by one, the save dialog.
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key m; sleep 0.8
dialog "^Generate map$"
shot 16-world-map-question
xdotool key Return
save=$(wait_window "^Save Screenshot$")
if [ -n "$save" ]; then
  xdotool windowfocus --sync "$save" 2>/dev/null || true
  shot 17-world-map-save-dialog
  xdotool key ctrl+a; xdotool type --delay 10 "$ORLUM_CHECK_OUT/worldmap"; xdotool key Return; settle
fi

xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool mousemove --window "$win" $(( vx + 500 )) $(( vy + 500 ))
xdotool key ctrl+s; settle
shot 18-saved
# Play: the level the player stands in is another, so the load-level window offers the saved file.
xdotool mousemove --window "$win" $(( vx + 500 )) $(( vy + 500 ))
xdotool key p; sleep 1
load=$(wait_window "Load")
if [ -n "$load" ]; then
  xdotool windowfocus --sync "$load" 2>/dev/null || true
  shot 19-load-level-window
  xdotool key alt+l; sleep 2
fi
shot 20-playing-the-edited-level

# The debugger (F6): the counting NPC chosen (placed just before the character; the chooser ends with
# the character and then the two weapons of the player, Bow and Bomb), a breakpoint on its counting
# row, the stop within a second in blue, one step, then Run.
xdotool key F6; sleep 1
dialog "^Debugging:$"
dclick 150 42; xdotool key End Up Up Up Return; settle
shot 21-debugger-opened
dclick 18 $(( 60 + 16 + 8 ))
sleep 1.5
shot 22-debugger-stopped-at-breakpoint
xdotool key alt+n; sleep 0.5
shot 23-debugger-after-next
dclick 18 $(( 60 + 16 + 8 ))
xdotool key alt+r; sleep 2.5
shot 24-debugger-after-run
xdotool key Escape; settle

# Alt+1: the whole level as a picture; Alt+5: the running level as an editable snapshot.
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key alt+1
save=$(wait_window "^Save Screenshot$")
if [ -n "$save" ]; then
  xdotool windowfocus --sync "$save" 2>/dev/null || true
  xdotool key ctrl+a; xdotool type --delay 10 "$ORLUM_CHECK_OUT/levelpicture"; xdotool key Return; settle
fi
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key alt+5
save=$(wait_window "^Save Orlum level$")
if [ -n "$save" ]; then
  xdotool windowfocus --sync "$save" 2>/dev/null || true
  shot 25-snapshot-save-dialog
  xdotool key ctrl+a; xdotool type --delay 10 "$ORLUM_CHECK_OUT/snapshot"; xdotool key Return; settle
fi
# The level file keeps NPCs at whole tiles: the editor asks, as its own save does; Yes writes it.
shot 26-snapshot-question
xdotool key Return; settle
quit

start "$(dirname "$ORLUM_CHECK_LEVEL")/mylevel.orlum" second
shot 27-reopened-with-the-edits
quit

# The palette hand-over: the night level opens in the colours of the night; its link (L, Load) opens
# the edited level in a second tab, in the colours of the day; the first tab brings the night back, the
# second the day, the first the night again; Play from there shows the game in the night colours.
start "$(dirname "$ORLUM_CHECK_LEVEL")/dusk.orlum" third
shot 28-night-level-opened
xdotool key l
dialog "^Link List$"
xdotool key Home; settle
xdotool key alt+l
for i in $(seq 1 50); do [ -z "$(window "^Link List$")" ] && break; sleep 0.2; done
sleep 1
shot 29-link-followed-day-again
xdotool windowfocus --sync "$win" 2>/dev/null || true
click 40 45
shot 30-night-tab-night-again
click 150 45
shot 31-day-tab-day-again
click 40 45
xdotool mousemove --window "$win" $(( vx + 500 )) $(( vy + 500 ))
xdotool key p; sleep 1
load=$(wait_window "Load")
if [ -n "$load" ]; then
  xdotool windowfocus --sync "$load" 2>/dev/null || true
  xdotool key alt+l; sleep 2
fi
shot 32-night-level-played-at-night
quit
exit 0
'
cp "$scratch/mylevel.orlum" "$out/mylevel.orlum"
echo "screenshots in $out:"
ls "$out"

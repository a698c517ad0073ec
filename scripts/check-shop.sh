#!/usr/bin/env bash
# Runs the animation editor under a virtual display on a scratch copy of the game folder, as an
# animator would: opens "movas/def.mova", picks frame 4, nudges its first part three pixels right,
# plays the preview, saves, saves it again with "Save as" under the name "mywalk" typed without an
# extension, closes, and starts again on the saved file. It checks that the saved file differs from
# the original in exactly that direction line and that "Save as" wrote "mywalk.mova", then plays
# "sword" through SDL's disk audio driver and checks that the sound written is not silence. The
# screenshots go to the folder given (default /tmp/orlum-shop-check); look at them, they are not
# checked automatically.
#
#   bash scripts/check-shop.sh [output folder]     (after a build; ORLUM_BUILD names the build folder)
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-/tmp/orlum-shop-check}
build=${ORLUM_BUILD:-build}
[ -x "$build/game/OrlumShop" ] || { echo "no $build/game/OrlumShop: build first (bash scripts/play.sh)" >&2; exit 1; }
for tool in xvfb-run xdotool import twm python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool (bash scripts/deps.sh)" >&2; exit 1; }
done
mkdir -p "$out"
rm -f "$out"/*.png "$out"/*.log
scratch=$(mktemp -d "${TMPDIR:-/tmp}/orlum-shop.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cp -r "$build/game" "$scratch/game"
cp "$scratch/game/movas/def.mova" "$scratch/def-original.mova"
# A window manager gives the window its caption; Alt+F4 asks the window to close.
cat > "$scratch/twmrc" <<'EOF'
RandomPlacement
NoGrabServer
TitleFont "fixed"
MenuFont "fixed"
IconFont "fixed"
ResizeFont "fixed"
Function "close" { f.delete }
"F4" = m : all : f.function "close"
EOF

export SHOP_GAME="$scratch/game" SHOP_OUT="$out" SHOP_TWMRC="$scratch/twmrc" SHOP_AUDIO="$scratch/audio.raw"
export ASAN_OPTIONS=detect_leaks=0
xvfb-run -a -s '-screen 0 1024x768x24' bash -c '
set -u
# In the C locale twm needs only the server'"'"'s own "fixed" font.
LC_ALL=C twm -f "$SHOP_TWMRC" >/dev/null 2>&1 &
sleep 1
shot() { sleep 0.3; import -window root "$SHOP_OUT/$1.png"; echo "shot $1"; }
window() { xdotool search --sync --onlyvisible --name "^Orlum Shop Pro" | head -1; }
# Clicks at a point of the window'"'"'s client area (its size is 800 x 600 at start).
click() {
  xdotool mousemove --window "$(window)" "$1" "$2" click 1
  sleep 0.15
}
next_frame() { click 356 508; }
nudge_right() { click 692 42; }
play() { click 33 534; }
save() { click 682 515; }
save_as() { click 726 515; }
# The window gets the keyboard first: after a dialog closes, nothing may have it.
close_window() {
  w=$(window)
  xdotool windowfocus --sync "$w" 2>/dev/null
  xdotool mousemove --window "$w" 400 300; sleep 0.2; xdotool key alt+F4
}
start() { "$SHOP_GAME/OrlumShop" "$@" >> "$SHOP_OUT/shop.log" 2>&1 & pid=$!; sleep 3; window >/dev/null; }

cd /
start "$SHOP_GAME/movas/def.mova"
shot 01-opened-def
next_frame; next_frame; next_frame
shot 02-frame-4
nudge_right; nudge_right; nudge_right
shot 03-part-moved-modified
play
shot 04-playing-early
sleep 0.2
shot 05-playing-later
sleep 0.4
shot 06-playing-late
sleep 2
shot 07-played-last-frame
save
shot 08-saved
save_as
dialog=$(xdotool search --sync --onlyvisible --name "^Save Orlum Animation" | head -1)
xdotool windowactivate --sync "$dialog" 2>/dev/null; xdotool windowfocus --sync "$dialog" 2>/dev/null
sleep 0.5
xdotool key ctrl+a               # the box holds the open file'"'"'s name
xdotool type --delay 40 mywalk
shot 08a-save-as-name-typed
xdotool key Return
sleep 1
shot 08b-saved-as
close_window
wait $pid
echo "closed: $?"
start "$SHOP_GAME/movas/def.mova"
shot 09-reopened
next_frame; next_frame; next_frame
shot 10-reopened-frame-4
close_window
wait $pid

# The sword swing plays its sound through the disk audio driver.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$SHOP_AUDIO" start "$SHOP_GAME/movas/sword.mova"
play
sleep 1.5
shot 11-sword-played
close_window
wait $pid
exit 0
'

echo "checking the saved file"
saved_as=$(cd "$scratch/game" && find . -name "mywalk*" | sort)
echo "saved as: ${saved_as:-nothing}"
[ "$saved_as" = "$(cd "$scratch/game" && find . -name mywalk.mova)" ] && [ -n "$saved_as" ] \
  || { echo "Save as did not write mywalk.mova alone" >&2; exit 1; }
python3 - "$scratch/def-original.mova" "$scratch/game/movas/def.mova" "$scratch/audio.raw" <<'EOF'
import sys, struct
old = open(sys.argv[1], 'rb').read().split(b'\r\n')
new = open(sys.argv[2], 'rb').read().split(b'\r\n')
if len(old) != len(new):
    sys.exit("the saved file has %d lines, the original %d" % (len(new), len(old)))
changed = [i for i in range(len(old)) if old[i] != new[i]]
if len(changed) != 1:
    sys.exit("expected one changed line, found %d: %s" % (len(changed), [i + 1 for i in changed]))
i = changed[0]
a, b = old[i].split(b','), new[i].split(b',')
first_old, first_new = a[0].split(), b[0].split()
if a[1:] != b[1:] or first_old[0] != first_new[0] or first_old[2] != first_new[2] \
        or int(first_new[1]) != int(first_old[1]) + 3:
    sys.exit("line %d is not the first part moved three pixels right:\n%r\n%r" % (i + 1, old[i], new[i]))
print("line %d: %s -> %s" % (i + 1, old[i].decode(), new[i].decode()))
raw = open(sys.argv[3], 'rb').read()
samples = struct.unpack('<%dh' % (len(raw) // 2), raw[:len(raw) // 2 * 2])
loudest = max((abs(s) for s in samples), default=0)
print("sound: %d bytes written, loudest sample %d" % (len(raw), loudest))
if loudest < 256:
    sys.exit("the sword sound was not heard")
EOF
echo "screenshots in $out:"
ls "$out"

#!/usr/bin/env bash
# The game-loop example in a window of its own X server: two arrow keys held
# together fly the ship diagonally, a click on the saucer scores, Esc ends.
#   gameloop.sh BIN-DIR SAMPLES-DIR
set -euo pipefail
bin=$1 samples=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
"$bin/qvg" sprites "$samples/sprites.png" SHIPS.SPR --cell 16x16 --trim >/dev/null
"$bin/qvg" font /usr/share/consolefonts/Uni3-Terminus16.psf.gz FONT.VGF >/dev/null
cp "$samples/tune.mod" TUNE.MOD
"$bin/HOARD" GAME.LIB +SHIPS.SPR +FONT.VGF +TUNE.MOD >/dev/null

cat >play.sh <<'PLAY'
set -euo pipefail
QVG_DISPLAY=window QVG_SCALE=2 "$1" GAME.LIB SHIPS.SPR FONT.VGF --save last.png >result &
game=$!
window=$(xdotool search --sync --onlyvisible --name '^gameloop$' | head -1)
# Waits until the window has shown $1 frames more (each frame's text line
# differs); a frame may be missed between two looks, never counted twice.
frames() {
  local left=$1 last now
  last=$(xwd -silent -id "$window" | md5sum)
  while (( left > 0 )); do
    now=$(xwd -silent -id "$window" | md5sum)
    if [[ $now != "$last" ]]; then last=$now left=$((left - 1)); fi
  done
}
xdotool windowfocus --sync "$window"
frames 1  # the loop runs
xdotool keydown --delay 0 Right Down   # both at once: however loaded, no frame between
frames 12
xdotool keyup --delay 0 Right Down
xdotool mousemove --window "$window" 494 128 click 1   # the saucer at (240, 60), scale 2
frames 2  # the frame that reads the click: the one shown next was drawn before it
xdotool key Escape
wait "$game"
PLAY
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash play.sh "$bin/gameloop" || fail "the game did not run"
read -r _ frames _ hits _ ship <result || fail "no result: $(cat result)"
x=${ship%,*} y=${ship#*,}
(( hits == 1 )) || fail "hits $hits, not 1"
(( x > 40 && y > 90 )) || fail "the ship did not fly right and down: at $x,$y"
(( (x - 40) - (y - 90) <= 4 && (y - 90) - (x - 40) <= 4 )) || fail "not diagonally: at $x,$y"
[[ -s last.png ]] || fail "no last frame saved"
echo "the game loop flew the ship to $x,$y in $frames frames and scored $hits"

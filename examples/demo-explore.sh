#!/usr/bin/env bash
# The interactive walk on the library scene, run without a window: scripted
# arrow keys move the ball, then Esc saves the screen as a PNG.
set -euo pipefail
: "${QVG_BIN:?}" "${QVG_OUT:?}"
scene="$QVG_OUT/scene"
work="$QVG_OUT/explore"
mkdir -p "$work"
cd "$work"

echo "== Interactive walk: the arrow keys move a ball over the scene (run here with scripted keys)"
QVG_DISPLAY=none "$QVG_BIN/explore" "$scene/SCENE.LIB" pixels SPRITES.SPR FONT.VGF \
  --keys "right*12 up*14 left*2" --save explore.png

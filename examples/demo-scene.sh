#!/usr/bin/env bash
# The whole road: the glyphmill demo's sprite file and font packed by HOARD
# into a protected library, then drawn out of it by a program on the toolkit.
set -euo pipefail
: "${QVG_BIN:?}" "${QVG_OUT:?}"
work="$QVG_OUT/scene"
mkdir -p "$work"
cd "$work"

echo "== Library scene: sprites and a font read out of a protected library"
made="$QVG_OUT/glyphmill"
if [[ -f "$made/letters.spr" && -f "$made/letters.vgf" ]]; then
  cp "$made/letters.spr" SPRITES.SPR
  cp "$made/letters.vgf" FONT.VGF
else
  "$QVG_BIN/makesprites" SPRITES.SPR
  "$QVG_BIN/glyphmill" SPRITES.SPR FONT.VGF
fi

"$QVG_BIN/HOARD" SCENE.LIB +SPRITES.SPR +FONT.VGF '+$Pixels'
echo "-- the listing, with the password in another letter case"
"$QVG_BIN/HOARD" SCENE.LIB '#PIXELS'

echo "-- a wrong password: the toolkit's message and exit status 1"
status=0
"$QVG_BIN/scene" SCENE.LIB pixel SPRITES.SPR FONT.VGF wrong.png || status=$?
echo
echo "exit status $status"

echo "-- the scene"
"$QVG_BIN/scene" SCENE.LIB pixels SPRITES.SPR FONT.VGF scene.png

#!/usr/bin/env bash
# glyphmill: large glyph sprites drawn with the toolkit, converted into a font
# file, and text drawn in that font saved as a PNG.
set -euo pipefail
: "${QVG_BIN:?}" "${QVG_OUT:?}"
work="$QVG_OUT/glyphmill"
mkdir -p "$work"
cd "$work"

echo "== glyphmill: sprite file to font file"
"$QVG_BIN/makesprites" letters.spr
# Names are matched without regard to case, as on DOS.
"$QVG_BIN/glyphmill" LETTERS.SPR letters.vgf
echo "exit status $?"
ls -l letters.spr letters.vgf
"$QVG_BIN/fontshow" letters.vgf fontshow.png

echo "-- without the font file name: the banner and usage, exit status 1"
status=0
"$QVG_BIN/glyphmill" letters.spr || status=$?
echo "exit status $status"

#!/usr/bin/env bash
# Bringing art in: a sprite sheet as drawn in any image editor cut into a
# sprite file with qvg, a font made with qvg font, both packed by HOARD and
# drawn out of the library by a program on the toolkit.
set -euo pipefail
: "${QVG_BIN:?}" "${QVG_SAMPLES:?}" "${QVG_OUT:?}"
work="$QVG_OUT/import"
mkdir -p "$work"
cd "$work"
qvg="$QVG_BIN/qvg"

echo "== qvg: art brought in from PNG pictures and fonts"
cp "$QVG_SAMPLES/sprites.png" sheet.png
"$qvg" sprites sheet.png SHIPS.SPR --cell 16x16 --trim
"$qvg" info SHIPS.SPR | head -4
"$qvg" show SHIPS.SPR --scale 2 -o ships.png
echo "-- the sprite file as a sheet again, and that sheet back: the same bytes"
"$qvg" sprites SHIPS.SPR ships-sheet.png
"$qvg" sprites ships-sheet.png AGAIN.SPR
cmp AGAIN.SPR SHIPS.SPR && echo "SHIPS.SPR -> ships-sheet.png -> AGAIN.SPR: byte for byte"

echo "-- a font: from a console font where one is installed, else from a font grid"
console=/usr/share/consolefonts/Uni3-Terminus16.psf.gz
if [[ -f $console ]]; then
  "$qvg" font "$console" FONT.VGF
else
  made=../glyphmill
  [[ -f "$made/letters.vgf" ]] || { mkdir -p "$made"; "$QVG_BIN/makesprites" "$made/letters.spr";
                                    "$QVG_BIN/glyphmill" "$made/letters.spr" "$made/letters.vgf"; }
  "$qvg" font "$made/letters.vgf" letters-grid.png
  "$qvg" font letters-grid.png FONT.VGF
fi
"$qvg" info FONT.VGF | head -2
"$qvg" font FONT.VGF font-grid.png
"$qvg" show FONT.VGF -o font.png

echo "-- the sheet as a block and palette, and as a CEL that TILESNAP converts to the same block"
"$qvg" block sheet.png SHEET
"$qvg" cel sheet.png SHEET.CEL
"$QVG_BIN/TILESNAP" SHEET COPY >/dev/null
cmp COPY.BLK SHEET.BLK && cmp COPY.PAL SHEET.PAL && echo "qvg cel + TILESNAP = qvg block: byte for byte"

echo "-- packed with HOARD, drawn out of the library with the toolkit"
rm -f GAME.LIB
"$QVG_BIN/HOARD" GAME.LIB +SHIPS.SPR +FONT.VGF >/dev/null
"$QVG_BIN/artshow" GAME.LIB SHIPS.SPR FONT.VGF artshow.png

echo "-- an error: one line naming the file, exit status 1"
status=0
"$qvg" block sheet.png no/such/dir/OUT || status=$?
echo "exit status $status"
ls *.png

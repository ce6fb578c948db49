#!/usr/bin/env bash
# qvg: the demo's own files looked at as pictures, loose and out of the
# protected library of the scene demo.
set -euo pipefail
: "${QVG_BIN:?}" "${QVG_OUT:?}"
work="$QVG_OUT/qvg"
mkdir -p "$work"
cd "$work"

echo "== qvg: every file as a picture"
made=../glyphmill  # names relative to demo-out/qvg, as a user would type them
[[ -f "$made/letters.spr" ]] || { mkdir -p "$made"; "$QVG_BIN/makesprites" "$made/letters.spr"; }
[[ -f "$made/letters.vgf" ]] || "$QVG_BIN/glyphmill" "$made/letters.spr" "$made/letters.vgf"
cel=../tilesnap
if [[ ! -f "$cel/Swirl.BLK" ]]; then
  mkdir -p "$cel"
  (cd "$cel" && "$QVG_BIN/makecel" swirl.cel 200 120 && "$QVG_BIN/TILESNAP" swirl Swirl >/dev/null)
fi

"$QVG_BIN/qvg" info "$made/letters.spr" | head -4
"$QVG_BIN/qvg" show "$made/letters.spr" -o sprites.png
"$QVG_BIN/qvg" show "$made/letters.vgf" -o font.png
# The block's palette is found beside it (Swirl.PAL), in any letter case.
"$QVG_BIN/qvg" show "$cel/swirl.blk" --scale 2 -o swirl.png
"$QVG_BIN/qvg" show "$cel/Swirl.PAL" -o palette.png
"$QVG_BIN/qvg" show "$cel/swirl.cel" -o cel.png

lib=../scene/SCENE.LIB
if [[ -f "$lib" ]]; then
  echo "-- the scene's library, listed as HOARD lists it, and a member shown out of it"
  "$QVG_BIN/qvg" info "$lib" --password pixels
  "$QVG_BIN/qvg" show "$lib:font.vgf" --password pixels -o member-font.png
  "$QVG_BIN/qvg" cat "$lib" FONT.VGF --password pixels | cmp - "$made/letters.vgf" && echo "qvg cat: the member's bytes"
  echo "-- a wrong password: one line on standard error and exit status 1"
  status=0
  "$QVG_BIN/qvg" show "$lib:font.vgf" --password wrong -o wrong.png || status=$?
  echo "exit status $status"
fi
ls *.png

#!/usr/bin/env bash
# TILESNAP: a CEL picture made here, converted to a block and a palette file,
# and the block drawn in its palette's colours through the toolkit as a PNG.
set -euo pipefail
: "${QVG_BIN:?}" "${QVG_OUT:?}"
work="$QVG_OUT/tilesnap"
mkdir -p "$work"
cd "$work"

echo "== TILESNAP: CEL picture to block and palette"
"$QVG_BIN/makecel" swirl.cel 200 120
# Names go without extensions; the second is echoed as typed.
"$QVG_BIN/TILESNAP" swirl Swirl
echo "exit status $?"
ls -l swirl.cel Swirl.BLK Swirl.PAL
"$QVG_BIN/showblock" Swirl.PAL Swirl.BLK swirl.png

echo "-- without the block name: the usage text and exit status 1"
status=0
"$QVG_BIN/tilesnap" swirl || status=$?
echo "exit status $status"

#!/usr/bin/env bash
# qvg sprites beside ImageMagick's convert: a 1024 x 1024 indexed PNG sheet
# into a sprite file and a sprite file's sheet back to PNG, beside convert of
# the same PNG to raw indexed bytes and of those bytes back to PNG. The
# sheet's palette is a grey ramp, so convert's grey bytes are the indices.
# Usage: bench/run-sheets.sh <bench build directory>
set -euo pipefail
build=$(cd "${1:-build-bench}" && pwd)
qvg="$build/bin/qvg"
convert=/usr/bin/convert  # Debian's imagemagick, whatever else PATH holds
work=$(mktemp -d "${TMPDIR:-/tmp}/sheets-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

echo "qvg sprites: preparing a 1024 x 1024 sheet of 199 sprites in $work"
"$build/bin/makesheet" sheet.png
"$qvg" sprites sheet.png sheet.spr --cell 64x64
"$convert" sheet.png -depth 8 gray:sheet.raw
[[ $(stat -c %s sheet.raw) -eq $((1024 * 1024)) ]] || { echo "convert did not give 1024 x 1024 bytes" >&2; exit 1; }

csv() { echo "$work/$1.csv"; }
median() { awk -F, -v name="$2" 'NR > 1 && $1 == name { print $4 }' "$(csv "$1")"; }
fast() { hyperfine -N --warmup 3 --min-runs 20 --style basic --export-csv "$(csv "$1")" "${@:2}" >/dev/null; }

echo "qvg sprites: timing (hyperfine)"
fast import -n qvg "$qvg sprites sheet.png import.spr --cell 64x64" -n convert "$convert sheet.png -depth 8 gray:import.raw"
fast export -n qvg "$qvg sprites sheet.spr export.png" -n convert "$convert -size 1024x1024 -depth 8 gray:sheet.raw export-im.png"

ms() { awk -v s="$1" 'BEGIN { printf "%8.1f ms", s * 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%5.2f", a / b }'; }
row() {  # label, qvg median, peer label, peer median
  printf '%-38s qvg %s   %-26s %s   ratio %s  (target <= 1.0)\n' "$1" "$(ms "$2")" "$3" "$(ms "$4")" "$(ratio "$2" "$4")"
}
echo
echo "qvg sprites beside ImageMagick (medians)"
row "1024 x 1024 sheet to a sprite file" "$(median import qvg)" "convert PNG to raw bytes" "$(median import convert)"
row "sprite file to a 1024 x 1024 sheet" "$(median export qvg)" "convert raw bytes to PNG" "$(median export convert)"

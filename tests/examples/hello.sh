#!/usr/bin/env bash
# The C example end to end: a font made by glyphmill, packed by HOARD, drawn
# out of the library by the C program; and the C program asking first when
# the font is not there.
#   hello.sh BIN-DIR PNGPROBE
set -euo pipefail
bin=$1 probe=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
"$bin/makesprites" LETTERS.SPR >/dev/null
"$bin/glyphmill" LETTERS.SPR FONT.VGF >/dev/null
"$bin/HOARD" GAME.LIB +FONT.VGF >/dev/null

"$bin/hello" GAME.LIB font.vgf hello.png || fail "hello failed"
# Blue screen, yellow panel, white frame, the big font's red H reaching below
# the 8 rows a ROM glyph has, and yellow between its stems.
expected="320x200 0000aa ffff55 ffffff aa0000 ffff55"
got=$("$probe" hello.png 0,0 25,55 20,50 41,90 44,72)
[[ $got == "$expected" ]] || fail "drew $got, not $expected"

status=0
"$bin/hello" GAME.LIB NOFONT.VGF none.png >out 2>err || status=$?
[[ $status == 1 && ! -s out && $(cat err) == "hello: GAME.LIB: File not found in library: NOFONT.VGF" && ! -e none.png ]] ||
  fail "a missing font: status $status, $(cat out err)"
echo "the C example drew its greeting"

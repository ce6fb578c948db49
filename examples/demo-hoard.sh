#!/usr/bin/env bash
# HOARD: a library made from the sample text files, listed, one member
# extracted, a password set, and the library listed with that password.
set -euo pipefail
: "${QVG_BIN:?}" "${QVG_SAMPLES:?}" "${QVG_OUT:?}"
work="$QVG_OUT/hoard"
mkdir -p "$work/extracted"
cp "$QVG_SAMPLES"/readme.txt "$QVG_SAMPLES"/levels.txt "$QVG_SAMPLES"/credits.txt "$work"
cd "$work"

echo "== HOARD: create a library from three sample files"
"$QVG_BIN/hoard" DEMO.LIB +readme.txt +levels.txt +credits.txt

echo "== HOARD: list it"
"$QVG_BIN/hoard" DEMO.LIB

echo "== HOARD: extract one member into extracted/"
(cd extracted && "$QVG_BIN/hoard" ../DEMO.LIB '*levels.txt')
cmp levels.txt extracted/LEVELS.TXT && echo "extracted/LEVELS.TXT matches levels.txt byte for byte"

echo "== HOARD: set a password"
"$QVG_BIN/hoard" DEMO.LIB '+$opensesame'

echo "== HOARD: without the password the library is refused (exit status 1)"
status=0
"$QVG_BIN/hoard" DEMO.LIB || status=$?
echo "exit status $status"

echo "== HOARD: list it with the password, in any letter case"
"$QVG_BIN/hoard" DEMO.LIB '#OpenSesame'

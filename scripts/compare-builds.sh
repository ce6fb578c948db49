#!/usr/bin/env bash
# Runs the same command lines of HOARD, TILESNAP, glyphmill and qvg (and the
# demo's steps) with two builds and compares everything they leave: standard
# output, standard error, exit status and every file made. For restructurings
# that must change no behaviour.
#
#   scripts/compare-builds.sh OLD-BIN NEW-BIN
set -uo pipefail
old=$(cd "$1" && pwd) new=$(cd "$2" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
[[ -n ${KEEP:-} ]] || trap 'rm -rf "$work"' EXIT
export QVG_DISPLAY=none QVG_AUDIO=none TZ=UTC
# Libraries are seeded with their files' time stamps: both sides run at one
# frozen time of day (libfaketime), the clocks that pace frames left running.
export FAKETIME="2024-01-02 03:04:05" FAKETIME_DONT_FAKE_MONOTONIC=1
faketime=$(find /usr/lib -name libfaketime.so.1 -path '*faketime*' | head -1)
[[ -n $faketime ]] || { echo "FAIL: no libfaketime (apt-get install faketime)" >&2; exit 1; }

# One side: every command in its own numbered record, in a tree of its own.
run() {
  local bin=$1 out=$2
  mkdir -p "$out/files" "$out/records"
  cp "$root"/examples/samples/*.txt "$out/files/"
  cd "$out/files"
  local n=0
  step() {
    n=$((n + 1))
    local record="$out/records/$(printf %02d $n)"
    printf '%s\n' "$*" >"$record.cmd"
    (export PATH="$bin:$PATH" LD_LIBRARY_PATH="$bin/.." LD_PRELOAD="$faketime"; eval "$*") \
      >"$record.out" 2>"$record.err" </dev/null
    echo $? >"$record.status"
  }
  step 'makesprites letters.spr'
  step 'makecel swirl.cel 200 120'
  step 'makecel small.cel 17 9'
  step 'glyphmill'
  step 'glyphmill letters.spr letters.vgf'
  step 'glyphmill missing.spr out.vgf'
  step 'glyphmill readme.txt bad.vgf'
  step 'TILESNAP'
  step 'TILESNAP swirl Swirl'
  step 'TILESNAP small SMALL'
  step 'TILESNAP nothere X'
  step 'cp readme.txt fake.cel; TILESNAP fake FAKE'
  step 'HOARD'
  step 'HOARD DEMO.LIB +readme.txt +levels.txt +credits.txt'
  step 'HOARD DEMO.LIB'
  step 'mkdir -p ex && cd ex && HOARD ../DEMO.LIB "*levels.txt" && cat LEVELS.TXT'
  step 'HOARD DEMO.LIB "-*credits.txt" "*-readme.txt"; ls'
  step 'HOARD DEMO.LIB +letters.spr +letters.vgf +Swirl.BLK +Swirl.PAL'
  step 'HOARD DEMO.LIB "+\$opensesame"'
  step 'HOARD DEMO.LIB'
  step 'HOARD DEMO.LIB "#OpenSesame" "*\$newword"'
  step 'HOARD DEMO.LIB "#newword" -missing.txt +nothere.txt'
  step 'printf "+readme.txt\n*letters.spr\n-levels.txt\n" >ops.txt; HOARD DEMO.LIB "#newword" @ops.txt'
  step 'HOARD WILD.LIB "+*.txt"; HOARD WILD.LIB "-*.TXT"; HOARD WILD.LIB'
  step 'HOARD E.LIB +readme.txt +levels.txt +credits.txt; HOARD E.LIB "-*" "*-" "#x" + =readme.txt "-*nothere" "*-nothere" "?x"'
  step 'HOARD E.LIB "-**.TXT"; HOARD E.LIB +readme.txt +levels.txt "*-*.TXT" "-\$x" "+\$" "*\$y" "=\$z" "#\$w"; ls'
  step 'printf "@ops.txt\n\n-readme.txt\n+levels.txt\n" >nest.txt; HOARD E.LIB @nest.txt; HOARD E.LIB'
  step 'HOARD readme.txt'
  step 'HOARD DEMO.LIB "#newword" "-\$"; HOARD DEMO.LIB "?bad"'
  step 'qvg --help; qvg --version; qvg help show'
  step 'qvg'
  step 'qvg info letters.spr; qvg info letters.vgf; qvg info Swirl.BLK; qvg info Swirl.PAL; qvg info swirl.cel'
  step 'qvg info DEMO.LIB --password newword; qvg info DEMO.LIB'
  step 'qvg show letters.spr -o sprites.png; qvg show letters.vgf -o font.png; qvg show swirl.blk --scale 2 -o swirl.png'
  step 'qvg show Swirl.PAL -o palette.png; qvg show swirl.cel -o cel.png; qvg show readme.txt -o text.png'
  step 'qvg show DEMO.LIB:letters.vgf --password newword -o member.png; qvg show DEMO.LIB:letters.vgf --password wrong -o wrong.png'
  step 'qvg cat DEMO.LIB LETTERS.VGF --password newword | cmp - letters.vgf; qvg cat DEMO.LIB NONE --password newword'
  step 'qvg sprites letters.spr sheet.png && qvg sprites sheet.png again.spr && cmp letters.spr again.spr'
  step 'qvg block cel.png FROMPNG && ls FROMPNG*; qvg cel cel.png fromcel.cel --dither'
  step 'qvg palette shared.pal sprites.png cel.png; qvg block cel.png SHARED --palette shared.pal'
  step 'qvg font letters.vgf grid.png && qvg font grid.png back.vgf && qvg info back.vgf'
  step 'qvg font /usr/share/consolefonts/Lat15-Terminus16.psf.gz term.vgf && qvg show term.vgf -o term.png'
  step 'HOARD SCENE.LIB +letters.vgf +Swirl.BLK "+\$pixels" && hello SCENE.LIB LETTERS.VGF hello.png'
  step 'showblock Swirl.PAL Swirl.BLK block.png; fontshow letters.vgf text.png "Hello, world" "0123"'
  step 'qvg show missing.blk -o x.png; qvg info /dev/null; qvg bogus'
  step 'head -c 7 letters.spr >cut.spr; qvg info cut.spr; qvg show cut.spr -o cut.png; glyphmill cut.spr cut.vgf'
  step 'qvg info DEMO.LIB:LETTERS.VGF --password newword; qvg show DEMO.LIB --password newword -o lib.png'
  cd "$out"
  rm -rf files/ex/..?* 2>/dev/null
}

run "$old" "$work/old"
run "$new" "$work/new"
sed -i "s|$old|BIN|g; s|$work/old|WORK|g" "$work"/old/records/* 2>/dev/null
sed -i "s|$new|BIN|g; s|$work/new|WORK|g" "$work"/new/records/* 2>/dev/null
if diff -r "$work/old" "$work/new" >"$work/diff"; then
  [[ -n ${KEEP:-} ]] && echo "kept in $work"
  echo "same: $(ls "$work/old/records" | grep -c cmd) command lines, $(find "$work/old/files" -type f | wc -l) files"
else
  head -100 "$work/diff"
  echo "FAIL: the builds differ"
  exit 1
fi

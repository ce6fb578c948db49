#!/usr/bin/env bash
# Installs the project into a temporary prefix and builds programs outside
# the source tree against the installed files only: a C++ one through
# find_package(QVG) as C++11 and as C++17, a C99 one through pkg-config and
# through find_package(QVG) in a project of C alone. All must draw the same
# PNG. The installed include folder must hold exactly the listed headers.
#
#   consume.sh static|shared own|fresh BUILD-DIR SOURCE-DIR PNGPROBE
# own: BUILD-DIR's own install (the programs, links, manuals and DESTDIR
# checked too); fresh: make install of that kind into the prefix, from
# SOURCE-DIR in a tree of its own. Installed programs are stripped and need no
# libqvg.so.1 (they carry the toolkit's code, internals included).
set -euo pipefail
mode=$1 tree=$2 build=$3 source=$4 probe=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "FAIL: $*" >&2; exit 1; }

if [[ $tree == fresh ]]; then
  shared=OFF
  [[ $mode == shared ]] && shared=ON
  make -C "$source" --no-print-directory install SHARED=$shared PREFIX="$prefix" BUILD="$work/fresh" JOBS=4 \
    >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
  build="$work/fresh"
else
  cmake --install "$build" --prefix "$prefix" --strip >"$work/log"
fi
for program in HOARD TILESNAP glyphmill qvg; do
  ! readelf -S --wide "$prefix/bin/$program" | grep -q '\.symtab' || fail "$program is not stripped"
  ! objdump -p "$prefix/bin/$program" | grep -q 'NEEDED *libqvg' || fail "$program needs the shared toolkit"
done
diff <(cd "$prefix/include" && find . -type f | sed 's|^\./||' | sort) <(sort "$build/package/headers.txt") >&2 ||
  fail "the installed headers are not the listed ones"

# Only the installed tree from here on: the sources are copied out of the
# project, and the project's directories must appear in no compile command.
cp -r "$source/tests/install/cxx" "$source/tests/install/c" "$work/"
: >"$work/cxx.log"
for standard in 11 17; do
  cmake -S "$work/cxx" -B "$work/cxx/build$standard" -DCMAKE_PREFIX_PATH="$prefix" -DDRAW_STANDARD=$standard >"$work/log" ||
    { cat "$work/log"; exit 1; }
  cmake --build "$work/cxx/build$standard" --verbose >>"$work/cxx.log" 2>&1 || { cat "$work/cxx.log"; exit 1; }
  grep -q -- "-std=c++$standard" "$work/cxx.log" || fail "the C++$standard program was not built as C++$standard"
done
cmake -S "$work/c" -B "$work/c/build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/log" || { cat "$work/log"; exit 1; }
cmake --build "$work/c/build" --verbose >>"$work/cxx.log" 2>&1 || { cat "$work/cxx.log"; exit 1; }
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
flags=$(pkg-config --cflags --libs qvg)
cc -std=c99 -pedantic-errors -Wall -Wextra -Werror "$work/c/draw.c" -o "$work/c/draw" $flags
# The installed library exports the API alone: a program of C may use every
# other name for its own functions.
library="$prefix/lib/libqvg.a"
[[ $mode == shared ]] && library="$prefix/lib/libqvg.so.1"
python3 "$source/tests/symbols/symbols.py" "$prefix/include" "$build/package/headers.txt" "$library" >"$work/log" ||
  { cat "$work/log"; fail "the installed library exports more than the API"; }
cp "$source/tests/symbols/ownnames.c" "$work/c/"
cc -std=c99 -pedantic-errors -Wall -Wextra -Werror "$work/c/ownnames.c" -o "$work/c/ownnames" $flags
for place in "$source" "$build"; do
  [[ $tree == fresh && $place == "$build" ]] && continue
  ! grep -qF "$place" "$work/cxx.log" || fail "the C++ build reached into $place"
  [[ $flags != *"$place"* ]] || fail "pkg-config points into $place: $flags"
done

export LD_LIBRARY_PATH="$prefix/lib"
(cd "$work" && cxx/build11/draw cxx11.png && cxx/build17/draw cxx.png && c/draw c.png && c/build/draw cmake-c.png &&
  QVG_AUDIO=none QVG_DISPLAY=none c/ownnames own.png) ||
  fail "a program failed"
expected="320x200 0000aa ff0000 00ff00 0000aa"
got=$("$probe" "$work/c.png" 0,0 50,30 160,199 319,0)
[[ $got == "$expected" ]] || fail "the C program drew $got, not $expected"
cmp "$work/c.png" "$work/cxx.png" || fail "the C and C++ programs drew different pictures"
cmp "$work/cxx11.png" "$work/cxx.png" || fail "the C++11 and C++17 programs drew different pictures"
cmp "$work/c.png" "$work/cmake-c.png" || fail "the C program built with CMake drew a different picture"

if [[ $mode == shared ]]; then
  objdump -p "$prefix/lib/libqvg.so" | grep -q 'SONAME *libqvg\.so\.1$' || fail "no soname libqvg.so.1"
  objdump -p "$work/c/draw" | grep -q 'NEEDED *libqvg\.so\.1$' || fail "the C program does not load libqvg.so.1"
else
  [[ -f $prefix/lib/libqvg.a && ! -e $prefix/lib/libqvg.so ]] || fail "no static libqvg.a alone"
fi
if [[ $tree == own ]]; then
  # Programs, their lower-case links, the manuals, and DESTDIR staging.
  for program in HOARD hoard TILESNAP tilesnap glyphmill qvg; do
    [[ -x $prefix/bin/$program ]] || fail "$program not installed"
  done
  [[ $(readlink "$prefix/bin/hoard") == HOARD && $(readlink "$prefix/bin/tilesnap") == TILESNAP ]] || fail "links"
  for page in man1/HOARD.1 man1/TILESNAP.1 man1/glyphmill.1 man1/qvg.1 man3/qvg.3; do
    [[ -s $prefix/share/man/$page ]] || fail "$page not installed"
  done
  # The game-loop example beside its library, built and run as its head comment says.
  examples="$prefix/share/doc/qvg/examples"
  mapfile -t said < <(sed -n 's/^ \*   \$ //p' "$examples/gameloop.c")
  (( ${#said[@]} == 2 )) || fail "gameloop.c does not say how it is built and run"
  (cd "$examples" && export HOME="$work" QVG_DISPLAY=none QVG_AUDIO=none &&
     eval "${said[0]}" && eval "${said[1]} --frames 3 --save \"\$HOME/loop.png\"" >"$work/loop.out") ||
    fail "the installed game loop did not run: $(cat "$work/loop.out" 2>/dev/null)"
  [[ $(cat "$work/loop.out") == "frames 3 hits 0 ship 40,90" && -s $work/loop.png ]] ||
    fail "the installed game loop said: $(cat "$work/loop.out")"
  # The game-loop example as the README builds it, run on what the installed tools pack.
  game="$work/game"
  mkdir "$game"
  cc -std=c99 "$prefix/share/doc/qvg/examples/gameloop.c" -o "$game/gameloop" $flags
  logo=/usr/share/pixmaps/debian-logo.png
  (cd "$game" && cp "$source/examples/samples/sprites.png" . &&
   "$prefix/bin/qvg" palette ART.PAL sprites.png "$logo" --reserve 16 &&
   "$prefix/bin/qvg" sprites sprites.png SHIPS.SPR --cell 16x16 --trim --palette ART.PAL &&
   "$prefix/bin/qvg" block "$logo" BG --palette ART.PAL &&
   "$prefix/bin/qvg" font /usr/share/consolefonts/Uni3-Terminus16.psf.gz FONT.VGF &&
   cp /usr/share/sounds/sound-icons/cembalo-1.wav HIT.WAV &&
   "$prefix/bin/HOARD" GAME.LIB +SHIPS.SPR +FONT.VGF +BG.BLK +ART.PAL +HIT.WAV &&
   QVG_DISPLAY=none QVG_AUDIO=none ./gameloop GAME.LIB SHIPS.SPR FONT.VGF --frames 3 --save last.png) >"$work/log" 2>&1 ||
    { cat "$work/log"; fail "the installed game-loop example did not run on the pipeline's library"; }
  grep -q '^frames 3 hits 0' "$work/log" || fail "the game loop said: $(cat "$work/log")"
  [[ $("$probe" "$game/last.png" 0,0) == "320x200 "* ]] || fail "the game loop saved no picture"

  DESTDIR="$work/stage" cmake --install "$build" --prefix /usr/local >"$work/log"
  [[ -x $work/stage/usr/local/bin/HOARD && -L $work/stage/usr/local/bin/hoard &&
     -f $work/stage/usr/local/include/qvg/qvg.h ]] || fail "DESTDIR not honoured"
fi
echo "installed, built against and run: $mode toolkit, $tree build"

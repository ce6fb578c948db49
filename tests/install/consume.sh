#!/usr/bin/env bash
# Installs the project into a temporary prefix and builds two programs outside
# the source tree against the installed files only: a C++ one through
# find_package(QVG), a C one through pkg-config and through find_package(QVG)
# in a project of C alone. All must draw the same PNG.
#
#   consume.sh static|shared own|fresh BUILD-DIR SOURCE-DIR PNGPROBE
# own: BUILD-DIR's own install (the programs, links, manuals and DESTDIR
# checked too); fresh: the toolkit of that kind built afresh from SOURCE-DIR.
set -euo pipefail
mode=$1 tree=$2 build=$3 source=$4 probe=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
fail() { echo "FAIL: $*" >&2; exit 1; }

if [[ $tree == fresh ]]; then
  shared=OFF
  [[ $mode == shared ]] && shared=ON
  cmake -S "$source" -B "$work/fresh" -DBUILD_SHARED_LIBS=$shared -DQVG_TESTS=OFF >"$work/log" || { cat "$work/log"; exit 1; }
  cmake --build "$work/fresh" -j 4 >"$work/log" || { cat "$work/log"; exit 1; }
  build="$work/fresh"
fi
cmake --install "$build" --prefix "$prefix" >"$work/log"

# Only the installed tree from here on: the sources are copied out of the
# project, and the project's directories must appear in no compile command.
cp -r "$source/tests/install/cxx" "$source/tests/install/c" "$work/"
cmake -S "$work/cxx" -B "$work/cxx/build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/log" || { cat "$work/log"; exit 1; }
cmake --build "$work/cxx/build" --verbose >"$work/cxx.log" 2>&1 || { cat "$work/cxx.log"; exit 1; }
cmake -S "$work/c" -B "$work/c/build" -DCMAKE_PREFIX_PATH="$prefix" >"$work/log" || { cat "$work/log"; exit 1; }
cmake --build "$work/c/build" --verbose >>"$work/cxx.log" 2>&1 || { cat "$work/cxx.log"; exit 1; }
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
flags=$(pkg-config --cflags --libs qvg)
cc -std=c99 -pedantic-errors -Wall -Wextra -Werror "$work/c/draw.c" -o "$work/c/draw" $flags
for place in "$source" "$build"; do
  [[ $tree == fresh && $place == "$build" ]] && continue
  ! grep -qF "$place" "$work/cxx.log" || fail "the C++ build reached into $place"
  [[ $flags != *"$place"* ]] || fail "pkg-config points into $place: $flags"
done

export LD_LIBRARY_PATH="$prefix/lib"
(cd "$work" && cxx/build/draw cxx.png && c/draw c.png && c/build/draw cmake-c.png) || fail "a program failed"
expected="320x200 0000aa ff0000 00ff00 0000aa"
got=$("$probe" "$work/c.png" 0,0 50,30 160,199 319,0)
[[ $got == "$expected" ]] || fail "the C program drew $got, not $expected"
cmp "$work/c.png" "$work/cxx.png" || fail "the C and C++ programs drew different pictures"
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
  DESTDIR="$work/stage" cmake --install "$build" --prefix /usr/local >"$work/log"
  [[ -x $work/stage/usr/local/bin/HOARD && -L $work/stage/usr/local/bin/hoard &&
     -f $work/stage/usr/local/include/qvg/qvg.h ]] || fail "DESTDIR not honoured"
fi
echo "installed, built against and run: $mode toolkit, $tree build"

#!/usr/bin/env bash
# Cross-builds the programs and the toolkit for 64-bit Windows with Debian's
# MinGW-w64, on the libraries scripts/mingw-deps.sh builds from Debian's
# sources, and packs OUT/qvg-windows.zip:
#   bin/      HOARD.exe, TILESNAP.exe, glyphmill.exe, qvg.exe, libqvg.dll, SDL2.dll
#   include/  the toolkit's headers (qvg/qvg.h ...)
#   lib/      libqvg.a, libqvg.dll.a, the CMake package and qvg.pc
#   doc/      the manual pages as text
#   game/     the game-loop example: gameloop.exe, its source, its library, play.bat
# The game's library is made by this machine's own programs (HOST-BIN).
#
#   build-windows.sh SOURCE-DIR OUT-DIR HOST-BIN JOBS
set -euo pipefail
source=$(cd "$1" && pwd) out=$2 hostbin=$(cd "$3" && pwd) jobs=$4
mkdir -p "$out"
out=$(cd "$out" && pwd)
prefixes=$("$source/scripts/mingw-deps.sh" "$jobs" | paste -sd ';')
sdl=$(tr ';' '\n' <<<"$prefixes" | grep '/libsdl2-')
cmake -S "$source" -B "$out/tree" -DCMAKE_TOOLCHAIN_FILE="$source/cmake/MinGW.cmake" "-DQVG_MINGW_PREFIXES=$prefixes" \
  -DCMAKE_BUILD_TYPE=Release -DQVG_TESTS=OFF >"$out/configure.log" 2>&1 ||
  { cat "$out/configure.log" >&2; exit 1; }
cmake --build "$out/tree" -j "$jobs" >"$out/build.log" 2>&1 || { grep -E 'error|Error' "$out/build.log" >&2; exit 1; }

# The tree's programs and examples run where they were built, as from the zip.
cp "$sdl/bin/SDL2.dll" "$out/tree/bin/"

stage="$out/qvg-windows"
rm -rf "$stage" "$out/qvg-windows.zip"
cmake --install "$out/tree" --prefix "$stage" --strip >/dev/null
cp "$sdl/bin/SDL2.dll" "$stage/bin/"
rm -rf "$stage/share/doc"
mkdir -p "$stage/doc"
for page in "$stage"/share/man/man*/*; do
  MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null | col -bx | sed 's/$/\r/' >"$stage/doc/$(basename "$page").txt"
done
rm -rf "$stage/share"

# The example game, ready to play: its library made with the programs of this machine.
game="$stage/game"
mkdir -p "$game"
cp "$out/tree/bin/gameloop.exe" "$source/examples/gameloop.c" "$sdl/bin/SDL2.dll" "$game/"
x86_64-w64-mingw32-strip "$game/gameloop.exe"
(
  cd "$game"
  "$hostbin/qvg" sprites "$source/examples/samples/sprites.png" SHIPS.SPR --cell 16x16 --trim >/dev/null
  "$hostbin/qvg" font /usr/share/consolefonts/Uni3-Terminus16.psf.gz FONT.VGF >/dev/null
  "$hostbin/HOARD" GAME.LIB +SHIPS.SPR +FONT.VGF >/dev/null
  rm SHIPS.SPR FONT.VGF
  printf '%s\r\n' '@rem The game loop: arrows fly the ship, a click on the saucer scores, Esc ends.' \
    'gameloop.exe GAME.LIB SHIPS.SPR FONT.VGF' >play.bat
)
(cd "$out" && zip -qr qvg-windows.zip qvg-windows)
echo "$out/qvg-windows.zip"

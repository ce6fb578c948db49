#!/usr/bin/env bash
# Plain CMake where GoogleTest is missing: the tests are left out by default
# and the programs build. Then make install in that tree, shared and afterwards
# with the default options: the second install is static, whatever the first
# left in the cache.
#
#   plaincmake.sh SOURCE-DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake -S "$source" -B "$work/b" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
grep -qx 'QVG_TESTS:BOOL=OFF' "$work/b/CMakeCache.txt" || fail "tests are on without GoogleTest"
cmake --build "$work/b" -j 4 >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
for program in HOARD TILESNAP glyphmill qvg; do
  [[ -x $work/b/bin/$program ]] || fail "$program not built"
done
[[ ! -e $work/b/tests ]] || fail "the tests were configured"

install() {
  make -C "$source" --no-print-directory install BUILD="$work/b" PREFIX="$1" JOBS=4 "${@:2}" >"$work/log" 2>&1 ||
    { cat "$work/log"; exit 1; }
}
install "$work/shared" SHARED=ON
[[ -e $work/shared/lib/libqvg.so.1 ]] || fail "SHARED=ON installed no libqvg.so.1"
install "$work/static"
[[ -f $work/static/lib/libqvg.a && ! -e $work/static/lib/libqvg.so ]] || fail "the cached SHARED=ON stayed"
[[ -z $(objdump -p "$work/static/bin/qvg" | grep 'NEEDED *libqvg') ]] || fail "static programs load libqvg"
echo "plain CMake without GoogleTest builds the programs; make install takes the options it is given"

#!/usr/bin/env bash
# The libraries the Windows build links, built with Debian's MinGW-w64 from
# Debian's own source packages (apt-get source; scripts/need-sources.sh adds
# the deb-src lines), each configured minimal, as static libraries (SDL2 as
# SDL2.dll too, as SDL programs ship it), and GoogleTest for the toolkit's
# tests. Each lands in
# CACHE/<package>-<version>/ and is built once per version: a later run finds
# it there. Prints the prefixes, one a line.
#
#   mingw-deps.sh [JOBS]     CACHE: $QVG_MINGW_CACHE or ~/.cache/qvg-mingw
set -euo pipefail
jobs=${1:-4}
cache=${QVG_MINGW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qvg-mingw}
host=x86_64-w64-mingw32
mkdir -p "$cache"
here=$(cd "$(dirname "$0")/.." && pwd)
toolchain="$here/cmake/MinGW.cmake"
prefixes=()

. "$here/scripts/sourcepackage.sh"

cmakebuild() {
  local tree=$1 prefix=$2 list
  shift 2
  list=$(IFS=';'; echo "${prefixes[*]}")
  cmake -S "$tree" -B "$tree/qvg-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" "-DQVG_MINGW_PREFIXES=$list" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$tree/qvg-configure.log" 2>&1 ||
    { tail -n 40 "$tree/qvg-configure.log" >&2; return 1; }
  cmake --build "$tree/qvg-build" -j "$jobs" >"$tree/qvg-build.log" 2>&1 || { tail -n 40 "$tree/qvg-build.log" >&2; return 1; }
  cmake --install "$tree/qvg-build" >/dev/null
}

# zlib's own Windows makefile is not in Debian's source: its library is its
# C files in the top folder.
build_zlib() {
  local objects=()
  for file in "$1"/*.c; do
    [[ $(basename "$file") == example.c || $(basename "$file") == minigzip.c ]] && continue
    $host-gcc -O2 -c "$file" -o "${file%.c}.o" || return 1
    objects+=("${file%.c}.o")
  done
  mkdir -p "$2/include" "$2/lib/pkgconfig"
  $host-ar rcs "$2/lib/libz.a" "${objects[@]}"
  cp "$1/zlib.h" "$1/zconf.h" "$2/include/"
  printf '%s\n' "prefix=$2" 'Name: zlib' 'Description: zlib' "Version: ${3%%.dfsg*}" 'Libs: -L${prefix}/lib -lz' \
    'Cflags: -I${prefix}/include' >"$2/lib/pkgconfig/zlib.pc"
}
build_libpng1.6() {
  cmakebuild "$1" "$2" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_FRAMEWORK=OFF
}
build_freetype() {
  cmakebuild "$1" "$2" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON
}
# libimagequant 2.x is C (the Rust rewrite came with 4.x); its CMake file
# installs no Windows DLL, so its static library is made here, without OpenMP.
build_libimagequant() {
  local objects=()
  for name in libimagequant blur mediancut mempool nearest pam kmeans; do
    $host-gcc -std=c99 -O2 -w -DNDEBUG -DUSE_SSE=1 -c "$1/$name.c" -o "$1/$name.o" || return 1
    objects+=("$1/$name.o")
  done
  mkdir -p "$2/include" "$2/lib/pkgconfig"
  $host-ar rcs "$2/lib/libimagequant.a" "${objects[@]}"
  cp "$1/libimagequant.h" "$2/include/"
  sed -e "s|@PREFIX@|$2|" -e "s|@VERSION@|$(cat "$1/version.txt")|" "$1/imagequant.pc.in" >"$2/lib/pkgconfig/imagequant.pc"
}
build_libsdl2() {
  cmakebuild "$1" "$2" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL_RENDER_D3D=ON \
    -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_HAPTIC=ON -DSDL_POWER=OFF -DSDL_VULKAN=OFF -DSDL_OPENGLES=OFF
}

# GoogleTest, for the toolkit's test programs run under Wine.
build_googletest() {
  cmakebuild "$1" "$2" -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -DBUILD_SHARED_LIBS=OFF
}

# In dependency order: libpng and FreeType find zlib among the prefixes before them.
for package in zlib libpng1.6 freetype libimagequant libsdl2 googletest; do
  version=$(sourceversion "$package")
  [[ -n $version ]] || { echo "apt-get source knows no $package (deb-src lines: scripts/need-sources.sh)" >&2; exit 1; }
  prefix="$cache/$package-$version"
  if [[ ! -f $prefix/.built ]]; then
    echo "Building $package $version for Windows into $prefix" >&2
    rm -rf "$prefix"
    tree=$(unpack "$package" "$cache/src/$package")
    "build_$package" "$tree" "$prefix" "$version" || { echo "$package did not build for Windows" >&2; exit 1; }
    rm -rf "$cache/src/$package"
    touch "$prefix/.built"
  fi
  prefixes+=("$prefix")
done
printf '%s\n' "${prefixes[@]}"

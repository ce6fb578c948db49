#!/usr/bin/env bash
# The music libraries of the browser build, compiled with Debian's emscripten
# from Debian's own source packages (apt-get source; scripts/need-sources.sh
# adds the deb-src lines): libxmp (its configure, cross), libbinio and AdPlug
# (their library sources compiled directly: libbinio ships no configure, and
# AdPlug's list of sources is its Makefile.am's). Each lands, static, in
# CACHE/<package>-<version>/ (include/, lib/) and is built once per version:
# a later run finds it there. Prints the prefixes, one a line.
#
#   wasm-deps.sh [JOBS]     CACHE: $QVG_WASM_CACHE or ~/.cache/qvg-wasm-deps
set -euo pipefail
jobs=${1:-4}
cache=${QVG_WASM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qvg-wasm-deps}
mkdir -p "$cache"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}  # Debian's emscripten optimiser needs node-acorn
here=$(cd "$(dirname "$0")" && pwd)
prefixes=()

. "$here/sourcepackage.sh"

# Compiles the files (relative to tree) with flags, in parallel, into prefix/lib/name.
compile() {
  local tree=$1 library=$2 flags=$3
  shift 3
  mkdir -p "$tree/qvg-objects" "$(dirname "$library")"
  printf '%s\n' "$@" | (cd "$tree" && xargs -P "$jobs" -I{} sh -c \
    'case {} in *.c) c=emcc ;; *) c=em++ ;; esac; $c -O2 -w '"$flags"' -c {} -o qvg-objects/$(echo {} | tr / _).o') ||
    return 1
  emar rcs "$library" "$tree"/qvg-objects/*.o
}

build_libxmp() {
  (cd "$1" && emconfigure ./configure --host=wasm32-unknown-emscripten --disable-shared --enable-static \
     --prefix="$2" >qvg-configure.log 2>&1 && emmake make -j "$jobs" >qvg-build.log 2>&1) ||
    { tail -n 40 "$1"/qvg-*.log >&2; return 1; }
  mkdir -p "$2/include" "$2/lib"
  cp "$1/include/xmp.h" "$2/include/"
  cp "$1/lib/libxmp.a" "$2/lib/"
}

# binio.h as Debian's package configures it.
build_libbinio() {
  mkdir -p "$2/include/libbinio" "$2/lib"
  sed -e 's/@ENABLE_STRING@/1/' -e 's/@ENABLE_IOSTREAM@/1/' -e 's/@ISO_STDLIB@/1/' -e 's/@WITH_MATH@/1/' \
      -e 's/@TYPE_INT@/long long/' -e 's/@TYPE_FLOAT@/long double/' "$1/src/binio.h.in" >"$1/src/binio.h"
  compile "$1" "$2/lib/libbinio.a" "-Isrc" src/binfile.cpp src/binio.cpp src/binstr.cpp src/binwrap.cpp || return 1
  cp "$1"/src/*.h "$2/include/libbinio/"
}

# With AdPlug's own definition of stricmp (Makefile.am) and the libbinio just built.
build_adplug() {
  local binio=${prefixes[-1]} sources
  mapfile -t sources < <(sed -n '/^src_libadplug_la_SOURCES/,/^$/p' "$1/Makefile.am" | grep -o 'src/[a-z0-9_]*\.c[p]*')
  [[ ${#sources[@]} -gt 20 ]] || { echo "no list of AdPlug's sources in its Makefile.am" >&2; return 1; }
  compile "$1" "$2/lib/libadplug.a" "-Dstricmp=strcasecmp -Isrc -I$binio/include/libbinio" "${sources[@]}" || return 1
  mkdir -p "$2/include/adplug"
  cp "$1"/src/*.h "$2/include/adplug/"
}

"$here/need-sources.sh" >&2
for package in libxmp libbinio adplug; do
  version=$(sourceversion "$package")
  [[ -n $version ]] || { echo "apt-get source knows no $package (deb-src lines: scripts/need-sources.sh)" >&2; exit 1; }
  prefix="$cache/$package-$version"
  if [[ ! -f $prefix/.built ]]; then
    echo "Building $package $version for WebAssembly into $prefix" >&2
    rm -rf "$prefix"
    tree=$(unpack "$package" "$cache/src/$package")
    "build_$package" "$tree" "$prefix" || { echo "$package did not build for WebAssembly" >&2; exit 1; }
    rm -rf "$cache/src/$package"
    touch "$prefix/.built"
  fi
  prefixes+=("$prefix")
done
printf '%s\n' "${prefixes[@]}"

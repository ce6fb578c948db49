#!/usr/bin/env bash
# The Debian packages as a user gets them: installed with dpkg -i into a
# clean root of their own (the machine's packages standing in for their
# dependencies), the installed tools run, the C99 example built against the
# installed libqvg-dev alone (pkg-config and CMake) and run, then removed
# with dpkg -r, leaving nothing of theirs behind.
#
#   deb.sh DEB-DIR PNGPROBE
set -euo pipefail
debs=$1 probe=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
dpkg=(dpkg --root="$root" --force-depends --force-script-chrootless --log=/dev/null)
[[ $(id -u) -eq 0 ]] || dpkg+=(--force-not-root)
export PATH=$PATH:/usr/local/sbin:/usr/sbin:/sbin  # dpkg looks for ldconfig and start-stop-daemon there, whoever runs it
packages=(libqvg1 libqvg-dev qvg-tools)
files=()
for package in "${packages[@]}"; do
  file=$(ls "$debs"/${package}_*.deb 2>/dev/null | head -n 1)
  [[ -n $file ]] || fail "no $package package in $debs (make deb)"
  files+=("$file")
done
"${dpkg[@]}" -i "${files[@]}" >"$work/log" 2>&1 || { cat "$work/log"; fail "dpkg -i"; }

# What each package must hold and depend on.
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
lib="$root/usr/lib/$multiarch"
owner() { dpkg-query --admindir="$root/var/lib/dpkg" -S "$1" 2>/dev/null | cut -d: -f1; }
for entry in "libqvg1 /usr/lib/$multiarch/libqvg.so.1" "libqvg-dev /usr/include/qvg/qvg.h" \
             "libqvg-dev /usr/lib/$multiarch/pkgconfig/qvg.pc" "libqvg-dev /usr/lib/$multiarch/cmake/QVG/QVGConfig.cmake" \
             "libqvg-dev /usr/share/man/man3/qvg.3.gz" "libqvg-dev /usr/share/doc/libqvg-dev/examples/hello.c" \
             "qvg-tools /usr/bin/HOARD" "qvg-tools /usr/bin/hoard" "qvg-tools /usr/bin/tilesnap" \
             "qvg-tools /usr/bin/TILESNAP" "qvg-tools /usr/bin/glyphmill" "qvg-tools /usr/bin/qvg" \
             "qvg-tools /usr/share/man/man1/HOARD.1.gz" "qvg-tools /usr/share/man/man1/qvg.1.gz"; do
  read -r package path <<<"$entry"
  [[ -e $root$path && $(owner "$path") == "$package" ]] || fail "$path is not in $package"
done
for package in "${packages[@]}"; do
  [[ -f $root/usr/share/doc/$package/copyright && -f $root/usr/share/doc/$package/changelog.gz ]] ||
    fail "$package has no copyright or changelog"
done
depends() { dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Depends}' "$1"; }
[[ $(depends libqvg1) == *libsdl2-2.0-0* && $(depends libqvg1) == *libpng16-16* ]] ||
  fail "libqvg1 does not depend on the libraries it loads: $(depends libqvg1)"
# The tools use the toolkit's internals, which libqvg.so.1 does not export:
# they carry the toolkit's code and need no libqvg1.
[[ $(depends qvg-tools) != *libqvg1* ]] || fail "qvg-tools depends on libqvg1: $(depends qvg-tools)"
[[ $(depends libqvg-dev) == *"libqvg1 (= "* ]] || fail "libqvg-dev does not depend on its libqvg1"
objdump -p "$lib/libqvg.so.1" | grep -q 'SONAME *libqvg\.so\.1$' || fail "no soname libqvg.so.1"
! objdump -p "$root/usr/bin/qvg" | grep -Eq 'R(UN)?PATH' || fail "the installed qvg carries a library search path"

# The installed programs and the example, on nothing but the installed files.
export LD_LIBRARY_PATH="$lib" QVG_DISPLAY=none QVG_AUDIO=none
[[ $("$root/usr/bin/HOARD" --version) == *1.0* ]] || fail "HOARD --version"
cd "$work"
"$root/usr/bin/qvg" font /usr/share/consolefonts/Uni3-Terminus16.psf.gz FONT.VGF >/dev/null
"$root/usr/bin/hoard" GAME.LIB +FONT.VGF >/dev/null
cp -r "$root/usr/share/doc/libqvg-dev/examples" ex
export PKG_CONFIG_PATH="$lib/pkgconfig"
cc -std=c99 -pedantic-errors -Wall -Wextra -Werror ex/hello.c -o hello $(pkg-config --cflags --libs qvg)
printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(hello LANGUAGES C)' 'find_package(QVG 1 REQUIRED)' \
  'add_executable(hello hello.c)' 'set_target_properties(hello PROPERTIES C_STANDARD 99)' \
  'target_link_libraries(hello PRIVATE QVG::toolkit)' >ex/CMakeLists.txt
cmake -S ex -B ex/build -DCMAKE_PREFIX_PATH="$root/usr" >log 2>&1 && cmake --build ex/build >>log 2>&1 ||
  { cat log; fail "the example does not build with CMake"; }
./hello GAME.LIB FONT.VGF pkg.png && ex/build/hello GAME.LIB FONT.VGF cmake.png || fail "the example failed"
[[ $("$probe" pkg.png 0,0) == "320x200 0000aa" ]] || fail "the example drew $("$probe" pkg.png 0,0)"
cmp pkg.png cmake.png || fail "the example built with CMake drew another picture"
objdump -p hello | grep -q 'NEEDED *libqvg\.so\.1$' || fail "the example does not load libqvg.so.1"

"${dpkg[@]}" -r qvg-tools libqvg-dev libqvg1 >log 2>&1 || { cat log; fail "dpkg -r"; }
left=$(cd "$root" && find . ! -type d ! -path './var/lib/dpkg/*')
[[ -z $left ]] || fail "dpkg -r left files: $left"
echo "libqvg1, libqvg-dev and qvg-tools installed, used and removed"

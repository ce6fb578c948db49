#!/usr/bin/env bash
# Builds the Debian packages from this tree with dpkg-buildpackage in a copy
# of it (OUT/src, where the build directory stays between runs so that a
# second build compiles only what changed), then checks them with lintian.
# The packages, their .changes and lintian's report (lintian.txt) land in OUT.
#
#   build-deb.sh SOURCE-DIR OUT-DIR JOBS
set -euo pipefail
source=$(cd "$1" && pwd) out=$2 jobs=$3
mkdir -p "$out/src"
out=$(cd "$out" && pwd)
find "$out/src" -mindepth 1 -maxdepth 1 ! -name 'obj-*' -exec rm -rf {} +
rm -f "$out"/*.deb "$out"/*.changes "$out"/*.buildinfo
# The sources as they are, build trees left out; tar keeps their times.
tar -C "$source" --exclude=./.git --exclude='./build*' --exclude=./demo-out --exclude='./obj-*' -cf - . |
  tar -C "$out/src" -xf -
(cd "$out/src" && DEB_BUILD_OPTIONS="parallel=$jobs nocheck" dpkg-buildpackage -b -nc -uc -us >"$out/build.log" 2>&1) ||
  { tail -n 60 "$out/build.log" >&2; echo "dpkg-buildpackage failed: see $out/build.log" >&2; exit 1; }
# dpkg-buildpackage leaves its results beside the tree it built.
changes=$(ls "$out"/qvg_*.changes)
status=0
lintian --fail-on error --display-info "$changes" >"$out/lintian.txt" 2>&1 || status=$?
echo "lintian $(basename "$changes"):"
if [[ -s $out/lintian.txt ]]; then sed 's/^/  /' "$out/lintian.txt"; else echo "  (nothing to report)"; fi
[[ $status -eq 0 ]] || { echo "lintian found errors" >&2; exit 1; }
ls "$out"/*.deb

#!/usr/bin/env bash
# The programs' main jobs on the bundled sample data, step by step.
# Usage: examples/demo.sh <build directory>; everything it makes goes to demo-out/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
out="$root/demo-out"
rm -rf "$out"
mkdir -p "$out"
export QVG_BIN="$build/bin" QVG_SAMPLES="$root/examples/samples" QVG_OUT="$out"

for step in demo-hoard.sh demo-tilesnap.sh demo-glyphmill.sh demo-scene.sh demo-qvg.sh demo-import.sh demo-gameloop.sh demo-explore.sh; do
  [[ -x "$root/examples/$step" ]] && "$root/examples/$step"
done
echo
echo "Demo output is in $out"
if [[ -f "$root/build-web/index.html" ]]; then
  echo "The viewer page is $root/build-web/index.html: open it in a browser and drop any of these files on it"
fi
if [[ -f "$root/build-web/explore.html" ]]; then
  echo "The walk's own page is build-web/explore.html: serve build-web/ (python3 -m http.server) and open it"
fi

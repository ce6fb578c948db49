#!/usr/bin/env bash
# The viewer page in headless Chromium beside qvg show on a 1 MB sprite file.
# Usage: bench/run-web.sh <bench build directory>  (the page from make web, in build-web/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
python=/usr/bin/python3
[[ -x $python ]] || python=python3
"$python" "$root/bench/web_bench.py" --page "$root/build-web" --bin "$1/bin"

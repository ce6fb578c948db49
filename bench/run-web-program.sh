#!/usr/bin/env bash
# The interactive walk's page in headless Chromium beside the native window.
# Usage: bench/run-web-program.sh <bench build directory>  (the page from make web, in build-web/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
python=/usr/bin/python3
[[ -x $python ]] || python=python3
"$python" "$root/bench/program_bench.py" --page "$root/build-web" --bin "$1/bin"

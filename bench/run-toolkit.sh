#!/usr/bin/env bash
# The toolkit's drawing beside SDL2 and Allegro 4; prints the medians and ratios.
# Usage: bench/run-toolkit.sh <bench build directory>
set -euo pipefail
"$1/bin/toolkit_bench" "${@:2}"

#!/usr/bin/env bash
# One key's state beside SDL2's keyboard state, on an X server of its own.
# Usage: bench/run-keys.sh <bench build directory>
set -euo pipefail
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$1/bin/keys_bench" "${@:2}"

#!/usr/bin/env bash
# Text output beside Allegro 4's textout_ex; prints the medians and ratios.
# Usage: bench/run-text.sh <bench build directory>
set -euo pipefail
"$1/bin/text_bench" "${@:2}"

#!/usr/bin/env bash
# Runs every benchmark of a bench build side by side with its peers and prints the ratios.
# Usage: bench/run.sh <bench build directory>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build-bench}" && pwd)
for script in "$root"/bench/run-*.sh; do
  [[ -x "$script" ]] && "$script" "$build"
done

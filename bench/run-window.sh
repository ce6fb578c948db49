#!/usr/bin/env bash
# The window's presentation and conversion beside SDL2's own path, and the
# processor time of a program waiting in readkey, on an X server of its own.
# Usage: bench/run-window.sh <bench build directory>
set -euo pipefail
# Repetitions interleaved at random: a loaded machine weighs on every path alike.
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$1/bin/window_bench" --benchmark_enable_random_interleaving=true "${@:2}"

#!/usr/bin/env bash
# The mixer beside SDL_MixAudioFormat, music beside libxmp alone, and a game
# loop's processor time with the speaker on and with music against silent;
# prints the medians and ratios.
# Usage: bench/run-sound.sh <bench build directory>
set -euo pipefail
"$1/bin/sound_bench" "${@:2}"

#!/usr/bin/env bash
# An example's own test (tests/examples/NAME.sh) against the Windows builds
# of the examples and programs under Wine: each program the test calls is a
# wrapper that runs its .exe from WINDOWS-BIN through Wine. Wine's desktop
# process keeps the display of the prefix's first program, and a window test
# (gameloop) starts an X server of its own after programs without one: so
# each program has the prefix's server to itself, stopped when it ends.
# (The game loop's own test flies too far under Wine: its held keys are let
# go later there, so it is not run here.)
#
#   examples.sh WINDOWS-BIN PREFIX EXAMPLE-TEST [ARGS...]   (the test's BIN-DIR argument is left out)
set -euo pipefail
bin=$1 prefix=$2 example=$3
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
for exe in "$bin"/*.exe; do
  name=$(basename "$exe" .exe)
  printf '#!/bin/sh\n/usr/lib/wine/wine64 "%s" "$@"\nstatus=$?\n/usr/lib/wine/wineserver -k 2>/dev/null\nexit $status\n' \
    "$exe" >"$work/$name"
  chmod +x "$work/$name"
done
/usr/lib/wine/wineserver -k 2>/dev/null || true
status=0
"$example" "$work" "$@" || status=$?
/usr/lib/wine/wineserver -k 2>/dev/null || true
exit $status

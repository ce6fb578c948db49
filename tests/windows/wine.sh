#!/usr/bin/env bash
# One of the programs' test tables run against their Windows builds under
# Wine: the test program starts HOARD.exe, TILESNAP.exe, glyphmill.exe and
# qvg.exe from WINDOWS-BIN through Wine in place of the Linux programs, and
# checks the same bytes, messages and statuses. The Wine prefix (its own
# C: drive and registry) is PREFIX, made by --prepare. A table of windows
# (window) takes a prefix of its own, PREFIX-window: Wine's desktop process,
# started by the prefix's first program, keeps that program's display, which
# must be the test's own X server.
#
# A TEST-PROGRAM that is itself an .exe (the toolkit's own tests, built for
# Windows) runs under Wine.
#
#   wine.sh WINDOWS-BIN PREFIX --prepare | TEST-PROGRAM [GTEST-FILTER [window]]
set -euo pipefail
bin=$1 prefix=$2 tests=$3 filter=${4:-*} window=${5:-}
[[ -z $window ]] || prefix=$prefix-window
wine=/usr/lib/wine/wine64
fail() { echo "FAIL: $*" >&2; exit 1; }
[[ -x $wine ]] || fail "no $wine (Debian's wine64)"
for program in HOARD TILESNAP glyphmill qvg; do
  [[ -f $bin/$program.exe ]] || fail "no $program.exe in $bin (make windows)"
done
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" QVG_TEST_WINE=$wine QVG_TEST_WINE_BIN=$bin
if [[ $tests == --prepare ]]; then
  # Fresh prefixes once, before the tables run side by side in them; the
  # window prefix's desktop goes with its server, to start on the test's display.
  for made in "$prefix" "$prefix-window"; do
    mkdir -p "$made"
    WINEPREFIX=$made "$wine" "$bin/HOARD.exe" --version >"$made.log" 2>&1 ||
      { cat "$made.log"; fail "Wine does not run HOARD.exe"; }
  done
  WINEPREFIX=$prefix-window /usr/lib/wine/wineserver -k || true
  exit 0
fi
status=0
if [[ $tests == *.exe ]]; then
  "$wine" "$tests" --gtest_filter="$filter" || status=$?
else
  "$tests" --gtest_filter="$filter" || status=$?
fi
# The desktop on the test's X server, which has gone, goes too.
[[ -z $window ]] || /usr/lib/wine/wineserver -k || true
exit $status

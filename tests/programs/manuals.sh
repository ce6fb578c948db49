#!/usr/bin/env bash
# The manual pages as man shows them: no warnings from the formatter, the
# sections a reader looks for, --help and --version in every program's page,
# and every public toolkit function in qvg(3).
#   manuals.sh MAN-DIR C-API-TEST-SOURCE
set -euo pipefail
mandir=$1 api=$2
export LC_ALL=C.UTF-8 MANWIDTH=80
fail() { echo "FAIL: $*" >&2; exit 1; }
for page in HOARD.1 TILESNAP.1 glyphmill.1 qvg.1 qvg.3; do
  file="$mandir/$page"
  [[ -s $file ]] || fail "$page was not made"
  warnings=$(man --warnings -l "$file" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "$page: $warnings"
  text=$(man -l "$file" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION FILES "SEE ALSO"; do
    grep -q "^$section" <<<"$text" || fail "$page has no $section"
  done
  if [[ $page == *.1 ]]; then
    for wanted in "^EXIT STATUS" "^EXAMPLES" "--help" "--version"; do
      grep -q -e "$wanted" <<<"$text" || fail "$page says nothing of $wanted"
    done
  fi
done
text=$(man -l "$mandir/qvg.3" 2>/dev/null)
for function in $(grep -o '(anyfunction)[a-z0-9]*' "$api" | cut -d')' -f2); do
  grep -qw "$function" <<<"$text" || fail "qvg(3) does not describe $function"
done
echo "manual pages render cleanly"

#!/usr/bin/env bash
# Every manual page the install puts in place is ASCII and reads in groff
# with all warnings on and none given.
#   manuals.sh BUILD-DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cmake --install "$build" --prefix "$work/prefix" >/dev/null
mapfile -t pages < <(find "$work/prefix/share/man" -type f | sort)
(( ${#pages[@]} >= 5 )) || fail "only ${#pages[@]} manual pages installed"
for page in "${pages[@]}"; do
  name=${page#"$work/prefix/share/man/"}
  zcat -f "$page" >"$work/page"
  ! LC_ALL=C grep -n '[^[:print:][:space:]]' "$work/page" || fail "$name is not ASCII"
  groff -ww -z -man "$work/page" 2>"$work/said" || fail "groff failed on $name"
  [[ ! -s $work/said ]] || fail "groff warns about $name: $(cat "$work/said")"
done
echo "${#pages[@]} manual pages read without a warning"

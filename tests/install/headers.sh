#!/usr/bin/env bash
# Compiles every installed header alone, in each C and C++ standard the
# toolkit supports, with g++ and clang, warnings as errors: a program may
# include any of them first and only, at any of these standards.
#
#   headers.sh INCLUDE-DIR HEADER-LIST
# INCLUDE-DIR holds qvg/...; HEADER-LIST names the installed headers, one a line.
set -euo pipefail
include=$1 list=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
flags="-Wall -Wextra -pedantic -Werror -fsyntax-only -I$include"
# clang 14 knows C++23 as c++2b.
compilers=(
  "gcc c99 c11 c17"
  "clang c99 c11 c17"
  "g++ c++11 c++14 c++17 c++20 c++23"
  "clang++ c++11 c++14 c++17 c++20 c++2b"
)
jobs=()
while read -r header; do
  [[ -n $header ]] || continue
  for line in "${compilers[@]}"; do
    read -r compiler standards <<<"$line"
    suffix=c
    [[ $compiler == *++ ]] && suffix=cpp
    source="$work/$(echo "$header" | tr / _).$suffix"
    echo "#include <$header>" >"$source"
    for standard in $standards; do
      jobs+=("$compiler -std=$standard $flags $source")
    done
  done
done <"$list"
(( ${#jobs[@]} > 0 )) || { echo "FAIL: no headers listed" >&2; exit 1; }
# Each failing compile prints its command and diagnostics; any failure fails.
printf '%s\n' "${jobs[@]}" |
  xargs -P 4 -I{} sh -c '{} 2>"$0/out.$$" || { echo "FAIL: {}"; cat "$0/out.$$"; exit 255; }; rm -f "$0/out.$$"' "$work" >&2 ||
  exit 1
echo "${#jobs[@]} compiles: every header alone in C99, C11, C17 and C++11 to C++23, g++ and clang"

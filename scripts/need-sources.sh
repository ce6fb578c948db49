#!/usr/bin/env bash
# Makes Debian's source packages reachable for apt-get source: a deb-src
# entry for each deb entry of the system's sources (the same mirrors, suites
# and keys), in a file of its own, then an update. Does nothing when apt
# already has deb-src lines. Root through sudo, as need-packages.sh does.
set -euo pipefail
if grep -rqsE '^(deb-src |Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then exit 0; fi
entries=$(
  { [[ -f /etc/apt/sources.list ]] && sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list; } || true
  for f in /etc/apt/sources.list.d/*.list; do if [[ -f $f ]]; then sed -n 's/^deb \(.*\)/deb-src \1/p' "$f"; fi; done
)
deb822=$(for f in /etc/apt/sources.list.d/*.sources; do
  if [[ -f $f ]]; then awk 'BEGIN{RS=""; ORS="\n\n"} /(^|\n)Types:[^\n]*deb([ \n]|$)/ && !/Enabled: *no/ {sub(/Types:[^\n]*/, "Types: deb-src"); print}' "$f"; fi
done)
[[ -n $entries || -n $deb822 ]] || { echo "no Debian package sources to take deb-src lines from" >&2; exit 1; }
as_root=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null && sudo -n true 2>/dev/null ||
    { echo "apt needs deb-src lines (Debian's source packages); add them as root, then run again" >&2; exit 1; }
  as_root=(sudo)
fi
echo "Adding deb-src lines for Debian's source packages (/etc/apt/sources.list.d/qvg-deb-src.*)"
[[ -z $entries ]] || printf '%s\n' "$entries" | "${as_root[@]}" tee /etc/apt/sources.list.d/qvg-deb-src.list >/dev/null
[[ -z $deb822 ]] || printf '%s\n' "$deb822" | "${as_root[@]}" tee /etc/apt/sources.list.d/qvg-deb-src.sources >/dev/null
"${as_root[@]}" apt-get -o DPkg::Lock::Timeout=900 update -qq

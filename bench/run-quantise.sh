#!/usr/bin/env bash
# qvg's true-colour paths beside ImageMagick's convert: a 320 x 200 picture to
# a block of 255 colours, one palette for three such pictures, a 1024 x 768
# sheet to sprites. Both sides quantise without dithering; the colour error
# (RMSE of the result against the picture, 0..1, from ImageMagick's compare)
# is printed beside the times. Pinned to two cores, as a user's machine is
# rarely idle. With BEFORE=<another bench build> its qvg runs in the same
# rounds, for a before and after in one run.
# Usage: bench/run-quantise.sh <bench build directory>
set -euo pipefail
build=$(cd "${1:-build-bench}" && pwd)
qvg="$build/bin/qvg"
before=${BEFORE:+$(cd "$BEFORE" && pwd)/bin/qvg}
convert=/usr/bin/convert  # Debian's imagemagick, whatever else PATH holds
compare=/usr/bin/compare
work=$(mktemp -d "${TMPDIR:-/tmp}/quantise-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
# The first two processors this shell may run on.
cpus() {
  local allowed part
  allowed=$(taskset -pc $$ | sed "s/.*: //")
  for part in ${allowed//,/ }; do
    if [[ $part == *-* ]]; then seq "${part%-*}" "${part#*-}"; else echo "$part"; fi
  done
}
pin="taskset -c $(cpus | head -n 2 | paste -sd,)"

echo "qvg quantisation: preparing pictures in $work"
for seed in 1 2 3; do "$convert" -seed "$seed" -size 320x200 plasma:fractal "p$seed.png"; done
"$convert" -seed 4 -size 1024x768 plasma:fractal sheet.png

# Each case: qvg (and the earlier qvg) and convert, one run of each in turn,
# round after round, so that a busy machine's changes of load fall on all alike.
ROUNDS=${ROUNDS:-21}
declare -A times
timed() {
  local name=$1 ours=$2 peer=$3 round who start
  local -A command=([qvg]="$qvg $ours" [convert]="$convert $peer")
  [[ -n $before ]] && command[before]="$before $ours"
  for who in "${!command[@]}"; do $pin ${command[$who]} >/dev/null; done  # warm the caches
  for ((round = 0; round < ROUNDS; ++round)); do
    for who in "${!command[@]}"; do
      start=$EPOCHREALTIME
      $pin ${command[$who]} >/dev/null
      times[$name-$who]+="$(awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { print b - a }') "
    done
  done
}
median() { tr ' ' '\n' <<<"${times[$1-$2]}" | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
rmse() { { "$compare" -metric RMSE "$1" "$2" null: 2>&1 || true; } | sed 's/.*(\(.*\))/\1/'; }
# qvg's block and palette as a PNG, to compare with the picture.
shown() { "$1" show "$2.BLK" --palette "$2.PAL" -o "$3" >/dev/null; }
# The error of a shared palette: each picture mapped to it, the worst of the three.
palerror() {  # qvg, palette
  local worst=0 e
  for seed in 1 2 3; do
    "$1" block "p$seed.png" "m$seed" --palette "$2" >/dev/null
    shown "$1" "m$seed" "m$seed.png"
    e=$(rmse "p$seed.png" "m$seed.png")
    worst=$(awk -v a="$worst" -v b="$e" 'BEGIN { print (b > a ? b : a) }')
  done
  echo "$worst"
}

echo "qvg quantisation: timing ($ROUNDS rounds, interleaved)"
timed block "block p1.png out" "p1.png +dither -colors 255 PNG8:im.png"
timed palette "palette out.PAL p1.png p2.png p3.png" "p1.png p2.png p3.png +append +dither -colors 255 -unique-colors im-pal.png"
timed sheet "sprites sheet.png out.spr --cell 64x64" "sheet.png +dither -colors 255 PNG8:im-sheet.png"

echo "qvg quantisation: colour error"
declare -A error
for who in qvg before; do
  prog=$qvg
  [[ $who == before ]] && { [[ -n $before ]] || continue; prog=$before; }
  "$prog" block p1.png "b-$who" >/dev/null
  shown "$prog" "b-$who" "b-$who.png"
  error[block-$who]=$(rmse p1.png "b-$who.png")
  "$prog" palette "pal-$who.PAL" p1.png p2.png p3.png >/dev/null
  error[palette-$who]=$(palerror "$prog" "pal-$who.PAL")
done
"$convert" p1.png +dither -colors 255 PNG8:im.png
error[block-convert]=$(rmse p1.png im.png)
worst=0
for seed in 1 2 3; do
  "$convert" "p$seed.png" +dither -remap im-pal.png "im$seed.png"
  e=$(rmse "p$seed.png" "im$seed.png")
  worst=$(awk -v a="$worst" -v b="$e" 'BEGIN { print (b > a ? b : a) }')
done
error[palette-convert]=$worst

ms() { awk -v s="$1" 'BEGIN { printf "%7.1f ms", s * 1000 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%5.2f", a / b }'; }
row() {  # label, case, error key
  local label=$1 name=$2 key=$3
  local q c
  q=$(median "$name" qvg) c=$(median "$name" convert)
  printf '%-34s qvg %s  convert %s  ratio %s (target <= 1.0)' "$label" "$(ms "$q")" "$(ms "$c")" "$(ratio "$q" "$c")"
  [[ -n $before ]] && printf '  before %s ratio %s' "$(ms "$(median "$name" before)")" "$(ratio "$(median "$name" before)" "$c")"
  [[ -n $key ]] && printf '  error qvg %s convert %s%s' "${error[$key-qvg]}" "${error[$key-convert]}" \
    "${before:+ before ${error[$key-before]:-}}"
  echo
}
echo
echo "qvg quantisation beside ImageMagick (medians, two cores)"
row "320 x 200 picture to a block" block block
row "one palette for three pictures" palette palette
row "1024 x 768 sheet to sprites" sheet ""

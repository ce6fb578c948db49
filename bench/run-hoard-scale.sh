#!/usr/bin/env bash
# HOARD with many small members beside tar and ar, in the same run: adding a
# folder of 700-byte files named in lower case ('+src/*.*', which HOARD
# upper-cases and then finds without regard to case), listing, extracting
# every member into an empty folder ('**.*') and removing every member
# ('-?*.*'). Prints the time per member in microseconds at each count, the
# ratios HOARD / peer, and HOARD's peak memory (maximum resident set size).
# Each figure is the best of several runs (9 up to 1,000 members, 3 below
# 100,000, 1 from there); ar commands that run past the time limit
# (HOARD_SCALE_LIMIT seconds, 300 by default) are shown as "> limit".
# Usage: bench/run-hoard-scale.sh <bench build directory> [member counts...]
set -euo pipefail
build=$(cd "${1:-build-bench}" && pwd)
shift || true
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(1000 10000 100000)
hoard="$build/bin/HOARD"
limit=${HOARD_SCALE_LIMIT:-300}  # seconds a peer command may take
work=$(mktemp -d "${TMPDIR:-/tmp}/hoard-scale-XXXXXX")
trap 'rm -rf "$work"' EXIT

declare -A us kib  # per work and tool: microseconds per member, peak KiB

# measure KEY COUNT PREPARE COMMAND...: the best wall time of the runs in
# microseconds per member (PREPARE, a shell command, runs before each, untimed).
measure() {
  local key=$1 count=$2 prepare=$3
  shift 3
  local runs=3 best="" t0 t1 status
  [ "$count" -le 1000 ] && runs=9
  [ "$count" -ge 100000 ] && runs=1
  for ((r = 0; r < runs; r++)); do
    bash -c "$prepare"
    t0=$EPOCHREALTIME
    status=0
    timeout "$limit" /usr/bin/time -f %M -o "$work/mem" "$@" >/dev/null 2>"$work/err" || status=$?
    t1=$EPOCHREALTIME
    if [ "$status" -eq 124 ]; then
      us[$key]="> $(awk -v s="$limit" -v n="$count" 'BEGIN { printf "%.0f", s * 1e6 / n }')"
      return
    fi
    if [ "$status" -gt 3 ]; then
      echo "failed ($status): $*" >&2
      head -5 "$work/err" >&2
      exit 1
    fi
    local t
    t=$(awk -v a="${t0/,/.}" -v b="${t1/,/.}" -v n="$count" 'BEGIN { printf "%.2f", (b - a) * 1e6 / n }')
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
    kib[$key]=$(tail -1 "$work/mem")
  done
  us[$key]=$best
}

for n in "${counts[@]}"; do
  echo "HOARD scale: $n members of 700 bytes in $work" >&2
  w="$work/$n"
  mkdir -p "$w/src"
  head -c $((n * 700)) /dev/urandom >"$w/pool"
  (cd "$w/src" && split -b 700 -a 7 -d --additional-suffix=.dat ../pool f)
  rm "$w/pool"
  (cd "$w/src" && ls) >"$w/names"
  cd "$w"

  measure "add hoard $n" "$n" "rm -f $w/g.lib" "$hoard" g.lib '+src/*.*'
  measure "add tar $n" "$n" "rm -f $w/t.tar" tar cf t.tar src
  measure "add ar $n" "$n" "rm -f $w/a.a" sh -c "cd src && exec ar qS ../a.a @../names"
  arfinished=1
  [[ ${us[add ar $n]} == ">"* ]] && arfinished=0

  measure "list hoard $n" "$n" ":" "$hoard" g.lib
  measure "list tar $n" "$n" ":" tar tf t.tar
  [ $arfinished = 1 ] && measure "list ar $n" "$n" ":" ar t a.a

  measure "extract hoard $n" "$n" "rm -rf $w/out && mkdir $w/out" sh -c "cd out && exec $hoard ../g.lib '**.*'"
  measure "extract tar $n" "$n" "rm -rf $w/out && mkdir $w/out" tar xf t.tar -C out
  [ $arfinished = 1 ] && measure "extract ar $n" "$n" "rm -rf $w/out && mkdir $w/out" sh -c "cd out && exec ar x ../a.a"
  rm -rf "$w/out"

  measure "remove hoard $n" "$n" "cp $w/g.lib $w/r.lib" "$hoard" r.lib '-?*.*'
  # tar's delete paths: the members by a wildcard, or by the folder's name.
  measure "remove tarwild $n" "$n" "cp $w/t.tar $w/r.tar" tar --delete -f r.tar --wildcards 'src/*'
  measure "remove tardir $n" "$n" "cp $w/t.tar $w/r.tar" tar --delete -f r.tar src
  [ $arfinished = 1 ] && measure "remove ar $n" "$n" "cp $w/a.a $w/r.a" sh -c "cd src && exec ar d ../r.a @../names"
  cd "$work"
  rm -rf "$w"
done

# The faster of tar's two delete paths, by its figure at the largest count.
last=${counts[-1]}
tardelete=tarwild
awk -v a="${us[remove tardir $last]}" -v b="${us[remove tarwild $last]}" 'BEGIN { exit !(a < b) }' && tardelete=tardir

cell() { printf '%s' "${us[$1]:--}"; }  # - : not run (the archive was not made in time)
series() {  # work tool: the figures at every count
  local out="" n
  for n in "${counts[@]}"; do out+="${out:+ / }$(cell "$1 $2 $n")"; done
  printf '%s' "$out"
}
ratios() {  # work peer: HOARD / peer at every count
  local out="" n a b
  for n in "${counts[@]}"; do
    a=${us[$1 hoard $n]}
    b=${us[$1 $2 $n]:-}
    if [ -z "$b" ]; then out+="${out:+ / }-"
    elif [[ $b == ">"* ]]; then out+="${out:+ / }< $(awk -v a="$a" -v b="${b#> }" 'BEGIN { printf "%.2f", a / b }')"
    else out+="${out:+ / }$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", a / b }')"; fi
  done
  printf '%s' "$out"
}
growth() {  # work: HOARD's per-member figure at the last count over the first
  awk -v a="${us[$1 hoard ${counts[-1]}]}" -v b="${us[$1 hoard ${counts[0]}]}" 'BEGIN { printf "%.2f", a / b }'
}

echo
echo "Microseconds per member at $(printf '%s / ' "${counts[@]}" | sed 's# / $##') members (best of runs)"
printf '| %-22s | %-22s | %-32s | %-26s |\n' work HOARD tar ar
printf '|%s|%s|%s|%s|\n' "------------------------" "------------------------" "----------------------------------" "----------------------------"
printf '| %-22s | %-22s | %-32s | %-26s |\n' "add '+src/*.*'" "$(series add hoard)" "cf $(series add tar)" "qS $(series add ar)"
printf '| %-22s | %-22s | %-32s | %-26s |\n' "list" "$(series list hoard)" "tf $(series list tar)" "t $(series list ar)"
printf '| %-22s | %-22s | %-32s | %-26s |\n' "extract '**.*'" "$(series extract hoard)" "xf $(series extract tar)" "x $(series extract ar)"
printf '| %-22s | %-22s | %-32s | %-26s |\n' "remove all '-?*.*'" "$(series remove hoard)" \
  "--delete $(series remove "$tardelete")" "d $(series remove ar)"
echo
echo "tar's delete paths: --wildcards 'src/*' $(series remove tarwild); the folder's name $(series remove tardir)"
echo
echo "Ratios HOARD / peer (targets: add <= 1.0 ar qS, <= 3 tar cf; extract <= 2 tar xf; remove <= 2 tar --delete)"
echo "  add      / tar cf      $(ratios add tar)"
echo "  add      / ar qS       $(ratios add ar)"
echo "  list     / tar tf      $(ratios list tar)"
echo "  extract  / tar xf      $(ratios extract tar)"
echo "  remove   / tar --delete ($([ $tardelete = tardir ] && echo "by the folder's name" || echo "--wildcards")) $(ratios remove "$tardelete")"
echo
echo "HOARD per member at ${counts[-1]} over ${counts[0]} members (flat: target <= 2):"
echo "  add $(growth add)   list $(growth list)   extract $(growth extract)   remove $(growth remove)"
echo
echo "HOARD peak memory in KiB at $(printf '%s / ' "${counts[@]}" | sed 's# / $##') members (target <= 65536 at 100,000)"
for work in add list extract remove; do
  out=""
  for n in "${counts[@]}"; do out+="${out:+ / }${kib[$work hoard $n]:-?}"; done
  printf '  %-8s %s\n' "$work" "$out"
done

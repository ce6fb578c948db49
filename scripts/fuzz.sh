#!/usr/bin/env bash
# Runs every libFuzzer target of a sanitizer build for a given time, a few at a
# time, each from a copy of its seed corpus, and prints per target the inputs
# executed, the edges reached (cov), the features (ft) and the outcome.
# Usage: scripts/fuzz.sh <bin directory> [seconds per target] [targets at once] [work directory]
# A finding is kept as <work directory>/<target>/crash-* (or leak-, timeout-,
# oom-); the run then exits with status 1.
set -euo pipefail
bin=$(realpath "${1:?usage: scripts/fuzz.sh <bin directory> [seconds] [parallel] [work directory]}")
seconds=${2:-60}
parallel=${3:-3}
work=${4:-$(mktemp -d /tmp/qvg-fuzz.XXXXXX)}
seeds=$(cd "$(dirname "$0")/.." && pwd)/tests/fuzz
mkdir -p "$work"

targets=()
for exe in "$bin"/*_fuzz; do
    [[ -x $exe ]] && targets+=("$(basename "$exe")")
done
(( ${#targets[@]} )) || { echo "fuzz.sh: no *_fuzz programs in $bin" >&2; exit 2; }

runone() {
    local name=$1 dir=$work/$1
    mkdir -p "$dir/corpus"
    cp -n "$seeds/${name%_fuzz}"/* "$dir/corpus/" 2>/dev/null || true
    local status=0
    "$bin/$name" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 -print_final_stats=1 \
        -artifact_prefix="$dir/" "$dir/corpus" >"$dir/log" 2>&1 || status=$?
    echo "$status" >"$dir/status"
}
export -f runone
export bin seconds work seeds

echo "fuzzing ${#targets[@]} targets for $seconds s each, $parallel at a time, in $work"
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'runone {}'

printf '%-20s %12s %8s %8s %8s  %s\n' target execs cov ft corpus outcome
found=0
for name in "${targets[@]}"; do
    dir=$work/$name
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -1)
    last=$(grep -E '^#[0-9]+' "$dir/log" | tail -1)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    corpus=$(ls "$dir/corpus" | wc -l)
    artifacts=$(ls "$dir" | grep -E '^(crash|leak|timeout|oom|slow-unit)-' || true)
    if [[ $(cat "$dir/status") == 0 && -z $artifacts ]]; then
        outcome=ok
    else
        outcome="FOUND (status $(cat "$dir/status")): ${artifacts:-see $dir/log}"
        found=1
    fi
    printf '%-20s %12s %8s %8s %8s  %s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$corpus" "$outcome"
done
exit $found

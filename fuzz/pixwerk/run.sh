#!/usr/bin/env bash
# Runs every image decoder fuzz target for a while, at most four at a time.
#   fuzz/pixwerk/run.sh <build dir> [seconds per target, default 300] [work dir]
set -euo pipefail
build=${1:?build dir}
seconds=${2:-300}
work=${3:-$(mktemp -d)}
mkdir -p "$work"
"$build/fuzz/pixwerk_fuzz_seeds" "$work/seeds"
formats=(bmp tga pcx gif png tiff jpeg jp2)
run_one() {
    local f=$1
    mkdir -p "$work/corpus/$f" "$work/crashes/$f"
    "$build/fuzz/fuzz_pixwerk_$f" -max_total_time="$seconds" -max_len=65536 -timeout=20 \
        -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$work/crashes/$f/" \
        "$work/corpus/$f" "$work/seeds/$f" >"$work/$f.log" 2>&1 || true
    local execs
    execs=$(grep -m1 'stat::number_of_executed_units' "$work/$f.log" | awk '{print $2}')
    echo "$f: ${execs:-?} executions, $(ls "$work/crashes/$f" | wc -l) findings"
}
running=0
for f in "${formats[@]}"; do
    run_one "$f" &
    running=$((running + 1))
    if [ "$running" -ge 4 ]; then
        wait -n
        running=$((running - 1))
    fi
done
wait
echo "logs, corpora and findings in $work"

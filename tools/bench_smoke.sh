#!/usr/bin/env bash
# Runs every benchmark program of a build once on its smallest cases, so
# that a benchmark that no longer runs is noticed: the first listed case of
# each benchmark (sizes are registered smallest first), each for as short a
# time as the benchmark allows. No time is judged here; the speed goals are
# read by hand from full runs. Fails when a program exits with an error, or
# when a case reports an error (a failed check of its own, or an input it
# could not make).
#
#   bash tools/bench_smoke.sh [build folder, default build]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
bench_dir=$build/bench
if [ ! -d "$bench_dir" ]; then
    echo "bench_smoke: no benchmarks in $bench_dir (configure with NUVEX_BUILD_BENCH=ON)" >&2
    exit 1
fi

# The benchmarks render with llvmpipe on the calling thread, as the tests do.
export LP_NUM_THREADS=${LP_NUM_THREADS:-0}
export MESA_SHADER_CACHE_DISABLE=${MESA_SHADER_CACHE_DISABLE:-true}
export NUVEX_DISPLAY=${NUVEX_DISPLAY:-headless}
# Each row once, as briefly as it can run (bench/support/run_length.h).
export NUVEX_BENCH_SMOKE=1

# Reads benchmark names, one a line, and prints a filter that matches the
# first of each benchmark: a name's key is the name without its size
# arguments (path parts that are a number, or name:number).
first_cases_filter() {
    awk -F/ '
        {
            key = ""
            for (i = 1; i <= NF; ++i)
                if ($i !~ /^([A-Za-z_]+:)?-?[0-9.]+$/) key = key "/" $i
            if (!(key in seen)) {
                seen[key] = 1
                name = $0
                gsub(/[][\\.^$*+?(){}|]/, "\\\\&", name)
                printf "%s%s", (n++ ? "|" : ""), name
            }
        }' | sed 's/^/^(/; s/$/)$/'
}

failed=()
for program in "$bench_dir"/*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    name=$(basename "$program")
    if ! names=$("$program" --benchmark_list_tests=true 2>/dev/null); then
        echo "bench_smoke: $name cannot list its benchmarks" >&2
        failed+=("$name")
        continue
    fi
    filter=$(printf '%s\n' "$names" | grep -v '^$' | first_cases_filter)
    echo "== $name ($(printf '%s\n' "$names" | grep -vc '^$') benchmarks, the first of each run)"
    start=$SECONDS
    log=$(mktemp)
    "$program" --benchmark_filter="$filter" --benchmark_min_time=0.001 --benchmark_repetitions=1 \
        --benchmark_enable_random_interleaving=false >"$log" 2>&1
    status=$?
    cat "$log"
    if [ $status -ne 0 ]; then
        echo "bench_smoke: $name exited with status $status" >&2
        failed+=("$name")
    elif grep -q 'ERROR OCCURRED' "$log"; then
        echo "bench_smoke: $name reported an error" >&2
        failed+=("$name")
    fi
    rm -f "$log"
    echo "== $name took $((SECONDS - start)) s"
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "bench_smoke: failed: ${failed[*]}" >&2
    exit 1
fi
echo "bench_smoke: every benchmark ran"

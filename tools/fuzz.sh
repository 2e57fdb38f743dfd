#!/usr/bin/env bash
# Builds every fuzz target with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (which stops at its first finding) in
# build-fuzz/ and runs each one for a short while over its seed corpus,
# eight at a time. Inputs
# the runs find go to build-fuzz/fuzz/found/<target>/, never into the seed
# corpus in the source tree; an input that fails a target is kept as
# build-fuzz/fuzz/crashes/<target>-* and fails the script.
#   bash tools/fuzz.sh            every target, FUZZ_SECONDS (default 10) each
#   FUZZ_SECONDS=3600 bash tools/fuzz.sh millfeatures_nc_program
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-10}
build=build-fuzz
launcher=()
if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNUVEX_FUZZ=ON -DNUVEX_BUILD_TESTS=OFF -DNUVEX_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzzers

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export MESA_SHADER_CACHE_DISABLE=true
out=$build/fuzz
mkdir -p "$out/crashes"

run_one() {
    local target=$1 corpus=$2 seconds=$3 out=$4
    local found=$out/found/${target%_fuzzer}
    mkdir -p "$found"
    if "$out/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
        -artifact_prefix="$out/crashes/${target%_fuzzer}-" "$found" "$corpus" \
        >"$out/${target%_fuzzer}.log" 2>&1; then
        printf '%s: %s\n' "${target%_fuzzer}" "$(grep -Eo 'Done [0-9]+ runs in [0-9]+ second' "$out/${target%_fuzzer}.log" | tail -n 1)"
    else
        printf '%s: FAILED, see %s\n' "${target%_fuzzer}" "$out/${target%_fuzzer}.log"
        tail -n 40 "$out/${target%_fuzzer}.log"
        return 1
    fi
}
export -f run_one

filter=${1:-}
status=0
grep -v '^$' "$out/targets.txt" | while read -r target corpus; do
    if [ -z "$filter" ] || [ "${target%_fuzzer}" = "$filter" ]; then
        printf '%s\0%s\0' "$target" "$corpus"
    fi
done | xargs -0 -n 2 -P "$(nproc)" bash -c 'run_one "$0" "$1" '"$seconds"' '"$out" || status=$?
if [ "$status" -ne 0 ]; then
    echo "fuzzing found a failing input"
    exit 1
fi
echo "every fuzz target ran ${seconds} s without a failure"

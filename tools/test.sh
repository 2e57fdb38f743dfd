#!/usr/bin/env bash
# Installs what is missing, then, each phase timed:
#   1. builds the default configuration in build/ as tools/run.sh configures
#      it: the program folder and every benchmark;
#   2. builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
#      in build-check/;
#   3. runs every fuzz target for a few seconds (tools/fuzz.sh;
#      NUVEX_SKIP_FUZZ=1 leaves that out);
#   4. runs every benchmark once on its smallest cases (tools/bench_smoke.sh;
#      no time is judged);
#   5. runs every test, the built program's among them started from the
#      default build's program folder, and judges each by its own result
#      (tools/run_tests.sh).
# At the end (also when a phase fails) it prints how long each phase took.
set -euo pipefail
cd "$(dirname "$0")/.."

phase_names=()
phase_seconds=()
phase_start=$SECONDS
current=""
begin_phase() {
    current=$1
    phase_start=$SECONDS
    echo "==== $current"
}
end_phase() {
    phase_names+=("$current")
    phase_seconds+=($((SECONDS - phase_start)))
    echo "==== $current took $((SECONDS - phase_start)) s"
    current=""
}
print_phases() {
    local status=$?
    [ -n "$current" ] && end_phase
    echo "==== phases"
    for i in "${!phase_names[@]}"; do
        printf '  %-16s %4d min %02d s\n' "${phase_names[$i]}" $((phase_seconds[i] / 60)) $((phase_seconds[i] % 60))
    done
    printf '  %-16s %4d min %02d s\n' "all" $((SECONDS / 60)) $((SECONDS % 60))
    return $status
}
trap print_phases EXIT

jobs=$(nproc)

begin_phase "set-up"
bash tools/deps.sh
end_phase

begin_phase "default build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs" --target program benchmarks
end_phase

begin_phase "test build"
cmake -S . -B build-check -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUVEX_SANITIZE=ON \
    -DNUVEX_BUILD_TESTS=ON -DNUVEX_BUILD_BENCH=OFF
cmake --build build-check -j "$jobs"
end_phase

# The fuzz targets, built with clang, each run briefly beyond its seed corpus
# (the seed corpora themselves replay as tests below).
if [ "${NUVEX_SKIP_FUZZ:-0}" != 1 ]; then
    begin_phase "fuzzing"
    bash tools/fuzz.sh
    end_phase
fi

begin_phase "benchmarks"
bash tools/bench_smoke.sh build
end_phase

begin_phase "tests"
# The leak checker follows the thread-local blocks of loaded modules through
# this toolchain's hook on their allocation; after the add-ins and the GL
# driver were loaded and unloaded, its scan at exit read a stale slot and
# crashed ("Tracer caught signal 11", "DTLS ... at 0x2807"), every time for
# two started-program tests. Without the hook the scan still covers every
# thread's stack and static thread-local block and every heap block.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The built program's test starts nuvex from the program folder that
# tools/run.sh starts it from.
export NUVEX_PROGRAM_FOLDER=$PWD/build/bin
# The parts of the machine a test may find missing
# (platform/base/tests/machine_parts.h) that this run requires: a test
# that finds one of them missing fails, naming it, instead of skipping.
# The set-up installs OpenGL (Mesa's drivers), Xvfb, openbox, the X test
# extension and a decimal-comma locale. A second user and a file system of
# a test's own are the sandbox's to give: the tests switch to the user
# "nobody" and mount in a mount namespace of their own, which root may do
# where the sandbox leaves it those rights (not root, the tests need no
# second user, and cannot mount).
required="opengl xvfb openbox xtest decimal-comma-locale"
if [ "$(id -u)" -ne 0 ] || setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
    required="$required ordinary-user"
else
    echo "the tests cannot switch to a second user here: the rows that need one skip"
fi
if unshare --mount true 2>/dev/null; then
    required="$required mount"
else
    echo "the tests cannot mount a file system here: the test of a full file system skips"
fi
export NUVEX_TEST_REQUIRES=$required
echo "the tests require: $NUVEX_TEST_REQUIRES"
# Each test is judged by its own result; one whose every assertion passed
# and whose process only the leak checker's scan crashed runs once more
# without the scan (tools/run_tests.sh, tools/judge_tests.sh).
bash tools/run_tests.sh build-check -j "$jobs"
end_phase

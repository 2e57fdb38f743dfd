#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-check/, runs every fuzz target for a
# few seconds (tools/fuzz.sh; NUVEX_SKIP_FUZZ=1 leaves that out), and runs
# every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh
jobs=$(nproc)
cmake -S . -B build-check -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNUVEX_SANITIZE=ON -DNUVEX_BUILD_BENCH=OFF
cmake --build build-check -j "$jobs"
# The fuzz targets, built with clang, each run briefly beyond its seed corpus
# (the seed corpora themselves replay as tests below).
if [ "${NUVEX_SKIP_FUZZ:-0}" != 1 ]; then
    bash tools/fuzz.sh
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The shader cache writes from a thread of its own; alive at exit it can
# crash LeakSanitizer's scan of the threads, so the tests run without it.
export MESA_SHADER_CACHE_DISABLE=${MESA_SHADER_CACHE_DISABLE:-true}
log=build-check/ctest.log
if ctest --test-dir build-check --output-on-failure -j "$jobs" 2>&1 | tee "$log"; then
    exit 0
fi
# The leak checker's own scan of the finished process crashes on this
# toolchain now and then, and for one test of repeated program starts under
# ctest every time ("Tracer caught signal 11" inside the scanner, after the
# test has passed). A test whose run passed and that failed only through that
# crash runs once more without the leak scan; every other failure stands.
others=$(awk '
    /^ *Start +[0-9]+:/ || /^ *[0-9]+\/[0-9]+ Test +#/ { current = "" }
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / && !/ Passed / {
        current = $0; sub(/^.*Test +#[0-9]+: /, "", current); sub(/ .*$/, "", current)
        failed[current] = 1; next
    }
    current != "" && /\[  PASSED  \]/ { passed[current] = 1 }
    current != "" && /LeakSanitizer has encountered a fatal error/ { scan[current] = 1 }
    END { for (t in failed) if (!(passed[t] && scan[t])) print t }
' "$log")
if [ -n "$others" ]; then
    exit 1
fi
echo "Only the leak checker's scan crashed; running those tests again without it."
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" ctest --test-dir build-check --rerun-failed --output-on-failure -j "$jobs"

#!/usr/bin/env bash
# Runs every test of a build and judges each by its own result
# (tools/judge_tests.sh): CTest's JUnit report and the result each test
# writes to <build>/test-results/gtest/ (GoogleTest's, or one of the same
# form from a test script or a fuzz corpus replay). A test whose every
# assertion passed and whose process only the leak checker's own crash
# failed runs once more without the leak scan, and must then pass; every
# other failure, every test that left no result of at least one case, and
# every skip the run does not allow, fails the run.
# tools/test.sh runs it; the environment (sanitizer options, the parts of
# the machine the run requires in NUVEX_TEST_REQUIRES) comes from there.
#
# usage: run_tests.sh BUILD_DIR [ctest options, e.g. -j 4 or -R pattern]
set -uo pipefail
build=$(cd "${1:?usage: run_tests.sh BUILD_DIR [ctest options]}" && pwd) || exit 2
shift
here=$(cd "$(dirname "$0")" && pwd)
results=$build/test-results
rm -rf "$results"
mkdir -p "$results/gtest"
export NUVEX_TEST_RESULTS=$results

# The output of a failed test is kept whole in the report (CTest keeps the
# first 300 KB by default; the leak checker's report comes last).
ctest --test-dir "$build" --output-on-failure --output-junit "$results/ctest.xml" \
    --test-output-size-failed 16000000 "$@" 2>&1 | tee "$results/ctest.log"
echo "==== each test by its own result"
bash "$here/judge_tests.sh" "$results/ctest.xml" "$results/gtest" "$results/rerun.txt"
verdict=$?
if [ $verdict -ne 3 ]; then
    exit $((verdict == 0 ? 0 : 1))
fi

# Only the leak checker's scan crashed (inside the scanner, after the test
# passed): those tests run once more without it, and must pass outright.
echo "==== the tests whose leak scan crashed, once more without it"
while IFS= read -r name; do
    rm -f "$results/gtest/$(sed 's/[^A-Za-z0-9._-]/_/g' <<<"$name").xml"
done <"$results/rerun.txt"
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" ctest --test-dir "$build" --rerun-failed --output-on-failure \
    --output-junit "$results/rerun.xml" --test-output-size-failed 16000000 "$@" 2>&1 | tee "$results/rerun.log"
echo "==== each test run again by its own result"
bash "$here/judge_tests.sh" "$results/rerun.xml" "$results/gtest"

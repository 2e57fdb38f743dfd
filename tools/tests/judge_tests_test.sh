#!/usr/bin/env bash
# Proves that tools/judge_tests.sh fails a run for every kind of failed
# test, a test that did not run among them, and runs again only a test
# whose every assertion passed and whose process failed through the leak
# checker's own crash. Each case writes a CTest JUnit report and the
# results of its tests, as recorded from real runs (and as the test scripts
# write theirs, test_result.sh), into a temporary folder and judges them.
# Each row is a case of its result (test_result.sh).
#
# usage: judge_tests_test.sh REPO_ROOT
set -u
root=$(cd "${1:?usage: judge_tests_test.sh REPO_ROOT}" && pwd) || exit 2
source "$root/tools/tests/test_result.sh"
judge=$root/tools/judge_tests.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# The first fault of the case being checked.
fault=""
fail() { echo "FAIL: $*"; failures=$((failures + 1)); fault=${fault:-$*}; }

# What GoogleTest printed, as CTest's report holds it.
header='Running main() from ./googletest/src/gtest_main.cc
Note: Google Test filter = Planted.Test
[==========] Running 1 test from 1 test suite.
[----------] Global test environment set-up.
[----------] 1 test from Planted
[ RUN      ] Planted.Test'
passed_output="$header
[       OK ] Planted.Test (3 ms)
[----------] Global test environment tear-down
[==========] 1 test from 1 test suite ran. (3 ms total)
[  PASSED  ] 1 test."
failed_output="$header
planted_test.cpp:12: Failure
Expected equality of these values:
  written
    Which is: 1
  2
[  FAILED  ] Planted.Test (3 ms)
[==========] 1 test from 1 test suite ran. (3 ms total)
[  PASSED  ] 0 tests.
[  FAILED  ] 1 test, listed below:
[  FAILED  ] Planted.Test"
skipped_output="$header
platform/display/sdl/tests/desktop_session.h:163: Skipped
[without xvfb] Xvfb is not installed
[  SKIPPED ] Planted.Test (0 ms)"
scan_crash='==4711==ERROR: LeakSanitizer: tracer caught signal 11
Tracer caught signal 11: addr=0x2807 pc=0x7f2d5b3c1e3e sp=0x7f2d4f1ffcf0
==4711==LeakSanitizer has encountered a fatal error.
==4711==HINT: For debugging, try setting environment variable LSAN_OPTIONS=verbosity=1:log_threads=1
==4711==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)'
leak_found='=================================================================
==4712==ERROR: LeakSanitizer: detected memory leaks

Direct leak of 40 byte(s) in 1 object(s) allocated from:
    #0 0x7f9a0dcb9628 in operator new[](unsigned long)
SUMMARY: AddressSanitizer: 40 byte(s) leaked in 1 allocation(s).'
use_after_free='==4713==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010'

# GoogleTest's own result of one test.
gtest_result() { # name failures result [inner element]
    cat <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="1" failures="$2" disabled="0" errors="0" time="0.003" timestamp="2026-01-01T00:00:00.000" name="AllTests">
  <testsuite name="Planted" tests="1" failures="$2" disabled="0" skipped="0" errors="0" time="0.003" timestamp="2026-01-01T00:00:00.000">
EOF
    printf '    <testcase name="Test" file="planted_test.cpp" line="10" status="run" result="%s" time="0.003" classname="Planted"' "$3"
    if [ -n "${4:-}" ]; then
        printf '>\n%s\n    </testcase>\n' "$4"
    else
        printf ' />\n'
    fi
    printf '  </testsuite>\n</testsuites>\n'
}
passed_xml() { gtest_result "$1" 0 completed; }
failed_xml() {
    gtest_result "$1" 1 completed '      <failure message="planted_test.cpp:12&#x0A;Expected equality of these values:&#x0A;  written&#x0A;    Which is: 1&#x0A;  2" type=""><![CDATA[planted_test.cpp:12
Expected equality of these values:
  written
    Which is: 1
  2]]></failure>'
}
skipped_xml() { # name part
    gtest_result "$1" 0 skipped "      <skipped message=\"desktop_session.h:163&#x0A;${2:+[without $2] }the part is missing\"><![CDATA[desktop_session.h:163
${2:+[without $2] }the part is missing]]></skipped>"
}
# What GoogleTest writes when its filter leaves no test to run.
no_case_xml() {
    cat <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="0" failures="0" disabled="0" errors="0" time="0" timestamp="2026-01-01T00:00:00.000" name="AllTests">
</testsuites>
EOF
}
# A listed test GoogleTest did not run (a disabled one).
not_run_xml() {
    cat <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="1" failures="0" disabled="1" errors="0" time="0" timestamp="2026-01-01T00:00:00.000" name="AllTests">
  <testsuite name="Planted" tests="1" failures="0" disabled="1" skipped="0" errors="0" time="0" timestamp="2026-01-01T00:00:00.000">
    <testcase name="Test" file="planted_test.cpp" line="10" status="notrun" result="suppressed" time="0" classname="Planted" />
  </testsuite>
</testsuites>
EOF
}
# A test script's result (test_result.sh) of two cases, the second failed
# when given a reason.
script_xml() { # file [failure]
    (
        NUVEX_TEST_RESULTS=$(dirname "$1") NUVEX_TEST_RESULT_FILE=$(basename "$1") \
            source "$root/tools/tests/test_result.sh"
        record_case "the first row"
        record_case "the second row" "${2:-}"
        write_result layering
    )
}

# Text as XML escapes it.
escaped() { sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g' <<<"$1"; }

# One test of CTest's JUnit report: name, status (run, fail, notrun, or
# skip: not run, as CTest reports a test whose output matched the skip
# pattern) and output, escaped as CTest escapes it.
junit_case() {
    local output name status=$2
    output=$(escaped "$3")
    name=$(escaped "$1")
    [ "$status" = skip ] && status=notrun
    printf '\t<testcase name="%s" classname="%s" time="0.2" status="%s">\n' "$name" "$name" "$status"
    [ "$2" = fail ] && printf '\t\t<failure message=""/>\n'
    [ "$2" = skip ] && printf '\t\t<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>\n'
    printf '\t\t<system-out>%s\n</system-out>\n\t</testcase>\n' "$output"
}

# Writes one case's report: every argument is "name|status|output|result",
# result one of passed, failed, skipped:<part>, nocase, notrun, script,
# scriptfailed, none.
write_case() {
    local dir=$1 entry name status output xml
    shift
    mkdir -p "$dir/gtest"
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="nuvex" tests="%d" failures="0" disabled="0" skipped="0" hostname="" time="1" timestamp="2026-01-01T00:00:00">\n' $#
        for entry in "$@"; do
            IFS='|' read -r name status output xml <<<"$entry"
            junit_case "$name" "$status" "$(printf '%b' "$output")"
        done
        printf '</testsuite>\n'
    } >"$dir/ctest.xml"
    for entry in "$@"; do
        IFS='|' read -r name status output xml <<<"$entry"
        local file=$dir/gtest/$(sed 's/[^A-Za-z0-9._-]/_/g' <<<"$name").xml
        case $xml in
            passed) passed_xml "$name" >"$file" ;;
            failed) failed_xml "$name" >"$file" ;;
            skipped:*) skipped_xml "$name" "${xml#skipped:}" >"$file" ;;
            nocase) no_case_xml >"$file" ;;
            notrun) not_run_xml >"$file" ;;
            script) script_xml "$file" ;;
            scriptfailed) script_xml "$file" "the planted include was not caught" ;;
            none) ;;
        esac
    done
}

esc() { printf '%s' "$1" | sed 's/\\/\\\\/g' | awk '{ printf "%s\\n", $0 }'; }
P=$(esc "$passed_output")
F=$(esc "$failed_output")
S=$(esc "$skipped_output")
C=$(esc "$scan_crash")
L=$(esc "$leak_found")
U=$(esc "$use_after_free")

# name @ required parts @ exit code @ what the report must say (or "") @ rerun list @ tests (";"-separated entries)
cases=(
    "a failed assertion whose process the leak checker's crash ended@-@1@FAILED   Planted.Test: an assertion failed: planted_test.cpp:12 / Expected equality@@Planted.Test|fail|$F$C|failed"
    "a passed test whose process the leak checker's crash ended@-@3@LEAKSCAN Planted.Test@Planted.Test@Planted.Test|fail|$P$C|passed"
    "a passed test whose leak scan found a leak@-@1@a sanitizer reported a fault: LeakSanitizer: detected memory leaks@@Planted.Test|fail|$P$L|passed"
    "a passed test with a memory fault besides the scan's crash@-@1@a sanitizer reported a fault: AddressSanitizer: heap-use-after-free@@Planted.Test|fail|$P$U$C|passed"
    "a test that crashed before its result@-@1@it ended before it recorded a result@@Planted.Test|fail|$header\\nSegmentation fault|none"
    "a passed test whose process failed otherwise@-@1@the process failed (see its output)@@Planted.Test|fail|$P|passed"
    "a failed test beside one the scan's crash ended@-@1@FAILED   Broken.Test: an assertion failed@@Planted.Test|fail|$P$C|passed;Broken.Test|fail|$F|failed"
    "a test CTest did not run@-@1@FAILED   Planted.Test: not run (notrun)@@Planted.Test|notrun||none"
    "a skip for want of a part the run requires@xvfb openbox@1@skipped for want of xvfb, which this run requires@@Planted.Test|skip|$S|skipped:xvfb"
    "a skip for want of a part the run does not require@openbox@0@SKIPPED  Planted.Test: desktop_session.h:163 / [without xvfb] the part is missing@@Planted.Test|skip|$S|skipped:xvfb"
    "a skip that names no part@-@1@skipped without naming a part of the machine it lacks@@Planted.Test|skip|$S|skipped:"
    "a skip CTest saw that GoogleTest did not record@-@1@CTest took it for skipped, and its result records no skip@@Planted.Test|skip|$S|passed"
    "a skip whose process left no result@-@1@FAILED   Planted.Test: it left no result@@Planted.Test|skip|$S|none"
    "a skip CTest did not see@-@1@skipped without naming a part of the machine it lacks@@Planted.Test|run|$P|skipped:"
    "a test whose exit code passed a recorded failure@-@1@passed by its exit code, yet its result holds a failure@@Planted.Test|run|$P|failed"
    "passed tests, one parameterised and one no GoogleTest test@-@0@3 tests: 0 failed@@Planted.Test|run|$P|passed;Habits/Habits.Double/openbox|run|$P|passed;layering|run|every planted include was caught|script"
    "a case that ended its process with exit code 0 before its assertions@-@1@FAILED   Planted.Test: it left no result@@Planted.Test|run|$header|none"
    "a main that lists its tests and returns 0 without running them@-@1@FAILED   Planted.Test: it left no result@@Planted.Test|run||none"
    "a filter that leaves no test to run@-@1@FAILED   Planted.Test: its result records no case@@Planted.Test|run|Note: Google Test filter = Planted.Test-*\\n[==========] Running 0 tests from 0 test suites.\\n[==========] 0 tests from 0 test suites ran. (0 ms total)\\n[  PASSED  ] 0 tests.|nocase"
    "a listed test that did not run@-@1@FAILED   Planted.Test: its case Test did not run to its end@@Planted.Test|run|$P|notrun"
    "a skip naming what is no part of the machine@openbox@1@skipped for want of \"coffee\", which is no part of the machine@@Planted.Test|skip|$S|skipped:coffee"
    "a skip the run allows beside one naming no part@-@1@skipped without naming a part of the machine it lacks@@Planted.Test|skip|$S|skipped:xvfb;Other.Test|skip|$S|skipped:"
    "a test script that left no result@-@1@FAILED   layering: it left no result@@layering|run|every planted include was caught|none"
    "a test script whose result records a failed case@-@1@FAILED   layering: passed by its exit code, yet its result holds a failure: the planted include was not caught@@layering|run|every planted include was caught|scriptfailed"
    "a scan's crash in a parameterised test@-@3@LEAKSCAN Habits/Habits.Double/openbox@Habits/Habits.Double/openbox@Habits/Habits.Double/openbox|fail|$P$C|passed"
    "a failure of a test named with its parameter's value@-@1@FAILED   Desktops/Habits.Maximise/bare  # GetParam() = 1-byte object <00>: an assertion failed@@Desktops/Habits.Maximise/bare  # GetParam() = 1-byte object <00>|fail|$F$C|failed"
)
for c in "${cases[@]}"; do
    IFS='@' read -r name parts code expect rerun tests <<<"$c"
    fault=""
    dir=$(mktemp -d -p "$work")
    IFS=';' read -r -a entries <<<"$tests"
    write_case "$dir" "${entries[@]}"
    [ "$parts" = - ] && parts=""
    out=$(NUVEX_TEST_REQUIRES=$parts bash "$judge" "$dir/ctest.xml" "$dir/gtest" "$dir/rerun.txt" 2>&1)
    status=$?
    listed=$(cat "$dir/rerun.txt" 2>/dev/null)
    if [ "$status" != "$code" ]; then
        fail "$name: answered $status, not $code: $out"
    elif [ -n "$expect" ] && ! grep -qF -- "$expect" <<<"$out"; then
        fail "$name: the report does not say \"$expect\": $out"
    elif [ "$listed" != "$rerun" ]; then
        fail "$name: listed \"$listed\" to run again, not \"$rerun\""
    fi
    record_case "$name" "$fault"
done

# A report that is missing or lists no test is no pass.
fault=""
out=$(bash "$judge" "$work/none.xml" "$work" 2>&1)
[ $? -eq 2 ] || fail "a missing report: $out"
record_case "a missing report" "$fault"
fault=""
printf '<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="nuvex" tests="0">\n</testsuite>\n' >"$work/empty.xml"
out=$(bash "$judge" "$work/empty.xml" "$work" 2>&1)
[ $? -eq 2 ] || fail "a report of no test: $out"
record_case "a report of no test" "$fault"

write_result judge_tests
[ $failures -eq 0 ] && echo "every recorded run was judged as it should be"
exit $((failures > 0))

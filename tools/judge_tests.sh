#!/usr/bin/env bash
# Judges a test run test by test, from what each test recorded itself:
# CTest's JUnit report (JUNIT: every test, whether CTest saw it pass, and
# its output) and, for the GoogleTest tests, the XML result each test's
# process wrote (GTEST_FOLDER/<test name>.xml, the name with every
# character outside letters, digits, ".", "_" and "-" written "_"; the
# tests' environment names that file when NUVEX_TEST_RESULTS is set, see
# nuvex_add_test in cmake/NuvexTargets.cmake).
#
# A test passes when CTest saw it pass and, where it has a GoogleTest
# result, that result holds no failure and no skip. A skip (which CTest
# reports as not run, its output matching the skip pattern GoogleTest's
# test discovery gives every test) passes only
# where its message names a part of the machine the test could not find
# ("[without xvfb]", see platform/base/tests/machine_parts.h) that this
# run does not require (NUVEX_TEST_REQUIRES, the parts the set-up
# provides): such skips are listed. A skip that names no part, or a part
# the run requires, is a failure.
#
# A test CTest saw fail whose GoogleTest result shows every assertion
# passed and that holds no other sanitizer report than the leak checker's
# own crash ("LeakSanitizer has encountered a fatal error", a fault of the
# scanner after the test ended) may run again without the leak scan: when
# every failure is of that kind, their names go to RERUN_LIST, one a line,
# and the answer is 3. Any other failure (a failed assertion, a crash
# before GoogleTest recorded its result, a timeout, a leak found, a test
# not run) fails the run.
#
# Prints one line for each test that did not simply pass, then a summary.
# usage: judge_tests.sh JUNIT GTEST_FOLDER [RERUN_LIST]
# Answers 0 when every test passed, 1 when one failed, 2 when the report
# cannot be read, 3 as above.
set -u
junit=${1:?usage: judge_tests.sh JUNIT GTEST_FOLDER [RERUN_LIST]}
folder=${2:?usage: judge_tests.sh JUNIT GTEST_FOLDER [RERUN_LIST]}
rerun=${3:-/dev/null}
if [ ! -s "$junit" ]; then
    echo "no test report at $junit: the tests did not run"
    exit 2
fi

awk -v folder="$folder" -v rerunList="$rerun" -v required="${NUVEX_TEST_REQUIRES:-}" '
function attribute(line, name,    rest) {
    if (!match(line, " " name "=\"[^\"]*\"")) return ""
    rest = substr(line, RSTART + length(name) + 3, RLENGTH - length(name) - 4)
    return rest
}
function unescape(text) {
    gsub(/&#x0A;/, " / ", text)
    gsub(/&#x0D;/, "", text)
    gsub(/&lt;/, "<", text)
    gsub(/&gt;/, ">", text)
    gsub(/&quot;/, "\"", text)
    gsub(/&apos;/, "\047", text)
    gsub(/&amp;/, "\\&", text)
    return text
}
function shorten(text) { return length(text) > 300 ? substr(text, 1, 297) "..." : text }
function fileOf(name) {
    gsub(/[^A-Za-z0-9._-]/, "_", name)
    return folder "/" name ".xml"
}
# Reads the GoogleTest result of a test into result[]: "found", "tests",
# "failures" (failures and errors), "incomplete" (a test not completed),
# "failure" (the first failure message), "skip" (the first skip message).
function readResult(path,    line, value) {
    delete result
    result["found"] = 0
    while ((getline line < path) > 0) {
        result["found"] = 1
        if (line ~ /<testsuites /) {
            result["tests"] = attribute(line, "tests") + 0
            result["failures"] = attribute(line, "failures") + attribute(line, "errors")
        } else if (line ~ /<testcase /) {
            value = attribute(line, "result")
            if (attribute(line, "status") != "run" || (value != "completed" && value != "skipped"))
                result["incomplete"] = 1
        } else if (line ~ /<failure /) {
            if (!("failure" in result)) result["failure"] = unescape(attribute(line, "message"))
            result["failed"] = 1
        } else if (line ~ /<skipped /) {
            if (!("skip" in result)) result["skip"] = unescape(attribute(line, "message"))
        }
    }
    close(path)
}
# The part of the machine a skip message names ("" when none).
function partOf(message,    part) {
    if (!match(message, /\[without [a-z0-9-]+\]/)) return ""
    return substr(message, RSTART + 9, RLENGTH - 10)
}
function isRequired(part,    n, i, parts) {
    n = split(required, parts, /[ ,]+/)
    for (i = 1; i <= n; ++i) if (parts[i] == part) return 1
    return 0
}
function report(kind, name, why) {
    printf "%-8s %s: %s\n", kind, name, why
}
function judge(    path, part, why) {
    ++tests
    path = fileOf(name)
    readResult(path)
    if (status == "run" || (status == "notrun" && skippedByCTest)) {
        if (result["found"] && (result["failures"] > 0 || result["failed"])) {
            report("FAILED", name, "passed by its exit code, yet its result holds a failure: " shorten(result["failure"]))
            ++failed
        } else if (result["found"] && ("skip" in result)) {
            part = partOf(result["skip"])
            if (part == "") {
                report("FAILED", name, "skipped without naming a part of the machine it lacks: " shorten(result["skip"]))
                ++failed
            } else if (isRequired(part)) {
                report("FAILED", name, "skipped for want of " part ", which this run requires: " shorten(result["skip"]))
                ++failed
            } else {
                report("SKIPPED", name, shorten(result["skip"]))
                ++skipped
            }
        } else if (status == "notrun") {
            report("FAILED", name, "CTest took it for skipped, and its GoogleTest result records no skip (" path ")")
            ++failed
        }
        return
    }
    if (status != "fail") {
        report("FAILED", name, "not run (" status ")")
        ++failed
        return
    }
    if (!result["found"]) {
        why = "it ended before GoogleTest recorded a result (no " path ": a crash, a timeout, or no GoogleTest test)"
    } else if (result["failures"] > 0 || result["failed"]) {
        why = "an assertion failed: " shorten(result["failure"])
    } else if (result["tests"] < 1 || result["incomplete"]) {
        why = "GoogleTest ran no test to its end"
    } else if ("skip" in result) {
        why = "skipped, and its process failed: " shorten(result["skip"])
    } else if (otherReport) {
        why = "every assertion passed, and a sanitizer reported a fault: " otherReport
    } else if (!leakCrash) {
        why = "every assertion passed, and the process failed (see its output)"
    } else {
        report("LEAKSCAN", name, "every assertion passed; only the leak checker'"'"'s scan crashed")
        rerunNames[++reruns] = name
        return
    }
    report("FAILED", name, why)
    ++failed
}
BEGIN { tests = 0; failed = 0; skipped = 0; reruns = 0; inCase = 0 }
/<testcase / {
    name = unescape(attribute($0, "name"))
    status = attribute($0, "status")
    leakCrash = 0
    otherReport = ""
    skippedByCTest = 0
    inOutput = 0
    inCase = 1
    if ($0 ~ /\/>[ \t]*$/) { judge(); inCase = 0 }
    next
}
inCase && !inOutput && /<skipped/ { skippedByCTest = 1 }
inCase && /<system-out>/ { inOutput = 1 }
inCase && /LeakSanitizer has encountered a fatal error/ { leakCrash = 1 }
inCase && otherReport == "" && /ERROR: (AddressSanitizer|LeakSanitizer: detected|ThreadSanitizer|MemorySanitizer)|runtime error: / {
    otherReport = $0
    sub(/^.*(ERROR: |runtime error: )/, "", otherReport)
    otherReport = shorten(unescape(otherReport))
}
inCase && /<\/testcase>/ { judge(); inCase = 0 }
END {
    if (tests == 0) {
        print "the test report lists no test"
        exit 2
    }
    if (failed == 0 && reruns > 0) {
        for (i = 1; i <= reruns; ++i) print rerunNames[i] > rerunList
        close(rerunList)
    }
    printf "%d tests: %d failed, %d skipped (allowed), %d to run again without the leak scan\n", tests, failed, skipped, (failed == 0 ? reruns : 0)
    if (failed > 0) exit 1
    if (reruns > 0) exit 3
    exit 0
}
' "$junit"

#!/usr/bin/env bash
# Judges a test run test by test, from what each test recorded itself:
# CTest's JUnit report (JUNIT: every test, whether CTest saw it pass, and
# its output) and the result each test's process wrote
# (RESULT_FOLDER/<test name>.xml, the name with every character outside
# letters, digits, ".", "_" and "-" written "_"). A GoogleTest test writes
# GoogleTest's XML result; a test that is no GoogleTest program (a script,
# a fuzz target's corpus replay) writes one of the same form, a case for
# each thing it checked. The tests write it when NUVEX_TEST_RESULTS names
# the folder (nuvex_add_test and nuvex_add_recorded_test in
# cmake/NuvexTargets.cmake).
#
# A test passes only when CTest saw it pass and its result shows that it
# ran at least one case to its end and that every case passed, or skipped
# as allowed: a test without a result (a case that ended the process, a
# main that ran no test), a result of no case (a filter that matches
# nothing), a case not run to its end, or a recorded failure fails the run,
# whatever the exit code. A skip (which CTest reports as not run, its
# output matching the skip pattern GoogleTest's test discovery gives every
# test) passes only where its message names a part of the machine the test
# could not find ("[without xvfb]": one of those NameOf lists in
# platform/base/tests/machine_parts.h) that this run does not require
# (NUVEX_TEST_REQUIRES, the parts the set-up provides): such skips are
# listed. A skip that names no part, a name that is no part of the machine,
# or a part the run requires, is a failure.
#
# A test CTest saw fail whose result shows every case passed and that
# holds no other sanitizer report than the leak checker's own crash
# ("LeakSanitizer has encountered a fatal error", a fault of the scanner
# after the test ended) may run again without the leak scan: when every
# failure is of that kind, their names go to RERUN_LIST, one a line, and
# the answer is 3. Any other failure (a failed assertion, a crash before
# the result was written, a timeout, a leak found, a test not run) fails
# the run.
#
# Prints one line for each test that did not simply pass, then a summary.
# usage: judge_tests.sh JUNIT RESULT_FOLDER [RERUN_LIST]
# Answers 0 when every test passed, 1 when one failed, 2 when the report
# or the list of the machine's parts cannot be read, 3 as above.
set -u
junit=${1:?usage: judge_tests.sh JUNIT RESULT_FOLDER [RERUN_LIST]}
folder=${2:?usage: judge_tests.sh JUNIT RESULT_FOLDER [RERUN_LIST]}
rerun=${3:-/dev/null}
if [ ! -s "$junit" ]; then
    echo "no test report at $junit: the tests did not run"
    exit 2
fi
# The names of the machine's parts, as NameOf gives them.
partsHeader=$(cd "$(dirname "$0")/.." && pwd)/platform/base/tests/machine_parts.h
machineParts=$(awk '/NameOf\(MachinePart part\)/ { inside = 1 } inside && /^}/ { exit }
    inside && match($0, /return "[a-z0-9-]+";/) { print substr($0, RSTART + 8, RLENGTH - 10) }' "$partsHeader" 2>/dev/null |
    tr '\n' ' ' | sed 's/ $//')
if [ -z "$machineParts" ]; then
    echo "the parts of the machine cannot be read from $partsHeader"
    exit 2
fi

awk -v folder="$folder" -v rerunList="$rerun" -v required="${NUVEX_TEST_REQUIRES:-}" -v machineParts="$machineParts" '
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
# Reads the result of a test into result[]: "found", "cases" (the cases
# it records), "incomplete" (a case not run to its end: its name),
# "failed" and "failure" (the first failure message), "skips" (cases
# skipped as the run allows) and "skip" (the first such message), "badSkip"
# (why the first skip the run does not allow fails).
function readResult(path,    line, value, part, message, why) {
    delete result
    result["found"] = 0
    result["cases"] = 0
    result["skips"] = 0
    while ((getline line < path) > 0) {
        result["found"] = 1
        if (line ~ /<testsuites /) {
            if (attribute(line, "failures") + attribute(line, "errors") > 0) result["failed"] = 1
        } else if (line ~ /<testcase /) {
            ++result["cases"]
            value = attribute(line, "result")
            if (attribute(line, "status") != "run" || (value != "completed" && value != "skipped"))
                if (!("incomplete" in result)) result["incomplete"] = unescape(attribute(line, "name"))
        } else if (line ~ /<failure /) {
            if (!("failure" in result)) result["failure"] = unescape(attribute(line, "message"))
            result["failed"] = 1
        } else if (line ~ /<skipped /) {
            message = unescape(attribute(line, "message"))
            part = partOf(message)
            if (part == "")
                why = "skipped without naming a part of the machine it lacks: " shorten(message)
            else if (!isMachinePart(part))
                why = "skipped for want of \"" part "\", which is no part of the machine (platform/base/tests/machine_parts.h names them: " machineParts "): " shorten(message)
            else if (isRequired(part))
                why = "skipped for want of " part ", which this run requires: " shorten(message)
            else
                why = ""
            if (why != "") {
                if (!("badSkip" in result)) result["badSkip"] = why
            } else {
                ++result["skips"]
                if (!("skip" in result)) result["skip"] = message
            }
        }
    }
    close(path)
}
# The part of the machine a skip message names ("" when none).
function partOf(message,    part) {
    if (!match(message, /\[without [a-z0-9-]+\]/)) return ""
    return substr(message, RSTART + 9, RLENGTH - 10)
}
function inList(list, name,    n, i, names) {
    n = split(list, names, /[ ,]+/)
    for (i = 1; i <= n; ++i) if (names[i] != "" && names[i] == name) return 1
    return 0
}
function isRequired(part) { return inList(required, part) }
function isMachinePart(part) { return inList(machineParts, part) }
function report(kind, name, why) {
    printf "%-8s %s: %s\n", kind, name, why
}
# Why a test whose process CTest saw pass (or skip) fails by its result;
# "" when the result shows every case passed or skipped as allowed.
function resultFault(path) {
    if (!result["found"])
        return "it left no result (no " path "): it ended before it recorded one, by an exit in the middle of a case, a main that ran no test, or a crash"
    if (result["failed"])
        return "passed by its exit code, yet its result holds a failure: " shorten(result["failure"])
    if (result["cases"] < 1)
        return "its result records no case: it ran nothing (" path ")"
    if ("incomplete" in result)
        return "its case " result["incomplete"] " did not run to its end (" path ")"
    if ("badSkip" in result)
        return result["badSkip"]
    return ""
}
function judge(    path, why) {
    ++tests
    path = fileOf(name)
    readResult(path)
    if (status == "run" || (status == "notrun" && skippedByCTest)) {
        why = resultFault(path)
        if (why != "") {
            report("FAILED", name, why)
            ++failed
        } else if (result["skips"] > 0) {
            report("SKIPPED", name, shorten(result["skip"]))
            ++skipped
        } else if (status == "notrun") {
            report("FAILED", name, "CTest took it for skipped, and its result records no skip (" path ")")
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
        why = "it ended before it recorded a result (no " path ": a crash, a timeout, or a main that ran no test)"
    } else if (result["failed"]) {
        why = "an assertion failed: " shorten(result["failure"])
    } else if (result["cases"] < 1 || ("incomplete" in result)) {
        why = "it ran no case to its end"
    } else if (result["skips"] > 0 || ("badSkip" in result)) {
        why = "skipped, and its process failed: " shorten("skip" in result ? result["skip"] : result["badSkip"])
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

# Sourced by the test scripts (no GoogleTest programs) so that each leaves a
# result that tools/judge_tests.sh can require, as a GoogleTest test does:
# the cases the script checked, each passed or failed with its message, in
# the form of GoogleTest's XML result. The file is NUVEX_TEST_RESULT_FILE
# (set for each such test, see nuvex_add_recorded_test in
# cmake/NuvexTargets.cmake) in the run's results folder, NUVEX_TEST_RESULTS;
# nothing is written without both. The name is taken out of the environment
# as the script starts, so that the scripts it runs (the checks its cases
# prove) never write over its result.
#
#   record_case NAME [FAILURE]   a case checked: passed, or failed saying why
#   write_result SUITE           the result of every case recorded, written
#                                last, once the script checked them all: a
#                                script that stops before leaves no result

recorded_cases=()
recorded_result=""
if [ -n "${NUVEX_TEST_RESULTS:-}" ] && [ -n "${NUVEX_TEST_RESULT_FILE:-}" ]; then
    recorded_result=$NUVEX_TEST_RESULTS/$NUVEX_TEST_RESULT_FILE
fi
unset NUVEX_TEST_RESULT_FILE

record_case() {
    recorded_cases+=("$1"$'\x1f'"${2:-}")
}

# Text as XML writes it in an attribute.
result_escaped() {
    sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g' <<<"$1" | awk 'NR > 1 { printf "&#x0A;" } { printf "%s", $0 }'
}

write_result() {
    local suite=$1 entry name failure failures=0 file=$recorded_result
    [ -n "$file" ] || return 0
    for entry in "${recorded_cases[@]}"; do
        [ -n "${entry#*$'\x1f'}" ] && failures=$((failures + 1))
    done
    {
        printf '<?xml version="1.0" encoding="UTF-8"?>\n'
        printf '<testsuites tests="%d" failures="%d" disabled="0" errors="0" name="AllTests">\n' \
            ${#recorded_cases[@]} $failures
        printf '  <testsuite name="%s" tests="%d" failures="%d" disabled="0" skipped="0" errors="0">\n' \
            "$(result_escaped "$suite")" ${#recorded_cases[@]} $failures
        for entry in "${recorded_cases[@]}"; do
            name=$(result_escaped "${entry%%$'\x1f'*}")
            failure=${entry#*$'\x1f'}
            printf '    <testcase name="%s" status="run" result="completed" classname="%s"' "$name" \
                "$(result_escaped "$suite")"
            if [ -n "$failure" ]; then
                printf '>\n      <failure message="%s" type=""/>\n    </testcase>\n' "$(result_escaped "$failure")"
            else
                printf ' />\n'
            fi
        done
        printf '  </testsuite>\n</testsuites>\n'
    } >"$file.part" && mv -f "$file.part" "$file"
}

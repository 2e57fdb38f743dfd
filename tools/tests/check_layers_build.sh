#!/usr/bin/env bash
# Proves that the build itself refuses an include of a module that the
# including file's module may not use: each case takes the compile command
# the build gives a real source file of one folder (from the build's
# compile_commands.json), compiles a planted file with it instead, and
# expects the compiler to fail for want of the planted header, or (for the
# includes that are allowed) to pass. An include the include roots cannot
# refuse (an absolute path) is compiled with that command and the headers
# the compiler opened are judged, as the build judges those of every
# compile (check_opened_headers.sh), as if the planted file stood where the
# real one does. The planted files live in a temporary folder; nothing is
# planted in the source tree. Each row is a case of its result
# (test_result.sh).
#
# usage: check_layers_build.sh REPO_ROOT BUILD_DIR
set -u
root=$(cd "${1:?usage: check_layers_build.sh REPO_ROOT BUILD_DIR}" && pwd) || exit 2
source "$root/tools/tests/test_result.sh"
build=$(cd "${2:?usage: check_layers_build.sh REPO_ROOT BUILD_DIR}" && pwd) || exit 2
database=$build/compile_commands.json
[ -f "$database" ] || { echo "no $database: configure the build first"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
# The first fault of the case being checked.
fault=""
fail() { echo "FAIL: $*"; failures=$((failures + 1)); fault=${fault:-$*}; }

# The folder and the command that compile the first source file whose path
# (from the repository root) matches the pattern, as "folder<TAB>command"
# with the JSON escapes undone; nothing when none does.
command_for() {
    awk -v root="$root/" -v pattern="$1" '
    /^  "directory": / { directory = $0; sub(/^  "directory": "/, "", directory); sub(/",?$/, "", directory) }
    /^  "command": /   { command = $0; sub(/^  "command": "/, "", command); sub(/",?$/, "", command) }
    /^  "file": / {
        file = $0; sub(/^  "file": "/, "", file); sub(/",?$/, "", file)
        if (index(file, root) == 1 && substr(file, length(root) + 1) ~ pattern) {
            gsub(/\\"/, "\"", command); gsub(/\\\\/, "\\", command)
            print directory "\t" command
            exit
        }
    }' "$database"
}

# Compiles `text` (printf %b: "\n" starts a new line; @ROOT@ stands for
# the repository root) as a source file of the folder that `pattern` picks,
# with that file's command; prints the compiler's report and answers its
# status. With `judged`, the headers the compiler opened are then judged as
# those of the real file.
compile_as() {
    local pattern=$1 text=$2 judged=${3:-} found directory command planted file
    found=$(command_for "$pattern")
    if [ -z "$found" ]; then
        echo "the build compiles no source file matching $pattern"
        return 2
    fi
    directory=${found%%$'\t'*}
    command=${found#*$'\t'}
    file=$(sed -E 's/^.* -c ([^ ]+)$/\1/' <<<"$command")
    planted=$work/planted.cpp
    printf '%b\n' "${text//@ROOT@/$root}" >"$planted"
    # The same command, for the planted file and without an object file.
    command=$(sed -E 's/ -o [^ ]+ / /; s/ -c [^ ]+$//' <<<"$command")
    if [ -z "$judged" ]; then
        (cd "$directory" && eval "$command -fsyntax-only $planted" 2>&1)
        return
    fi
    (cd "$directory" && eval "$command -fsyntax-only -MD -MT planted -MF $work/planted.d $planted" 2>&1) || return 3
    (cd "$directory" && bash "$root/tools/tests/check_opened_headers.sh" --judge "$root" "$build" "$file" "$work/planted.d" 2>&1)
}

# name | files the build takes the command of | planted text | the header the compiler must miss
refused=(
    "upward include|^objectmodel/[^/]+\.cpp$|#include \"host/document/host_document.h\"|host/document/host_document.h"
    "upward include within the platform library|^platform/gdi/[^/]+\.cpp$|#include <platform/framework/ui.h>|platform/framework/ui.h"
    "the window system using a display back-end|^platform/user/[^/]+\.cpp$|#include \"platform/display/sdl/sdl_display.h\"|platform/display/sdl/sdl_display.h"
    "sideways include between add-ins|^addins/milling/features/[^/]+\.cpp$|#include \"addins/entities/line_entity.h\"|addins/entities/line_entity.h"
    "sideways include between host modules|^host/menulook/[^/]+\.cpp$|#include \"host/document/host_document.h\"|host/document/host_document.h"
    "bare name of include/|^platform/gdi/[^/]+\.cpp$|#include \"ihost.h\"|ihost.h"
    "module the postprocessor may not use|^postproc/[^/]+\.cpp$|#include \"objectmodel/real.h\"|objectmodel/real.h"
    "tests using more than their module|^addins/milling/geometry/tests/[^/]+\.cpp$|#include \"postproc/postprocessor.h\"|postproc/postprocessor.h"
    "fuzz target using more than its module|^objectmodel/fuzz/[^/]+\.cpp$|#include \"host/shell/application/connection_point.h\"|host/shell/application/connection_point.h"
    "module including test support|^addins/milling/core/[a-z_]+/[^/]+\.cpp$|#include \"platform/display/tests/reference_picture.h\"|platform/display/tests/reference_picture.h"
    "module including its own tests|^host/document/[^/]+\.cpp$|#include \"host/document/tests/document_test_support.h\"|host/document/tests/document_test_support.h"
    "module including a tool|^host/document/[^/]+\.cpp$|#include \"tools/rescomp/script.h\"|tools/rescomp/script.h"
    "include through a macro|^objectmodel/[^/]+\.cpp$|#define PLANTED_HEADER \"host/document/host_document.h\"\n#include PLANTED_HEADER|host/document/host_document.h"
    "include continued on the next line|^objectmodel/[^/]+\.cpp$|#include \\\\\n\"host/document/host_document.h\"|host/document/host_document.h"
    "include_next|^postproc/[^/]+\.cpp$|#include_next <objectmodel/real.h>|objectmodel/real.h"
)
for c in "${refused[@]}"; do
    IFS='|' read -r name pattern text missing <<<"$c"
    fault=""
    out=$(compile_as "$pattern" "$text")
    status=$?
    if [ $status -eq 0 ]; then
        fail "$name: the build compiled it"
    elif ! grep -qF "$missing: No such file or directory" <<<"$out"; then
        fail "$name: the compiler did not fail for want of $missing: $out"
    fi
    record_case "$name" "$fault"
done

# name | files the build takes the command of | planted text
allowed=(
    "a module's own header|^host/document/[^/]+\.cpp$|#include \"host/document/host_document.h\""
    "the entity interfaces where drawing is not allowed|^addins/milling/features/[^/]+\.cpp$|#include \"ientity.h\""
    "a display back-end using the window system|^platform/display/[^/]+\.cpp$|#include \"platform/user/winuser.h\""
    "tests using their module's test doubles and the test support|^host/shell/tests/[^/]+\.cpp$|#include \"host/document/tests/document_test_support.h\"\n#include \"platform/controls/tests/dialog_driver.h\""
    "a tests row using what its row names|^addins/milling/core/tests/[^/]+\.cpp$|#include \"host/shell/application/connection_point.h\""
)
for c in "${allowed[@]}"; do
    IFS='|' read -r name pattern text <<<"$c"
    fault=""
    if ! out=$(compile_as "$pattern" "$text"); then
        fail "$name: refused: $out"
    fi
    record_case "$name" "$fault"
done

# Includes that the include roots cannot refuse: the compiler finds them,
# and the check of the headers it opened refuses them.
# name | files the build takes the command of | planted text | what the refusal names
opened=(
    "include by absolute path|^objectmodel/[^/]+\.cpp$|#include \"@ROOT@/host/document/host_document.h\"|host/document/host_document.h (of host/document, which objectmodel may not use)"
    "include by absolute path in angle brackets|^platform/gdi/[^/]+\.cpp$|#include <@ROOT@/platform/framework/windows/cmdui.h>|platform/framework/windows/cmdui.h (of platform/framework, which platform/gdi may not use)"
    "directive split by a comment, by absolute path|^host/menulook/[^/]+\.cpp$|#/**/include \"@ROOT@/objectmodel/tolerance.h\"|objectmodel/tolerance.h (of objectmodel, which host/menulook may not use)"
    "absolute path through a macro|^postproc/[^/]+\.cpp$|#define PLANTED \"@ROOT@/objectmodel/tolerance.h\"\n#include PLANTED|objectmodel/tolerance.h (of objectmodel, which postproc may not use)"
    "absolute path made a text by a macro|^postproc/[^/]+\.cpp$|#define PLANTED(path) #path\n#include PLANTED(@ROOT@/objectmodel/tolerance.h)|objectmodel/tolerance.h (of objectmodel, which postproc may not use)"
    "module including test support by absolute path|^host/document/[^/]+\.cpp$|#include \"@ROOT@/platform/base/tests/file_size_limit.h\"|platform/base/tests/file_size_limit.h (test code, which only tests may use)"
    "tests using more than their module by absolute path|^addins/milling/geometry/tests/[^/]+\.cpp$|#include \"@ROOT@/postproc/postprocessor.h\"|postproc/postprocessor.h (of postproc, which addins/milling/geometry may not use)"
)
for c in "${opened[@]}"; do
    IFS='|' read -r name pattern text refusal <<<"$c"
    fault=""
    out=$(compile_as "$pattern" "$text" judged)
    status=$?
    if [ $status -eq 3 ]; then
        fail "$name: the compiler did not even take it, so the case proves nothing: $out"
    elif [ $status -eq 0 ]; then
        fail "$name: the headers the compiler opened passed"
    elif ! grep -qF "the compiler opened $refusal" <<<"$out"; then
        fail "$name: the refusal does not name \"$refusal\": $out"
    fi
    record_case "$name" "$fault"
done
# name | files the build takes the command of | planted text
opened_allowed=(
    "a header of a module used, by absolute path|^addins/milling/geometry/[^/]+\.cpp$|#include \"@ROOT@/objectmodel/real.h\""
    "a system header by absolute path|^objectmodel/[^/]+\.cpp$|#include \"/usr/include/stdio.h\""
    "the test support by absolute path in a test|^host/document/tests/[^/]+\.cpp$|#include \"@ROOT@/platform/base/tests/machine_parts.h\""
)
for c in "${opened_allowed[@]}"; do
    IFS='|' read -r name pattern text <<<"$c"
    fault=""
    if ! out=$(compile_as "$pattern" "$text" judged); then
        fail "$name: refused: $out"
    fi
    record_case "$name" "$fault"
done

# The build runs those checks: every compile goes through the check of the
# headers it opened, and every target that compiles sources (and all, and
# the program folder alone) first runs the include check (layering_check),
# which reads the sources, the headers no compile opens among them.
if [ -f "$build/build.ninja" ]; then
    fault=""
    rules=$build/CMakeFiles/rules.ninja
    compile_rules=$(awk '/^rule (C|CXX)_COMPILER__/ { name = $2 } name != "" && /^  command = / { print name "\t" $0; name = "" }' "$rules")
    [ -n "$compile_rules" ] || fail "the build has no compile rules in $rules"
    while IFS=$'\t' read -r rule command; do
        grep -qF "tools/tests/check_opened_headers.sh" <<<"$command" ||
            fail "the compile rule $rule does not check the headers it opens: $command"
    done <<<"$compile_rules"
    grep -E '^build all: phony ' "$build/build.ninja" | grep -qw layering_check ||
        fail "the build's all does not run the include check (layering_check)"
    grep -E '^build program: phony ' "$build/build.ninja" | grep -qw layering_check ||
        fail "the program folder alone does not run the include check (layering_check)"
    # Each target's objects wait for what the target depends on.
    while read -r target; do
        grep -E "^build cmake_object_order_depends_target_$target: phony " "$build/build.ninja" | grep -qw layering_check ||
            fail "the target $target is built without the include check (layering_check)"
    done < <(sed -nE 's/^build cmake_object_order_depends_target_([^:]+): phony.*/\1/p' "$build/build.ninja")
    record_case "every compile and every target of the build runs the checks" "$fault"
fi

write_result layers_build
[ $failures -eq 0 ] && echo "the build refused every planted include and took every allowed one"
exit $((failures > 0))

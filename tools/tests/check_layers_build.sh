#!/usr/bin/env bash
# Proves that the build itself refuses an include of a module that the
# including file's module may not use: each case takes the compile command
# the build gives a real source file of one folder (from the build's
# compile_commands.json), compiles a planted file with it instead, and
# expects the compiler to fail for want of the planted header, or (for the
# includes that are allowed) to pass. The planted files live in a
# temporary folder; nothing is planted in the source tree.
#
# usage: check_layers_build.sh REPO_ROOT BUILD_DIR
set -u
root=$(cd "${1:?usage: check_layers_build.sh REPO_ROOT BUILD_DIR}" && pwd) || exit 2
build=$(cd "${2:?usage: check_layers_build.sh REPO_ROOT BUILD_DIR}" && pwd) || exit 2
database=$build/compile_commands.json
[ -f "$database" ] || { echo "no $database: configure the build first"; exit 2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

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

# Compiles `text` (printf %b: "\n" starts a new line) as a source file of
# the folder that `pattern` picks, with that file's command; prints the
# compiler's report and answers its status.
compile_as() {
    local pattern=$1 text=$2 found directory command planted
    found=$(command_for "$pattern")
    if [ -z "$found" ]; then
        echo "the build compiles no source file matching $pattern"
        return 2
    fi
    directory=${found%%$'\t'*}
    command=${found#*$'\t'}
    planted=$work/planted.cpp
    printf '%b\n' "$text" >"$planted"
    # The same command, for the planted file and without an object file.
    command=$(sed -E 's/ -o [^ ]+ / /; s/ -c [^ ]+$//' <<<"$command")
    (cd "$directory" && eval "$command -fsyntax-only $planted" 2>&1)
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
    out=$(compile_as "$pattern" "$text")
    status=$?
    if [ $status -eq 0 ]; then
        fail "$name: the build compiled it"
    elif ! grep -qF "$missing: No such file or directory" <<<"$out"; then
        fail "$name: the compiler did not fail for want of $missing: $out"
    fi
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
    if ! out=$(compile_as "$pattern" "$text"); then
        fail "$name: refused: $out"
    fi
done

# A relative include that climbs out of its module is found beside the
# including file, whatever the include roots: the include check refuses it
# (its planted cases are the test layering_planted; on the tree itself, the
# test layering), and the build runs that check as a step of every build.
if [ -f "$build/build.ninja" ]; then
    grep -E '^build all: phony ' "$build/build.ninja" | grep -qw layering_check ||
        fail "the build's all does not run the include check (layering_check)"
fi

[ $failures -eq 0 ] && echo "the build refused every planted include and took every allowed one"
exit $((failures > 0))

#!/usr/bin/env bash
# Proves that check_layering.sh fails for each rule of the module manifest:
# it copies the sources and the manifest into a temporary folder, checks
# that the copy passes, then plants one forbidden include (or folder, or
# manifest row) at a time and expects the check to fail naming the planted
# file. Nothing is planted in the source tree. Each row is a case of its
# result (test_result.sh).
#
# usage: check_layering_test.sh REPO_ROOT
set -u
root=$(cd "${1:?usage: check_layering_test.sh REPO_ROOT}" && pwd) || exit 2
source "$root/tools/tests/test_result.sh"
check=$root/tools/tests/check_layering.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The sources and the manifest, without build folders.
(cd "$root" && find . \( -path ./.git -o -path './build*' \) -prune -o -type f \
    \( -name '*.h' -o -name '*.hpp' -o -name '*.inl' -o -name '*.cpp' -o -name '*.c' \
       -o -path ./cmake/modules.txt -o -path ./README.md \) -print) >"$work.list"
tar -C "$root" -cf - -T "$work.list" | tar -C "$work" -xf - || { echo "cannot copy the sources"; exit 2; }
rm -f "$work.list"

failures=0
# The first fault of the case being checked.
fault=""
fail() { echo "FAIL: $*"; failures=$((failures + 1)); fault=${fault:-$*}; }

if ! out=$(bash "$check" "$work" 2>&1); then
    fail "the unchanged copy does not pass:"
    echo "$out"
    exit 1
fi
record_case "the unchanged copy passes"

# name | planted file | its text | what the report must name
cases=(
    "upward include|objectmodel/planted.cpp|#include \"host/document/host_document.h\"|objectmodel/planted.cpp:1:"
    "upward include in angle brackets|platform/gdi/planted.cpp|#include <platform/framework/ui.h>|platform/gdi/planted.cpp:1:"
    "sideways include between add-ins|addins/milling/features/planted.cpp|#include \"addins/entities/line_entity.h\"|addins/milling/features/planted.cpp:1:"
    "sideways include between host modules|host/menulook/planted.cpp|#include \"host/document/host_document.h\"|host/menulook/planted.cpp:1:"
    "relative include escaping the module|addins/milling/geometry/planted.cpp|#include \"../../entities/line_entity.h\"|addins/milling/geometry/planted.cpp:1:"
    "relative include escaping from a subfolder|host/shell/controls/planted.cpp|#include \"../../view/view_transform.h\"|host/shell/controls/planted.cpp:1:"
    "bare name found in include/|platform/gdi/planted.cpp|#include \"ihost.h\"|platform/gdi/planted.cpp:1:"
    "name found through the repository root|postproc/planted.cpp|#include \"objectmodel/real.h\"|postproc/planted.cpp:1:"
    "tests using more than their module|addins/milling/geometry/tests/planted_test.cpp|#include \"postproc/postprocessor.h\"|addins/milling/geometry/tests/planted_test.cpp:1:"
    "fuzz target using more than its module|objectmodel/fuzz/planted_fuzz.cpp|#include \"host/shell/application/connection_point.h\"|objectmodel/fuzz/planted_fuzz.cpp:1:"
    "upward include from a folder by concern|platform/framework/windows/planted.cpp|#include \"host/shell/application/connection_point.h\"|platform/framework/windows/planted.cpp:1:"
    "module including test support|addins/milling/core/planted.cpp|#include \"platform/display/tests/reference_picture.h\"|addins/milling/core/planted.cpp:1:"
    "module including a tool|host/document/planted.cpp|#include \"tools/rescomp/planted_tool.h\"|host/document/planted.cpp:1:"
    "module folder missing from the manifest|host/planted/planted.cpp|int planted;|no manifest row for host/planted"
    "source folder at the top missing from the manifest|planted/planted.h|int planted;|no manifest row for planted"
    "include through a macro|platform/gdi/planted.cpp|#define PLANTED_HEADER <platform/framework/ui.h>\nint planted;\n#include PLANTED_HEADER|platform/gdi/planted.cpp:3:"
    "header no compile opens, made a text by a macro|objectmodel/planted.h|#define PLANTED(path) #path\nint planted;\n#include PLANTED(host/document/host_document.h)|objectmodel/planted.h:3:"
    "header no compile opens, put in angle brackets by a macro|platform/gdi/planted.h|#define PLANTED( path ) < path >\n#include PLANTED ( platform/framework/ui.h )|platform/gdi/planted.h:2:"
    "include continued on the next line|objectmodel/planted.cpp|int planted;\n#include \\\\\n\"host/document/host_document.h\"|objectmodel/planted.cpp:2:"
    "directive continued after its hash|host/menulook/planted.cpp|#  \\\\\n  include \"host/document/host_document.h\"|host/menulook/planted.cpp:1:"
    "include_next|postproc/planted.cpp|#include_next <objectmodel/real.h>|postproc/planted.cpp:1:"
    "include by absolute path|objectmodel/planted.cpp|#include \"@ROOT@/host/document/host_document.h\"|objectmodel/planted.cpp:1:"
    "include by absolute path in angle brackets|platform/gdi/planted.cpp|#include <@ROOT@/platform/framework/ui.h>|platform/gdi/planted.cpp:1:"
    "directive split by a comment|objectmodel/planted.cpp|#/**/include \"host/document/host_document.h\"|objectmodel/planted.cpp:1:"
    "comments round the directive's name|host/menulook/planted.cpp|  # /* a */ include/* b */\"host/document/host_document.h\"|host/menulook/planted.cpp:1:"
)
for c in "${cases[@]}"; do
    IFS='|' read -r name file text expect <<<"$c"
    fault=""
    copy=$(mktemp -d)
    cp -a "$work/." "$copy/"
    mkdir -p "$copy/$(dirname "$file")"
    printf '%b\n' "${text//@ROOT@/$copy}" >"$copy/$file"
    # A header the tool case points at, so that the include resolves.
    mkdir -p "$copy/tools/rescomp" && printf 'int tool;\n' >"$copy/tools/rescomp/planted_tool.h"
    out=$(bash "$check" "$copy" 2>&1)
    status=$?
    if [ $status -ne 1 ]; then
        fail "$name: the check returned $status, not 1 ($out)"
    elif ! grep -qF "$expect" <<<"$out"; then
        fail "$name: the report does not name \"$expect\": $out"
    fi
    rm -rf "$copy"
    record_case "$name" "$fault"
done

# Manifest faults: a use naming no module, and a folder in two rows.
manifest_cases=(
    "a use that names no module|module planted -  platform/nowhere|platform/nowhere, which is no module"
    "a folder in two rows|module objectmodel objectmodel|objectmodel stands in two rows"
)
for c in "${manifest_cases[@]}"; do
    IFS='|' read -r name row expect <<<"$c"
    fault=""
    copy=$(mktemp -d)
    cp -a "$work/." "$copy/"
    printf '%s\n' "$row" >>"$copy/cmake/modules.txt"
    out=$(bash "$check" "$copy" 2>&1)
    status=$?
    if [ $status -ne 1 ] || ! grep -qF "$expect" <<<"$out"; then
        fail "$name: status $status, report: $out"
    fi
    rm -rf "$copy"
    record_case "$name" "$fault"
done

# Includes that are allowed stay allowed: a desktop test that drives the
# program, tests with the test support, and a module's own relative names.
allowed=(
    "desktop tests stand with the program|addins/milling/core/tests/desktop/planted_test.cpp|#include \"host/app/nuvex_app.h\""
    "a header of another folder by concern of the module|platform/framework/bars/planted.cpp|#include \"platform/framework/windows/wnd.h\""
    "tests use the test support|host/document/tests/planted_test.cpp|#include \"platform/display/sdl/tests/xserver_support.h\""
    "a module's own header by a relative name|host/shell/controls/planted.cpp|#include \"../application/connection_point.h\""
    "a header of a module used, named by a macro|addins/milling/geometry/planted.cpp|#define PLANTED_HEADER \"objectmodel/real.h\"\n#include PLANTED_HEADER"
    "a library's header named by a macro the tree does not define|platform/gdi/planted.cpp|#include FT_FREETYPE_H"
    "a header of a module used, made a text by a macro|addins/milling/geometry/planted.h|#define PLANTED(path) #path\n#include PLANTED(objectmodel/real.h)"
    "a header of a module used, by absolute path|addins/milling/geometry/planted.cpp|#include \"@ROOT@/objectmodel/real.h\""
    "a system header by absolute path|platform/gdi/planted.cpp|#include \"/usr/include/stdio.h\""
)
for c in "${allowed[@]}"; do
    IFS='|' read -r name file text <<<"$c"
    fault=""
    copy=$(mktemp -d)
    cp -a "$work/." "$copy/"
    mkdir -p "$copy/$(dirname "$file")"
    printf '%b\n' "${text//@ROOT@/$copy}" >"$copy/$file"
    if ! out=$(bash "$check" "$copy" 2>&1); then
        fail "$name: refused: $out"
    fi
    rm -rf "$copy"
    record_case "$name" "$fault"
done

# The README's layout table follows the manifest: a use dropped from a row
# of the table, a row missing from it, or a module added to the manifest
# alone each make its check fail.
readme=$root/tools/tests/check_readme_layout.sh
fault=""
if ! out=$(bash "$readme" "$work" 2>&1); then
    fail "the unchanged README does not pass: $out"
fi
record_case "the unchanged README passes" "$fault"
# name # file # sed edit
readme_cases=(
    "a use dropped from the table#README.md#/^| \`host\\/view\` /s/; host\\/shell |\$/ |/"
    "a row dropped from the table#README.md#/^| \`postproc\` |/d"
    "a module only in the manifest#cmake/modules.txt#\$a module planted - platform/base"
)
for c in "${readme_cases[@]}"; do
    IFS='#' read -r name file edit <<<"$c"
    fault=""
    copy=$(mktemp -d)
    cp -a "$work/." "$copy/"
    sed -i "$edit" "$copy/$file"
    if cmp -s "$work/$file" "$copy/$file"; then
        fail "$name: the edit changed nothing"
    elif bash "$readme" "$copy" >/dev/null 2>&1; then
        fail "$name: the README check passed"
    fi
    rm -rf "$copy"
    record_case "$name" "$fault"
done

write_result layering_planted
[ $failures -eq 0 ] && echo "every planted include was caught"
exit $((failures > 0))

#!/usr/bin/env bash
# Fails when a source file includes a header of a module that its module may
# not use, when code outside tests includes another module's test code, or
# when a folder with sources falls under no row of the module manifest
# (cmake/modules.txt, which describes its rows).
#
# Each include is resolved as the compiler would: "x.h" against the
# including file's folder first, then against the include roots (the
# repository root and include/); <x.h> against the include roots only.
# The resolved file belongs to the module whose folder holds it (the
# longest folder that matches), so "../x.h" escaping a module and a bare
# name found in include/ are judged like any other include. Includes that
# resolve to no file in the tree (system and generated headers) are not
# judged.
#
# Include lines are read as the preprocessor reads them: a line ending in a
# backslash goes on in the next one, a comment within the line counts as a
# blank ("#/**/include"), "#include_next" and "#import" count as includes,
# "#include NAME" is judged for every header that a
# "#define NAME "x.h"" (or <x.h>) anywhere in the tree names, and
# "#include NAME(x.h)" for the header a "#define NAME(p) #p" (or <p>)
# anywhere in the tree makes of its argument. A NAME that the tree never
# defines so comes from a library's own headers (FT_FREETYPE_H), which are
# not judged either; nor is an include through any other expansion (a macro
# that hands its argument to another), which the compiler's check alone
# judges, in the files a compile opens. An absolute path is judged when it
# lies in the tree.
#
# This reads the sources; what the compiler opened for each file it
# compiled is checked as it compiles (check_opened_headers.sh): the two
# judge by the same rules (layer_rules.awk).
#
# As a test it records one case, the tree against the manifest
# (test_result.sh).
#
# usage: check_layering.sh REPO_ROOT [MANIFEST]
set -u
root=${1:?usage: check_layering.sh REPO_ROOT [MANIFEST]}
source "$(dirname "$0")/test_result.sh"
rules=$(dirname "$0")/layer_rules.awk
rules=$(cd "$(dirname "$rules")" && pwd)/layer_rules.awk
cd "$root" || exit 2
manifest=${2:-cmake/modules.txt}
[ -f "$manifest" ] || { echo "no module manifest at $manifest"; exit 2; }

files=$(mktemp)
includes=$(mktemp)
trap 'rm -f "$files" "$includes"' EXIT

# Every C and C++ source of the tree, outside build folders and .git.
find . \( -path ./.git -o -path './build*' \) -prune -o -type f \
    \( -name '*.h' -o -name '*.hpp' -o -name '*.inl' -o -name '*.cpp' -o -name '*.c' \) -print |
    sed 's|^\./||' | LC_ALL=C sort >"$files"
# file:line:text of every include line and of every definition of a name
# as a header, continued lines joined (line: where the directive starts).
tr '\n' '\0' <"$files" | xargs -0 -r awk '
FNR == 1 { logical = "" }
{
    text = $0
    sub(/\r$/, "", text)
    if (logical == "") start = FNR
    if (text ~ /\\$/) {
        logical = logical substr(text, 1, length(text) - 1)
        next
    }
    logical = logical text
    # A comment is a blank to the preprocessor.
    gsub(/\/\*([^*]|\*+[^*\/])*\*+\//, " ", logical)
    if (logical ~ /^[ \t]*#[ \t]*(include|include_next|import)([^A-Za-z0-9_]|$)/ ||
        logical ~ /^[ \t]*#[ \t]*define[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]+[<"]/ ||
        logical ~ /^[ \t]*#[ \t]*define[ \t]+[A-Za-z_][A-Za-z0-9_]*\([ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*\)[ \t]*(#|<)/)
        print FILENAME ":" start ":" logical
    logical = ""
}' >"$includes"

awk -v manifest="$manifest" -v listfile="$files" -v rootPath="$(pwd)" -v physicalRoot="$(pwd -P)" "$(cat "$rules")"'
BEGIN {
    bad = LoadManifest(manifest)
    while ((getline line < listfile) > 0) exists[line] = 1
    # Folders with sources that no row holds.
    for (p in exists) {
        if (unitof(p, "module tests support outside") != "") continue
        d = dirof(p); if (d == "") d = "."
        if (!(d in unplaced)) {
            unplaced[d] = 1
            printf "no manifest row for %s: add its module to %s\n", d, manifest
            bad = 1
        }
    }
}
# An absolute path in the tree as a path from its root; "" for one outside.
function intree(name) {
    if (index(name, rootPath "/") == 1) return substr(name, length(rootPath) + 2)
    if (index(name, physicalRoot "/") == 1) return substr(name, length(physicalRoot) + 2)
    return ""
}
# Judges one include of file (at lineno) as written ("x.h" or <x.h>).
function judge(file, lineno, written,    quoted, name, here, cand, target, why) {
    quoted = substr(written, 1, 1) == "\""
    name = substr(written, 2, length(written) - 2)

    target = ""
    if (substr(name, 1, 1) == "/") {
        cand = norm(intree(name))
        if (cand != "" && (cand in exists)) target = cand
        if (target == "") return
    }
    if (target == "" && quoted) {
        here = dirof(file)
        cand = norm((here == "" ? "" : here "/") name)
        if (cand != "" && (cand in exists)) target = cand
    }
    if (target == "") {
        cand = norm(name)
        if (cand != "" && (cand in exists)) target = cand
    }
    if (target == "") {
        cand = norm("include/" name)
        if (cand != "" && (cand in exists)) target = cand
    }
    if (target == "") return

    why = Refusal(file, target)
    if (why == "") return
    printf "%s:%s: includes %s (%s)\n", file, lineno, target, why
    bad = 1
}
{
    # file:line:text
    file = $0; sub(/:.*/, "", file)
    rest = substr($0, length(file) + 2)
    lineno = rest; sub(/:.*/, "", lineno)
    text = substr(rest, length(lineno) + 2)
}
# The first pass over the listing: every name defined as a header, and
# every macro that makes a header of its argument: "#p" (a quoted name) or
# "<p>" (a name in angle brackets).
NR == FNR {
    if (match(text, /define[ \t]+[A-Za-z_][A-Za-z0-9_]*\([ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*\)/)) {
        definition = substr(text, RSTART, RLENGTH)
        body = substr(text, RSTART + RLENGTH)
        sub(/^define[ \t]+/, "", definition)
        macro = definition; sub(/\(.*/, "", macro)
        param = definition; sub(/^[^(]*\([ \t]*/, "", param); sub(/[ \t]*\)$/, "", param)
        gsub(/^[ \t]+|[ \t]+$/, "", body)
        if (body ~ ("^#[ \t]*" param "$")) textMacros[macro] = "\""
        else if (body ~ ("^<[ \t]*" param "[ \t]*>$")) textMacros[macro] = "<"
        next
    }
    if (match(text, /define[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]+([<][^>]+[>]|"[^"]+")/)) {
        definition = substr(text, RSTART, RLENGTH)
        sub(/^define[ \t]+/, "", definition)
        macro = definition; sub(/[ \t].*/, "", macro)
        sub(/^[A-Za-z0-9_]+[ \t]+/, "", definition)
        headers[macro] = headers[macro] SUBSEP definition
    }
    next
}
# The second: every include, of a header written out or named by a macro.
text ~ /^[ \t]*#[ \t]*(include|include_next|import)/ {
    directive = text
    sub(/^[ \t]*#[ \t]*(include_next|include|import)[ \t]*/, "", directive)
    if (match(directive, /^([<][^>]+[>]|"[^"]+")/)) {
        judge(file, lineno, substr(directive, RSTART, RLENGTH))
    } else if (match(directive, /^[A-Za-z_][A-Za-z0-9_]*[ \t]*\(.*\)/)) {
        # The header a macro makes of its argument, blanks round it gone.
        macro = substr(directive, 1, index(directive, "(") - 1)
        sub(/[ \t]+$/, "", macro)
        argument = substr(directive, index(directive, "(") + 1)
        sub(/\)[^)]*$/, "", argument)
        gsub(/^[ \t]+|[ \t]+$/, "", argument)
        gsub(/[ \t]+/, " ", argument)
        if ((macro in textMacros) && argument != "")
            judge(file, lineno, textMacros[macro] == "<" ? "<" argument ">" : "\"" argument "\"")
    } else if (match(directive, /^[A-Za-z_][A-Za-z0-9_]*/)) {
        macro = substr(directive, RSTART, RLENGTH)
        if (macro in headers) {
            n = split(substr(headers[macro], 2), writtens, SUBSEP)
            for (i = 1; i <= n; ++i) judge(file, lineno, writtens[i])
        }
    }
}
END { exit bad ? 1 : 0 }
' "$includes" "$includes"
status=$?
[ $status -eq 0 ] || why="an include or a folder of the tree breaks the rules of $manifest (listed above)"
record_case "the includes and folders of the tree follow $manifest" "${why:-}"
write_result layering
exit $status

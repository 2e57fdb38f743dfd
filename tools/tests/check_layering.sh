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
# backslash goes on in the next one, "#include_next" and "#import" count as
# includes, and "#include NAME" is judged for every header that a
# "#define NAME "x.h"" (or <x.h>) anywhere in the tree names. A NAME that
# the tree never defines as a header comes from a library's own headers
# (FT_FREETYPE_H), which are not judged either.
#
# usage: check_layering.sh REPO_ROOT [MANIFEST]
set -u
root=${1:?usage: check_layering.sh REPO_ROOT [MANIFEST]}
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
    if (logical ~ /^[ \t]*#[ \t]*(include|include_next|import)([^A-Za-z0-9_]|$)/ ||
        logical ~ /^[ \t]*#[ \t]*define[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]+[<"]/)
        print FILENAME ":" start ":" logical
    logical = ""
}' >"$includes"

awk -v manifest="$manifest" -v listfile="$files" '
function norm(p,    n, parts, out, k, i) {
    n = split(p, parts, "/")
    k = 0
    for (i = 1; i <= n; ++i) {
        if (parts[i] == "" || parts[i] == ".") continue
        if (parts[i] == "..") {
            if (k == 0) return ""   # above the repository root
            --k
            continue
        }
        out[++k] = parts[i]
    }
    p = ""
    for (i = 1; i <= k; ++i) p = p (i > 1 ? "/" : "") out[i]
    return p
}
function dirof(p) { return (p ~ /\//) ? substr(p, 1, match(p, /\/[^\/]*$/) - 1) : "" }
# The longest row folder that holds path p, among the rows of kind kinds.
function unitof(p, kinds,    f, best) {
    best = ""
    for (f in kind) {
        if (index(kinds, kind[f]) == 0) continue
        if ((p == f || index(p, f "/") == 1) && length(f) > length(best)) best = f
    }
    return best
}
# Whether path p lies in a "tests" folder below its unit u.
function intests(p, u,    rest) {
    rest = substr(p, length(u) + 2)
    return ("/" rest) ~ /\/(tests|fuzz)\//
}
BEGIN {
    while ((getline line < manifest) > 0) {
        sub(/#.*/, "", line)
        n = split(line, w, /[ \t]+/)
        if (n == 0 || (n == 1 && w[1] == "")) continue
        first = (w[1] == "") ? 2 : 1
        k = w[first]; f = w[first + 1]
        if (k != "module" && k != "tests" && k != "support" && k != "outside") {
            printf "%s: unknown row kind \"%s\"\n", manifest, k; bad = 1; continue
        }
        if (f == "") { printf "%s: a %s row without a folder\n", manifest, k; bad = 1; continue }
        if (f in kind) { printf "%s: %s stands in two rows\n", manifest, f; bad = 1; continue }
        kind[f] = k
        start = (k == "module") ? first + 3 : first + 2
        for (i = start; i <= n; ++i) if (w[i] != "") uses[f, w[i]] = 1
    }
    for (key in uses) {
        split(key, kv, SUBSEP)
        if (!(kv[2] in kind) || kind[kv[2]] != "module") {
            printf "%s: %s may use %s, which is no module\n", manifest, kv[1], kv[2]; bad = 1
        }
    }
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
# Judges one include of file (at lineno) as written ("x.h" or <x.h>).
function judge(file, lineno, written,    quoted, name, here, cand, target, from, to, testfile, tomod, why) {
    quoted = substr(written, 1, 1) == "\""
    name = substr(written, 2, length(written) - 2)

    target = ""
    if (quoted) {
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

    from = unitof(file, "module tests")
    if (from == "") return                   # benchmarks and tools use anything
    to = unitof(target, "module tests")
    if (to == from) return
    testfile = (kind[from] == "tests") || intests(file, from)
    if (testfile && unitof(target, "support") != "") return
    tomod = unitof(target, "module")
    if (!testfile && tomod != "" && intests(target, tomod)) {
        printf "%s:%s: includes %s (test code, which only tests may use)\n", file, lineno, target
        bad = 1
        return
    }
    # A module and its tests folders use each other freely.
    if (unitof(target, "module") == unitof(file, "module")) return
    if (to != "" && kind[to] == "module" && ((from, to) in uses)) return

    why = (to == "") ? "which no module holds" : ("of " to ", which " from " may not use")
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
# The first pass over the listing: every name defined as a header.
NR == FNR {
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

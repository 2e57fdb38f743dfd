# The rules of the module manifest (cmake/modules.txt, which describes its
# rows), as functions that the include check of the sources
# (check_layering.sh) and the check of the headers each compile opened
# (check_opened_headers.sh) both use. Paths are relative to the repository
# root, without "." or ".." parts.
#
# LoadManifest(path) reads the rows into kind[folder] and
# uses[folder, used], and prints what is wrong with the manifest (answering
# 1 then). Refusal(file, target) says why `file` may not include `target`,
# or "" when it may.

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
# Whether path p lies in a "tests" or "fuzz" folder below its unit u.
function intests(p, u,    rest) {
    rest = substr(p, length(u) + 2)
    return ("/" rest) ~ /\/(tests|fuzz)\//
}
function LoadManifest(manifest,    line, n, w, first, k, f, i, start, key, kv, bad) {
    bad = 0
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
    close(manifest)
    for (key in uses) {
        split(key, kv, SUBSEP)
        if (!(kv[2] in kind) || kind[kv[2]] != "module") {
            printf "%s: %s may use %s, which is no module\n", manifest, kv[1], kv[2]; bad = 1
        }
    }
    return bad
}
function Refusal(file, target,    from, to, testfile, tomod) {
    from = unitof(file, "module tests")
    if (from == "") return ""               # benchmarks and tools use anything
    to = unitof(target, "module tests")
    if (to == from) return ""
    testfile = (kind[from] == "tests") || intests(file, from)
    if (testfile && unitof(target, "support") != "") return ""
    tomod = unitof(target, "module")
    if (!testfile && tomod != "" && intests(target, tomod)) return "test code, which only tests may use"
    # A module and its tests folders use each other freely.
    if (unitof(target, "module") == unitof(file, "module")) return ""
    if (to != "" && kind[to] == "module" && ((from, to) in uses)) return ""
    return (to == "") ? "which no module holds" : ("of " to ", which " from " may not use")
}

#!/usr/bin/env bash
# Fails when the table of the README's "Layout" section and the module
# manifest (cmake/modules.txt) disagree: the table must have one row per
# module and tests row of the manifest, in its order, each naming what the
# manifest says the folder may use. With --print it prints the table the
# manifest makes instead, keeping the "holds" texts the README has.
#
# The "may use" column lists the manifest's uses in their order, joined by
# "; ", with the platform families folded into one item: "platform" when
# all of them, "platform (base, com)" when some.
#
# As a test it records one case, the table against the manifest
# (test_result.sh).
#
# usage: check_readme_layout.sh REPO_ROOT [--print]
set -u
root=${1:?usage: check_readme_layout.sh REPO_ROOT [--print]}
mode=${2:-check}
source "$(dirname "$0")/test_result.sh"
cd "$root" || exit 2

# The README's table rows: folder <TAB> holds <TAB> may use.
readme_rows() {
    awk '
    /^## / { inlayout = ($0 == "## Layout") ; next }
    inlayout && /^\|/ {
        n = split($0, cell, "|")
        if (n < 5) next
        for (i = 2; i <= 4; ++i) { gsub(/^[ \t]+|[ \t]+$/, "", cell[i]) }
        if (cell[2] == "Module" || cell[2] ~ /^-+$/) next
        folder = cell[2]; gsub(/`/, "", folder)
        uses = cell[4]; gsub(/`/, "", uses)
        print folder "\t" cell[3] "\t" uses
    }' README.md
}

# The manifest's rows: folder <TAB> may use (rendered).
manifest_rows() {
    awk '
    { sub(/#.*/, "") }
    $1 == "module" && $2 ~ /^platform\// { ++families }
    $1 == "module" || $1 == "tests" {
        start = ($1 == "module") ? 4 : 3
        plat = ""; nplat = 0; rest = ""
        for (i = start; i <= NF; ++i) {
            if ($i ~ /^platform\//) {
                name = substr($i, 10)
                plat = plat (nplat++ ? ", " : "") name
            } else {
                rest = rest (rest == "" ? "" : "; ") $i
            }
        }
        folder[++rows] = $2; pl[rows] = plat; np[rows] = nplat; other[rows] = rest
    }
    END {
        for (r = 1; r <= rows; ++r) {
            item = ""
            if (np[r] > 0) item = (np[r] == families) ? "platform" : ("platform (" pl[r] ")")
            if (other[r] != "") item = item (item == "" ? "" : "; ") other[r]
            if (item == "") item = "nothing"
            print folder[r] "\t" item
        }
    }' cmake/modules.txt
}

if [ "$mode" = --print ]; then
    declare -A holds
    while IFS=$'\t' read -r folder text _; do holds[$folder]=$text; done < <(readme_rows)
    echo "| Module | Holds | May use |"
    echo "|---|---|---|"
    while IFS=$'\t' read -r folder uses; do
        echo "| \`$folder\` | ${holds[$folder]:-...} | $uses |"
    done < <(manifest_rows)
    exit 0
fi

expected=$(manifest_rows)
actual=$(readme_rows | cut -f1,3)
why=""
if [ "$expected" != "$actual" ]; then
    why="the README's layout table and cmake/modules.txt disagree (< manifest, > README)"
    echo "$why;"
    echo "bash tools/tests/check_readme_layout.sh . --print prints the table the manifest makes:"
    diff <(echo "$expected") <(echo "$actual")
elif readme_rows | cut -f2 | grep -qx '\(\.\.\.\)\?'; then
    why="a row of the README's layout table says nothing of what its folder holds"
    echo "$why"
fi
record_case "the README's layout table follows cmake/modules.txt" "$why"
write_result readme_layout
[ -z "$why" ]

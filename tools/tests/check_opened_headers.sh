#!/usr/bin/env bash
# Runs one compile of the build and checks every header the compiler opened
# for it, as the compile's dependency file lists them, against the module
# manifest (cmake/modules.txt; the rules are layer_rules.awk's, as the
# include check of the sources judges them): a source file of a module may
# open only headers of its module and of the modules it may use (its tests
# also those of the test support). Whatever way the include was written (a
# path that climbs out of the module, an absolute path, a macro, a comment
# inside the directive), the compiler's own list names the file it read.
# Headers outside the tree (the system's) and those the build generates
# are not judged, nor is a source file of no module (benchmarks, tools,
# generated sources).
#
# The build runs every compile through it (the compiler launcher, set in
# the top CMakeLists.txt): a compile that opened a header it may not use
# fails, naming the source, the header and the rule, and its object file
# is removed, so that the next build compiles it again.
#
# usage: check_opened_headers.sh REPO_ROOT BUILD_DIR -- COMPILER ARGS...
#            (the compile; its dependency file is the argument after -MF,
#            its source the one after -c, its object the one after -o)
#        check_opened_headers.sh --judge REPO_ROOT BUILD_DIR SOURCE DEPFILE
#            (judges a dependency file as that of SOURCE, from the folder
#            the compile ran in, without compiling)
set -u
rules=$(cd "$(dirname "$0")" && pwd)/layer_rules.awk

# Prints every header of DEPFILE that SOURCE may not open, with the rule,
# and answers 1 when there is one.
judge() {
    local root=$1 build=$2 source=$3 depfile=$4 physicalRoot physicalBuild file
    physicalRoot=$(cd "$root" && pwd -P) || return 2
    physicalBuild=$(cd "$build" && pwd -P) || return 2
    file=$(realpath -m -- "$source")
    case $file in
        "$physicalBuild"/*) return 0 ;;
        "$physicalRoot"/*) file=${file#"$physicalRoot"/} ;;
        *) return 0 ;;
    esac
    # The dependency file's paths, one a line (continued lines joined, the
    # target before the colon left out, escaped blanks kept in their path),
    # each as the file the system opens (links of the layer views followed).
    sed -e ':a' -e '/\\$/{N;s/\\\n/ /;ba}' "$depfile" | sed -e 's/^[^:]*:[[:space:]]*//' -e 's/\\ /\x01/g' |
        tr -s ' \t' '\n\n' | tr '\001' ' ' | grep -v '^$' | tr '\n' '\0' | xargs -0 -r realpath -m -- |
        awk -v manifest="$physicalRoot/cmake/modules.txt" -v rootPath="$physicalRoot" -v buildPath="$physicalBuild" \
            -v file="$file" "$(cat "$rules")"'
BEGIN {
    if (LoadManifest(manifest)) exit 2
}
index($0, buildPath "/") == 1 { next }
index($0, rootPath "/") != 1 { next }
{
    target = substr($0, length(rootPath) + 2)
    if (target ~ /^build[^\/]*\//) next
    why = Refusal(file, target)
    if (why == "") next
    printf "%s: the compiler opened %s (%s); cmake/modules.txt says which module may use which\n", file, target, why
    bad = 1
}
END { exit bad ? 1 : 0 }'
}

if [ "${1:-}" = "--judge" ]; then
    [ $# -eq 5 ] || { echo "usage: check_opened_headers.sh --judge REPO_ROOT BUILD_DIR SOURCE DEPFILE"; exit 2; }
    judge "$2" "$3" "$4" "$5"
    exit $?
fi

root=${1:?usage: check_opened_headers.sh REPO_ROOT BUILD_DIR -- COMPILER ARGS...}
build=${2:?usage: check_opened_headers.sh REPO_ROOT BUILD_DIR -- COMPILER ARGS...}
shift 2
[ "${1:-}" = "--" ] && shift
depfile=""
source=""
object=""
arguments=("$@")
for ((i = 0; i + 1 < ${#arguments[@]}; ++i)); do
    case ${arguments[i]} in
        -MF) depfile=${arguments[i + 1]} ;;
        -c) source=${arguments[i + 1]} ;;
        -o) object=${arguments[i + 1]} ;;
    esac
done

"$@" || exit $?
if [ -z "$depfile" ] || [ -z "$source" ] || [ ! -f "$depfile" ]; then
    exit 0
fi
judge "$root" "$build" "$source" "$depfile"
status=$?
if [ $status -ne 0 ]; then
    [ -n "$object" ] && rm -f -- "$object"
    rm -f -- "$depfile"
    exit 1
fi
exit 0

#!/usr/bin/env bash
# scripts/check-layers on small source trees: two classes that include each other through their .cpp files
# fail, one direction passes; and the real tree passes.
set -u
root=${1:-$(dirname "$0")/../..}
check="python3 $root/scripts/check-layers"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

class() {  # class FOLDER NAME [INCLUDED...]: FOLDER/NAME.h and FOLDER/NAME.cpp, the .cpp including the others
    local dir=$work/src/$1 name=$2
    shift 2
    mkdir -p "$dir"
    echo '#pragma once' >"$dir/$name.h"
    { echo "#include \"${dir#"$work/src/"}/$name.h\""; for h in "$@"; do echo "#include \"$h\""; done; } >"$dir/$name.cpp"
}

expect() {  # expect STATUS TEXT: the check on the tree exits with STATUS and, when TEXT is given, prints it
    local out status
    out=$($check "$work/src" 2>&1)
    status=$?
    if [ "$status" != "$1" ] || { [ -n "$2" ] && ! grep -qF -- "$2" <<<"$out"; }; then
        echo "FAIL ($3): exit $status, wanted $1 with \"$2\"; output: $out"
        failed=1
    fi
    rm -rf "$work/src"
}

class cover Rules
class cover Search cover/Rules.h
expect 0 "" "one class uses the other"

class cover Rules cover/Search.h
class cover Search cover/Rules.h
expect 1 "classes cover/Rules and cover/Search include each other" "two classes include each other"

class desktop Case desktop/Cover.h
class desktop Cover desktop/Zones.h
class desktop Zones desktop/Cover.h
expect 1 "classes desktop/Cover and desktop/Zones include each other" "a cycle beside a clean use"

class cover Long
yes '// a line' | head -n 451 >>"$work/src/cover/Long.cpp"
expect 1 "cover/Long.cpp: 452 lines, more than 450" "a file too long"

$check || { echo "FAIL: the source tree has offending includes"; failed=1; }
exit $failed

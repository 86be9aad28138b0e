#!/bin/sh
# One side effect per full-expression: random draws, instance creation and
# script calls share state, and C++ leaves the order of operands and
# arguments unspecified. Flags every game source line that holds two such
# calls outside a braced list (braced elements are evaluated left to right).
#   check_side_effects.sh <folder or file>     exits 1 when a line breaks the rule
set -eu
target=${1:?folder or file}
if [ -d "$target" ]; then
    files=$(find "$target" -name '*.cpp' -o -name '*.h' | sort)
else
    files=$target
fi
[ -n "$files" ] || exit 0
# shellcheck disable=SC2086
awk '
{
    line = $0
    sub(/\/\/.*/, "", line)
    # Drop braced argument lists (after "(", "," or Args), innermost first.
    while (match(line, /(\(|,|Args)[[:space:]]*\{[^{}]*\}/)) {
        head = substr(line, RSTART, RLENGTH)
        sub(/\{.*/, "", head)
        line = substr(line, 1, RSTART - 1) head substr(line, RSTART + RLENGTH)
    }
    n = gsub(/(CallScript|Random|Irandom|Choose|InstanceCreate)[[:space:]]*\(|KWL_BUILTIN\("(random|irandom|random_range|irandom_range|choose|instance_create)"\)/, "&", line)
    if (n >= 2) { print FILENAME ":" FNR ": two calls with side effects in one expression: " $0; bad = 1 }
}
END { if (bad) exit 1 }' $files

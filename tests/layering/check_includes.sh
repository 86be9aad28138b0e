#!/bin/sh
# Checks the rules of dependence between the engine's layers by reading every
# #include "engine/..." line under engine/ and game/:
#   base, os   include only base and os
#   runtime    includes only runtime and base
#   middle     (world, graphics, assets, ...) anything but runner
#   runner     anything
#   game       anything but runner; engine never includes game
# Names each file that includes a header it may not, or one that does not
# exist; exits 1 when there is one.
set -eu
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$root"
# The engine never includes the game.
if grep -rHn --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"game/' engine; then
    echo "engine: may not include game/"
    exit 1
fi
dirs=engine
[ -d game ] && dirs="engine game"

grep -rHo --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"engine/[^"]*"' $dirs |
    sed 's/:[^"]*"\(.*\)"$/ \1/' |
    while read -r file header; do
        [ -e "$header" ] || echo "$file: includes $header, which does not exist"
        echo "$file $header"
    done |
    awk '
    function layer(path) {
        if (path ~ /^engine\/(base|os|runtime|runner)\//) { split(path, p, "/"); return p[2] }
        if (path ~ /^engine\//) return "middle"
        if (path ~ /^game\//) return "game"
        return "other"
    }
    function allowed(from, to) {
        if (from == "base" || from == "os") return to == "base" || to == "os"
        if (from == "runtime") return to == "runtime" || to == "base"
        if (from == "runner") return 1
        return to != "runner"
    }
    / does not exist$/ { print; bad = 1; next }
    {
        from = layer($1); to = layer($2)
        if (!allowed(from, to)) { print $1 ": " from " may not include " $2 " (" to ")"; bad = 1 }
    }
    END {
        if (bad) exit 1
        print "layers: every include follows the rules"
    }'

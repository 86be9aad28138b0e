#!/bin/sh
# The desktop's boxes are separate programs (engine/os/dialog_provider.cpp
# starts each with an argument list beginning with the program's name):
# every such program must be a package scripts/install-deps installs, or a
# fresh machine falls back to boxes that hold the game.
# Usage: check_dialog_programs.sh <source folder>
set -eu
root=$1
programs=$(grep -o 'return {"[a-z0-9.+-]*",' "$root/engine/os/dialog_provider.cpp" | sed 's/return {"\([^"]*\)",/\1/' | sort -u)
[ -n "$programs" ] || { echo "no dialog program found in dialog_provider.cpp"; exit 1; }
packages=$(sed -n '/^PACKAGES="/,/^"/p' "$root/scripts/install-deps" | tr ' ' '\n' | sed '/^$/d;/PACKAGES=/d;/^"$/d')
status=0
for p in $programs; do
    if ! printf '%s\n' "$packages" | grep -qx "$p"; then
        echo "scripts/install-deps does not install $p, which the desktop's boxes run"
        status=1
    fi
done
exit $status

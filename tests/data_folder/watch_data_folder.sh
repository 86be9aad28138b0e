#!/bin/sh
# The user's own data folder, as a whole test run must leave it. The tests
# run with HOME set to a folder of the build's ("the user's home"): before
# them all, "snapshot" lays a data folder there as a player has it (a save of
# the game's, a file of another program's) and lists every name, size and
# time in it; after them all, "check" lists it again and fails on any
# difference: a test or a script that wrote there, even a file it removed
# again (the folder's own time changes).
#   watch_data_folder.sh snapshot|check <home>
set -eu
what=$1
home=$2
data=$home/.local/share
list=$home/data-folder.list

listing() {
    find "$data" -printf '%P\t%y\t%s\t%T@\n' | sort
}

case $what in
snapshot)
    rm -rf "$data"
    mkdir -p "$data/Lawnsiege/asyncsavegroup" "$data/another-program"
    printf '[exists]\r\nini_saveexists="1.000000"\r\n' >"$data/Lawnsiege/asyncsavegroup/lssavefile.sav"
    echo "not the game's" >"$data/another-program/settings"
    # The times must be able to differ from any a test could give.
    touch -d '2001-02-03 04:05:06' "$data/Lawnsiege/asyncsavegroup/lssavefile.sav" "$data/another-program/settings" \
        "$data/Lawnsiege/asyncsavegroup" "$data/Lawnsiege" "$data/another-program" "$data"
    listing >"$list"
    ;;
check)
    if ! listing | diff "$list" - >"$home/data-folder.diff"; then
        echo "The test run changed the user's data folder $data:" >&2
        cat "$home/data-folder.diff" >&2
        exit 1
    fi
    echo "The user's data folder $data is as the run found it."
    ;;
*)
    echo "usage: $0 snapshot|check <home>" >&2
    exit 2
    ;;
esac

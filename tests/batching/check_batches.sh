#!/bin/sh
# Files whose names could meet never share a compile batch (cmake/kwbatches.cpp):
# one fixture pair for each way they meet, and the test programs' real case
# (the ds helpers' Call beside the file-local Calls of two other files).
# Usage: check_batches.sh <kwbatches> <fixtures folder> <batches folder of the build>
set -u
tool=$1
fixtures=$2
built=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for f in "$fixtures"/*.cc; do
    printf 'all\t%s\n' "$f"
done >"$work/list"
if ! "$tool" fixtures 8 "$work" "$work/fixtures.cmake" "$work/list" "$fixtures"; then
    echo "kwbatches failed"
    exit 1
fi
failed=0
fail() {
    echo "FAIL: $*"
    failed=1
}
# together <report> <a> <b>: some batch holds both.
together() {
    grep '^batch:' "$1" | grep "/$2\( \|\$\)" | grep -q "/$3\( \|\$\)"
}
# alone <report> <file>: compiled on its own, with the reason given.
alone() {
    grep -q "/$2: " "$1"
}

report=$work/fixtures.txt
while read -r how a b why; do
    case $how in
    apart) together "$report" "$a" "$b" && fail "$a and $b share a batch: $why" ;;
    together) together "$report" "$a" "$b" || fail "$a and $b should share a batch: $why" ;;
    alone) alone "$report" "$a" || fail "$a should compile alone: $why" ;;
    esac
done <<'ROWS'
apart num_int.cc num_double.cc same-named file-local helpers of other signatures
apart calls_shared_call.cc defines_call.cc a file-local helper named as a header's helper the other calls
apart enum_event.cc uses_event.cc an enumerator named as the other's function
apart uses_helper_macro.cc defines_helper.cc a file-local helper a header macro of the other calls
together plain_one.cc plain_two.cc no name in common
together plain_two.cc using_tools.cc a file with a using-directive after one without
alone leaves_macro.cc - a macro left defined
alone macro_before_include.cc - a macro in force while a header is read
alone late_using.cc - a using-directive after the file's own code
ROWS

# The file with a using-directive comes after the file without it.
batch=$(grep -l "/using_tools.cc\"" "$work"/fixtures_batch_*.cpp)
last=$(grep '\.cc"$' "$batch" | tail -n 1)
case $last in
*/using_tools.cc\") ;;
*) fail "using_tools.cc is not the last file of its batch: $last" ;;
esac

# The build's own batches of the services tests: the ds helpers call the
# header's Call; async_save_load_test.cpp and platform_builtins_test.cpp each
# define a Call of their own.
services=$built/test_services.txt
if [ ! -f "$services" ]; then
    fail "no batches of test_services in $built"
else
    for pair in "ds_engine_helpers_test.cpp platform_builtins_test.cpp" \
                "ds_json_secure_test.cpp platform_builtins_test.cpp" \
                "async_save_load_test.cpp platform_builtins_test.cpp"; do
        set -- $pair
        together "$services" "$1" "$2" && fail "$1 and $2 share a batch of test_services"
    done
fi
[ $failed -eq 0 ] && echo "batches keep meeting names apart"
exit $failed

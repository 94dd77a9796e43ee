# scripts/check-format.sh takes the tree's .clang-format with the installed
# clang-format, passes a formatted tree, names each file of src/, tests/,
# fuzz/ or bench/ that is not formatted, and stops at a style the
# installed clang-format rejects.
#   format_check_test.sh CHECK_FORMAT_SCRIPT CLANG_FORMAT_FILE
set -u
check="$1"
style="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
expect() {  # LABEL WANTED-STATUS WANTED-TEXT
  local status=0
  output="$(bash "$check" "$work/tree" 2>&1)" || status=$?
  if [ "$status" != "$2" ] || [[ "$output" != *"$3"* ]]; then
    echo "FAIL: $1: status $status, output: $output"
    failures=$((failures + 1))
  fi
}
mkdir -p "$work/tree/src/screen" "$work/tree/tests/screen" "$work/tree/fuzz" "$work/tree/bench"
cp "$style" "$work/tree/.clang-format"
printf '#include <string>\n\nint Add(int a, int b) { return a + b; }\n' >"$work/tree/src/screen/ok.cpp"
printf '#pragma once\n\nint Twice(int a);\n' >"$work/tree/fuzz/ok.h"

expect "a formatted tree" 0 "format check: every file is formatted"
printf 'int  Add(int a,int b){return a+b;}\n' >"$work/tree/tests/screen/bad.cpp"
printf 'int Twice(int a)\n{\n  return 2*a;\n}\n' >"$work/tree/bench/bad.h"
expect "a file not formatted" 1 "tests/screen/bad.cpp"
expect "a header not formatted" 1 "bench/bad.h"
expect "the count" 1 "format check: 2 file(s) not formatted"
if [[ "$output" == *ok.cpp* || "$output" == *ok.h* ]]; then
  echo "FAIL: a formatted file was named: $output"
  failures=$((failures + 1))
fi
printf 'BasedOnStyle: Google\nNoSuchKey: true\n' >"$work/tree/.clang-format"
expect "a style clang-format rejects" 2 "rejects $work/tree/.clang-format"
((failures == 0)) && echo PASS
exit $((failures > 0))

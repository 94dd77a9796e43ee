# scripts/install-deps.sh keeps two lists: `run` holds what building and
# running torb needs and nothing that only the tests use; `test` holds the
# run list and what the tests need besides. --list prints a list, one
# package a line, and installs nothing.
#   install_deps_test.sh INSTALL_DEPS_SCRIPT
set -u
script="$1"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

run_list="$(bash "$script" run --list)" || fail "install-deps.sh run --list failed"
test_list="$(bash "$script" test --list)" || fail "install-deps.sh test --list failed"
has() { grep -qx -- "$2" <<<"$1"; }

# Building and running: the compiler and build tools, terminfo, the CUPS
# headers, cairo, expat, the label templates and libcurl's headers.
for p in g++ cmake ninja-build pkg-config libncurses-dev libcups2-dev libcairo2-dev libexpat1-dev glabels-data \
  libcurl4-openssl-dev; do
  has "$run_list" "$p" || fail "the run list lacks $p"
  has "$test_list" "$p" || fail "the test list lacks $p (the tests build torb too)"
done
# Only the tests use these.
for p in libgtest-dev libgmock-dev libbenchmark-dev clang-tidy clang-format cups-daemon cups-client \
  poppler-utils qpdf tmux radicale openssl curl; do
  has "$run_list" "$p" && fail "the run list holds $p, which only the tests use"
  has "$test_list" "$p" || fail "the test list lacks $p"
done
[ "$(sort <<<"$run_list" | uniq -d)" = "" ] || fail "the run list names a package twice"

status=0
bash "$script" everything --list >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "an unknown list gave status $status, not 2"

[ "$failures" = 0 ] && echo PASS
[ "$failures" = 0 ]

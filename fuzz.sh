#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs each for a bounded time.
#
#   ./fuzz.sh [seconds] [build-dir] [target...]
#
# seconds: how long each target runs (default 60); build-dir: where to build
# (default build-fuzz beside this script); targets: the names to run
# (address_book, program, ...; default all). With TORB_FUZZ_PARALLEL=1 the
# targets run side by side, each in its own process; by default one after
# the other, as suits a shared machine. Every target keeps its corpus in
# BUILD/fuzz-corpus/NAME and writes what made it fail as
# BUILD/fuzz-crashes/NAME/crash-*. Prints per target the executions, the
# coverage, the crashes and its exit status; exits 1 when any target found
# a crash or ended with a status other than 0 (a target that dies without
# writing a crash file fails the run too).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
seconds="${1:-60}"
build="${2:-$here/build-fuzz}"
mkdir -p "$build"
build="$(cd "$build" && pwd)"  # the targets run from their crash folders
shift $(( $# < 2 ? $# : 2 ))
only=("$@")
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: $0 [seconds] [build-dir] [target...]" >&2
  exit 2
fi

"$here/scripts/install-deps.sh" test
# clang with its sanitizer and fuzzer runtimes (Debian 12: clang 14).
need=()
command -v clang++ >/dev/null 2>&1 || need+=(clang)
if ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 &&
   ! ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a >/dev/null 2>&1; then
  need+=(libclang-rt-14-dev)
fi
if [ ${#need[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "fuzz.sh needs: sudo apt-get install -y --no-install-recommends ${need[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DTORB_FUZZ=ON >/dev/null
cmake --build "$build" --target fuzz_all

targets=()
for exe in "$build"/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  t="$(basename "$exe")"
  if [ ${#only[@]} -gt 0 ]; then
    keep=0
    for o in "${only[@]}"; do
      [ "fuzz_$o" = "$t" ] && keep=1
    done
    [ "$keep" -eq 1 ] || continue
  fi
  targets+=("$t")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets were built" >&2
  exit 1
fi

# The targets write their files into a fresh temporary directory for every
# run; in memory, where a flush to the disk costs nothing, they run far faster.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/fuzz/lsan.supp}"
logs="$build/fuzz-logs"
mkdir -p "$logs"
pids=()
declare -A codes=()
for t in "${targets[@]}"; do
  name="${t#fuzz_}"
  corpus="$build/fuzz-corpus/$name"
  crashes="$build/fuzz-crashes/$name"
  rm -rf "$crashes"
  mkdir -p "$corpus" "$crashes"
  # Large books and letter files take room: the address target reaches 201
  # records (90 KB) through its compact form, so its inputs stay small too.
  max_len=4096
  case "$name" in
    address_book) max_len=20000 ;;
    letter_file) max_len=24000 ;;
    letters) max_len=17000 ;;
    program) max_len=8192 ;;
  esac
  seeds="$here/fuzz/seeds/$name"
  mkdir -p "$build/fuzz-seeds-none"
  [ -d "$seeds" ] || seeds="$build/fuzz-seeds-none"
  (
    cd "$crashes"
    exec "$build/fuzz/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$crashes/" \
      "$corpus" "$seeds"
  ) >"$logs/$name.log" 2>&1 &
  if [ "${TORB_FUZZ_PARALLEL:-0}" = 1 ]; then
    pids+=($!)
  else
    code=0
    wait $! || code=$?
    codes[$name]=$code
  fi
done

status=0
for i in "${!pids[@]}"; do
  name="${targets[$i]#fuzz_}"
  code=0
  wait "${pids[$i]}" || code=$?
  codes[$name]=$code
done
printf '%-16s %12s %8s %8s %8s %8s %6s\n' target executions cov ft crashes corpus exit
for t in "${targets[@]}"; do
  name="${t#fuzz_}"
  log="$logs/$name.log"
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)"
  if [ -z "$runs" ]; then
    runs="$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#' || true)"
  fi
  found="$(find "$build/fuzz-crashes/$name" -type f \( -name 'crash-*' -o -name 'leak-*' \
    -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)"
  size="$(find "$build/fuzz-corpus/$name" -type f | wc -l)"
  last="$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)"
  cov="$(grep -oE 'cov: [0-9]+' <<<"$last" | grep -oE '[0-9]+$' || true)"
  ft="$(grep -oE 'ft: [0-9]+' <<<"$last" | grep -oE '[0-9]+$' || true)"
  code="${codes[$name]}"
  printf '%-16s %12s %8s %8s %8s %8s %6s\n' "$name" "${runs:-?}" "${cov:-?}" "${ft:-?}" \
    "$found" "$size" "$code"
  if [ "$found" -gt 0 ] || [ "$code" -ne 0 ]; then
    status=1
    echo "  see $log and $build/fuzz-crashes/$name/"
  fi
done
exit $status

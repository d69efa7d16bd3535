#!/bin/sh
# Configures the project with clang and the libFuzzer targets in BUILD_DIR, builds them and runs
# each for SECONDS seconds from its seed corpus.  Exits non-zero when any target reports a crash,
# a failed check, a leak, a timeout or any sanitizer finding.
#
#   sh fuzz/run_fuzzers.sh [BUILD_DIR] [SECONDS] [TARGET...]
#
# BUILD_DIR defaults to build/fuzz, SECONDS to 10; without TARGETs every target runs.  Inputs
# that make a target fail are kept as BUILD_DIR/artifacts/<target>-crash-*; reproduce one with
# BUILD_DIR/fuzz/<target> FILE.  New inputs found go to BUILD_DIR/corpus/<target>, never into
# the seed folders of the repository.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
build=${1:-$top/build/fuzz}
seconds=${2:-10}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
targets=${*:-"fuzz_detect fuzz_convert fuzz_codepage fuzz_return fuzz_fileunit fuzz_divide fuzz_aligner fuzz_tmx fuzz_project"}

case $seconds in
  '' | *[!0-9]*) echo "run_fuzzers.sh: SECONDS must be a whole number, not '$seconds'" >&2; exit 1 ;;
esac

cxx=${CXX:-clang++}
command -v "$cxx" >/dev/null 2>&1 || { echo "run_fuzzers.sh: $cxx not found (Debian: clang libclang-rt-14-dev)" >&2; exit 1; }
generator=""
command -v ninja >/dev/null 2>&1 && generator="-G Ninja"

echo "== configuring $build with $cxx"
mkdir -p "$build"
# shellcheck disable=SC2086
cmake -S "$top" -B "$build" $generator \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQUILLMESH_BUILD_FUZZERS=ON -DQUILLMESH_BUILD_GUI=OFF -DQUILLMESH_BUILD_TESTS=OFF \
  -DQUILLMESH_BUILD_BENCHMARKS=OFF >"$build.configure.log" 2>&1 || {
  cat "$build.configure.log" >&2; exit 1; }
echo "== building"
# shellcheck disable=SC2086
cmake --build "$build" --target $targets

mkdir -p "$build/artifacts" "$build/logs"
# Leaks count as failures; UBSan stops at its first report (the code is also built with
# -fno-sanitize-recover), so every finding ends the run with a non-zero status.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}
UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
export ASAN_OPTIONS UBSAN_OPTIONS

failed=""
for t in $targets; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  # The seed folder is read only; new inputs go to the build folder's corpus.
  set -- "$corpus"
  [ -d "$here/corpus/$t" ] && set -- "$corpus" "$here/corpus/$t"
  log="$build/logs/$t.log"
  echo "== $t for ${seconds}s"
  status=0
  "$build/fuzz/$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" "$@" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ] || grep -Eq 'runtime error:|ERROR: (Address|Leak|Undefined)Sanitizer|check failed:' "$log"; then
    echo "FAILED: $t (exit $status); log $log" >&2
    grep -E 'runtime error:|ERROR:|check failed:|SUMMARY:|Test unit written' "$log" | head -20 >&2 || true
    failed="$failed $t"
  else
    grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/   /" || true
  fi
done

if [ -n "$failed" ]; then
  echo "fuzzing failed:$failed" >&2
  exit 1
fi
count=0
for t in $targets; do count=$((count + 1)); done
echo "fuzzing passed: $count targets, ${seconds}s each"

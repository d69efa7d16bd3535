#!/bin/sh
# Installs what is missing, builds, and runs every test: the layout check, the fuzz targets
# briefly, the test suite under AddressSanitizer and UndefinedBehaviorSanitizer, the Auto Align
# window tests under ThreadSanitizer, the test suite of the normal build, and the checks of the
# Debian package.  Every build treats a compiler warning as an error.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
jobs=$(nproc)

echo "== layout (clang-format)"
sh tools/check-format.sh

echo "== fuzz targets (clang, libFuzzer, ASan+UBSan)"
if [ -x fuzz/run_fuzzers.sh ]; then
  fuzz/run_fuzzers.sh build/fuzz "${QM_FUZZ_SECONDS:-10}"
fi

echo "== tests under ASan+UBSan"
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLMESH_SANITIZE=ON \
  -DQUILLMESH_WERROR=ON >/dev/null
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs"

echo "== the window's workers (Auto Align, Re-align, recovery copies) and the aligner's threads under ThreadSanitizer"
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLMESH_TSAN=ON \
  -DQUILLMESH_WERROR=ON >/dev/null
cmake --build build/tsan -j "$jobs" --target tst_AutoAlign tst_Project tst_Review test_aligner
# ThreadSanitizer needs the memory layout it knows: without address randomisation where the
# machine allows turning it off.
no_aslr=""
if setarch "$(uname -m)" -R true 2>/dev/null; then no_aslr="setarch $(uname -m) -R"; fi
for t in tst_AutoAlign tst_Project tst_Review; do
  # die_after_fork=0: the recovery test starts a window of its own through QProcess.
  TSAN_OPTIONS="suppressions=$PWD/app/tests/tsan-qt.supp halt_on_error=1 die_after_fork=0" \
    QT_QPA_PLATFORM=offscreen \
    $no_aslr build/tsan/app/$t
done
# A long side is read in pieces on threads of their own.
TSAN_OPTIONS="halt_on_error=1" $no_aslr build/tsan/tests/test_aligner --gtest_filter='ReadItems.*'

echo "== tests"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMESH_WERROR=ON \
  >/dev/null
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

echo "== Debian package"
sh tools/check-package.sh

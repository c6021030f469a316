#!/usr/bin/env bash
# Runs every check: formatting, the native build with warnings as errors and
# its tests, static analysis, the same tests under AddressSanitizer and UBSan,
# and the Windows DLL with its tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-dependencies.sh all
jobs="$(nproc)"

echo "== formatting"
git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

echo "== native build (warnings as errors) and tests"
cmake --preset ci >/dev/null
cmake --build --preset ci -j"$jobs" >/dev/null
ctest --preset ci -j"$jobs"

echo "== static analysis"
git ls-files -- 'source/*.cpp' | grep -v Windows | xargs clang-tidy -p build/ci --quiet 2>/dev/null

echo "== sanitizers"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$jobs" >/dev/null
ctest --preset sanitize -j"$jobs"

echo "== fuzzing, briefly"
bash scripts/fuzz.sh 30 >build/fuzz.log 2>&1 || { tail -n 60 build/fuzz.log; exit 1; }
grep -E '^(Done|stat::number_of_executed_units)' build/fuzz.log

echo "== Windows DLL (mingw-w64), tests under Wine, and the kit"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs" >/dev/null
ctest --preset windows
(cd build/windows && cpack >/dev/null && cmake -E tar tf KestavAutoScreenshot-1.2-windows-x64.zip)

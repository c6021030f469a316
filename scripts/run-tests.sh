#!/usr/bin/env bash
# Runs every check: formatting, the native build with warnings as errors and
# its tests, and the same tests under AddressSanitizer and UBSan.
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

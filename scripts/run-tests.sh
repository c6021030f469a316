#!/usr/bin/env bash
# Runs every check: formatting, the native build with warnings as errors and
# clang-tidy and its tests, the handler's instruction counts, the same tests
# under AddressSanitizer and UBSan, a brief fuzzing run, and the Windows DLL
# with its tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-dependencies.sh all
jobs="$(nproc)"

echo "== formatting"
git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

echo "== native build (warnings as errors, clang-tidy) and tests"
cmake --preset ci >/dev/null
cmake --build --preset ci -j"$jobs" >/dev/null
ctest --preset ci -j"$jobs"

echo "== instruction counts of the match-end handler (callgrind)"
bash bench/callgrind.sh build/ci --max-ratio 1.3

echo "== sanitizers"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$jobs" >/dev/null
ctest --preset sanitize -j"$jobs"

echo "== fuzzing, briefly: the capture and the console fuzzers"
bash scripts/fuzz.sh 20 >build/fuzz.log 2>&1 || { tail -n 60 build/fuzz.log; exit 1; }
grep -E '^(--|Done)' build/fuzz.log

echo "== Windows DLL (mingw-w64), tests under Wine, and the kit"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs" >/dev/null
ctest --preset windows
package="$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' build/windows/CPackConfig.cmake)"
listing="$(cd build/windows && cpack >/dev/null && cmake -E tar tf "$package.zip")"
echo "$listing"
grep -q '/kestavautoscreenshot.set$' <<<"$listing" || { echo "the kit lacks the settings page" >&2; exit 1; }

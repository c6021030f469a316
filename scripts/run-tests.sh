#!/usr/bin/env bash
# Runs every check. It installs what the build needs, then for each preset
# configures, builds and runs ctest, which holds the checks themselves:
#   ci        formatting, warnings as errors, clang-tidy, the tests, and the
#             match-end handler's instruction counts (callgrind)
#   sanitize  the tests under AddressSanitizer and UBSan
#   fuzz      a brief run of each fuzzer
#   windows   the game's ABI (clang-cl, Microsoft's STL): the players' zip
#             built from a path with a space and brackets, and the tests
#             under Wine against that zip's very DLL, and the kit
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-dependencies.sh all
source scripts/pins.sh
jobs="$(nproc)"
# Each step's heading says how long the run has taken so far.
phase() { echo "== $* (at ${SECONDS} s)"; }

# The pinned STL and ImGui from this machine's archives, where it has them.
use_pinned_archive MSVC_STL KESTAV_MSVC_STL_SOURCE build/msvc-stl
use_pinned_archive IMGUI KESTAV_IMGUI_SOURCE build/imgui

for preset in ci sanitize fuzz windows; do
  phase "$preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs" >/dev/null
  # Most Windows tests wait on Wine's server, which runs them one at a time:
  # one more at once keeps the processors busy (225 s instead of 243 s on two).
  tests_at_once="$jobs"
  [[ "$preset" == windows ]] && tests_at_once=$((jobs + 1))
  ctest --preset "$preset" -j"$tests_at_once"
done
phase "done"

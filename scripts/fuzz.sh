#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan, UBSan) and fuzzes the real module
# in the stand-in host for SECONDS each (default 60), through their tests:
# the capture fuzzer from the seed corpus in tests/fuzz/corpus, the console
# fuzzer from the scenario scripts in tests/scenarios. New inputs collect in
# build/fuzz/fuzz-*/corpus; a finding is written beside them and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
# Dear ImGui, pinned, from this machine's archive where it has one.
source scripts/pins.sh
use_pinned_archive IMGUI KESTAV_IMGUI_SOURCE build/imgui
cmake --preset fuzz -DKESTAV_FUZZ_SECONDS="$seconds" >/dev/null
cmake --build --preset fuzz -j"$(nproc)" >/dev/null
ctest --preset fuzz --verbose

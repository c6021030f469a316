#!/usr/bin/env bash
# Builds the libFuzzer target (clang, ASan, UBSan) and fuzzes the real module
# in the stand-in host for SECONDS (default 60), starting from the seed corpus
# in tests/fuzz/corpus. New inputs collect in build/fuzz/corpus; a finding is
# written to build/fuzz/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" >/dev/null
mkdir -p build/fuzz/corpus
cd build/fuzz
ASAN_OPTIONS=halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1 \
  ./bin/kestav_fuzz -max_total_time="$seconds" -print_final_stats=1 \
  corpus ../../tests/fuzz/corpus

#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan, UBSan) and fuzzes the real module
# in the stand-in host for SECONDS each (default 60): the capture fuzzer from
# the seed corpus in tests/fuzz/corpus, the console fuzzer from the scenario
# scripts in tests/scenarios, the settings-page fuzzer from the plug-in's own
# page. Inputs run long enough to reach the readers' line limits. New inputs
# collect in build/fuzz/*corpus; a finding is written to build/fuzz/ and
# fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$(nproc)" >/dev/null
mkdir -p build/fuzz/corpus build/fuzz/console-corpus build/fuzz/settings-corpus \
  build/fuzz/settings-seed
cp build/fuzz/kestavautoscreenshot.set build/fuzz/settings-seed/
cd build/fuzz
export ASAN_OPTIONS=halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1
echo "-- capture fuzzer"
./bin/kestav_fuzz -max_total_time="$seconds" -print_final_stats=1 \
  corpus ../../tests/fuzz/corpus
echo "-- console fuzzer"
# Scripts may name files: run where there are none worth loading.
mkdir -p console-scratch
(cd console-scratch &&
  ../bin/kestav_console_fuzz -max_total_time="$seconds" -print_final_stats=1 -max_len=140000 \
    ../console-corpus ../../../tests/scenarios)
echo "-- settings-page fuzzer"
./bin/kestav_settings_fuzz -max_total_time="$seconds" -print_final_stats=1 -max_len=70000 \
  settings-corpus settings-seed

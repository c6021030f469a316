#!/usr/bin/env bash
# Runs a GoogleTest program through the emulator for ctest, and fails a run
# of tests that ended without GoogleTest's closing lines: under Wine the
# program runs through cmd, where one that crashed with its stack pointer
# broken ends with status 0 (the kit's wine-run.sh says so at its top), so
# its status alone would pass it.
#   run-googletest.sh EMULATOR PROGRAM ARGS...
# The program's output passes through as it comes; a listing of its tests
# (--gtest_list_tests), which runs none, needs no closing lines; otherwise
# the program's own status is this script's.
set -uo pipefail
emulator="$1"
shift
output="$(mktemp /tmp/run-googletest.XXXXXXXX)"
trap 'rm -f -- "$output"' EXIT
"$emulator" "$@" | tee -- "$output"
status="${PIPESTATUS[0]}"
# "[==========] 1 test from 1 test suite ran. (3 ms total)", then
# "[  PASSED  ] 1 test." or "[  FAILED  ] 1 test, listed below:".
if grep -q '^\[ RUN      \] ' "$output" &&
  ! { grep -Eq '^\[==========\] [0-9]+ tests? from [0-9]+ test suites? ran\.' "$output" &&
    grep -Eq '^\[  (PASSED|FAILED)  \] [0-9]+ tests?[.,]' "$output"; }; then
  echo "run-googletest.sh: $1 ended without GoogleTest's closing lines: it crashed" \
    "(status $status through cmd)" >&2
  exit 1
fi
exit "$status"

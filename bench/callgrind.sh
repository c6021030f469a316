#!/usr/bin/env bash
# Instruction counts per call under callgrind, which are the same on a busy
# machine as on an idle one: the match-end handler with and without a
# capture, and the bare library calls it must make. Each figure is the
# difference between a run of 1200 calls and one of 200, over 1000.
#   bench/callgrind.sh [BUILD_DIR] [--max-ratio R]   (default build/dev)
# With --max-ratio, fails when the handler costs more than R times the bare
# calls, with or without a capture: a guard that a busy machine cannot trip.
set -euo pipefail
cd "$(dirname "$0")/.."
build="build/dev"
max_ratio=""
while (($# > 0)); do
  case "$1" in
    --max-ratio) max_ratio="${2:?--max-ratio needs a number}"; shift 2 ;;
    *) build="$1"; shift ;;
  esac
done
calls="$build/bin/kestav_calls"
[[ -x "$calls" ]] || { echo "build $calls first (cmake --preset dev && cmake --build --preset dev)" >&2; exit 1; }

instructions() {
  local out
  out="$(mktemp)"
  TZ=UTC valgrind --tool=callgrind --callgrind-out-file="$out" "$calls" "$1" "$2" >/dev/null 2>&1
  callgrind_annotate "$out" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }'
  rm -f "$out"
}

declare -A perCall
for kind in bare nocapture capture; do
  few="$(instructions "$kind" 200)"
  many="$(instructions "$kind" 1200)"
  perCall[$kind]=$(( (many - few) / 1000 ))
  printf '%-10s %8d instructions per call\n' "$kind" "${perCall[$kind]}"
done
awk -v b="${perCall[bare]}" -v n="${perCall[nocapture]}" -v c="${perCall[capture]}" \
  -v max="$max_ratio" 'BEGIN {
  printf "handler / bare calls: %.2f without a capture, %.2f with one\n", n / b, c / b
  if (max != "" && (n / b > max || c / b > max)) {
    printf "the handler costs more than %s times the bare calls\n", max > "/dev/stderr"
    exit 1
  }
}'

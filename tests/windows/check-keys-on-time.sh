#!/usr/bin/env bash
# The keys go out on time while another program writes into the watched
# folder: a background loop makes 1-byte writes back to back into files in
# screenshot_folder, and three test screenshots, due 2, 4 and 6 s after they
# are asked for in real time, must each press their key within 50 ms of
# that moment. The watch's work is the plug-in's own thread's; the game's
# thread must not wait for it.
#   check-keys-on-time.sh WORKDIR HOST               natively
#   check-keys-on-time.sh WORKDIR HOST EMULATOR LISTENER   under Wine
# The host stamps its lines with whole seconds of its clock, too coarse:
# each line is stamped here as it arrives, from the system clock in
# microseconds. A test's due moment is the arrival of its "Test screenshot
# in N s" line (written out at the end of its command) plus N s. Natively
# the host runs on a terminal of its own (script), where its C library
# writes each line out as it ends, so that a key's line arrives as the key
# goes out (stdbuf would do it too, but a sanitized host refuses a library
# loaded before its runtime); under Wine, where the host writes its lines
# out only at the end of each command, the hot-key listener, another process
# in the prefix, writes down when it heard each key, by the same clock.
set -euo pipefail
work="$1" host="$(realpath -- "$2")"
emulator="${3:+$(realpath -- "$3")}" listener="${4:+$(realpath -- "$4")}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# How late (or early) a key may come, in microseconds: a generous margin on
# a busy machine, where keys on time come within a few milliseconds; with
# the watch's work done on the game's thread, the third came about 90 ms
# late here.
bound_micros=50000
delays=(2 4 6)
rm -rf "$work"
mkdir -p "$work/shots"
cd "$work"

folder="$(pwd -P)/shots"
[[ -z "$emulator" ]] || folder="Z:${folder//\//\\}"

# Another program's writes, one byte each, as fast as they go, into files
# that are open throughout. Windows reports each write; inotify, under the
# stand-in and under Wine, merges a change into the one before when they
# are alike and the watch has not read it yet, so the writes take turns
# between two files and no two changes in a row are alike.
scribble() {
  exec 3>>shots/scribble-1.log 4>>shots/scribble-2.log
  while :; do
    printf x >&3
    printf x >&4
  done
}
written() { cat shots/scribble-*.log 2>/dev/null | wc -c; }
scribble &
scribbler_pid=$!
listener_pid=
stop() {
  kill "$scribbler_pid" 2>/dev/null || true
  wait "$scribbler_pid" 2>/dev/null || true
  if [[ -n "$listener_pid" ]]; then
    stop_listener
  fi
}
trap stop EXIT

if [[ -n "$listener" ]]; then
  source "$here/listener.sh"
  start_listener "$emulator" "$listener" --stamp stamps.txt
fi

{
  echo "plugin load"
  echo "realtime on"
  echo "screenshot_folder \"$folder\""
  for delay in "${delays[@]}"; do echo "autoscreenshot_test $delay"; done
  echo "wait $((delays[${#delays[@]} - 1] + 1))"
  echo "plugin unload"
} >keys.script

# Each line of standard output, as it comes, after the system clock's
# microseconds.
stamp_lines() {
  local line
  while IFS= read -r line; do
    printf '%s %s\n' "${EPOCHREALTIME/./}" "${line%$'\r'}"
  done
}
before="$(written)"
status=0
errors=host.err
if [[ -n "$emulator" ]]; then
  "$emulator" "$host" keys.script 2>host.err | stamp_lines >host.out || status=$?
else
  # The terminal carries standard error too, and script's -e passes on the
  # host's status.
  SHELL=/bin/bash script -qefc "$(printf '%q ' "$host" keys.script)" /dev/null </dev/null |
    stamp_lines >host.out || status=$?
  errors=host.out
fi
after="$(written)"
stop
trap - EXIT
if ((status != 0)); then
  echo "kestav-host failed ($status):"
  cat "$errors"
  exit 1
fi
echo "the other program wrote $((after - before)) bytes, one at a time, during the run"
((after - before >= 1000)) || { echo "too few writes for a busy folder"; exit 1; }

# When each test was asked for, in order, and when each key went out.
mapfile -t asked < <(grep -E '^[0-9]+ \[[^]]*\] console: Test screenshot in [0-9]+ s: F12$' host.out |
  sed -E 's/^([0-9]+) .* in ([0-9]+) s: .*/\1 \2/')
if [[ -n "$listener" ]]; then
  mapfile -t keys < <(tr -d '\r' <stamps.txt | awk '$1 == "F12" { print $2 }')
else
  mapfile -t keys < <(awk '/ key down vk=0x7B .* F12$/ { print $1 }' host.out)
fi
failed=0
if ((${#asked[@]} != ${#delays[@]} || ${#keys[@]} != ${#delays[@]})); then
  echo "expected ${#delays[@]} tests asked for and ${#delays[@]} F12 presses;" \
    "got ${#asked[@]} and ${#keys[@]}"
  failed=1
fi
for index in "${!asked[@]}"; do
  read -r at delay <<<"${asked[index]}"
  [[ -n "${keys[index]:-}" ]] || continue
  late=$((keys[index] - at - delay * 1000000))
  ms="$(awk -v late="$late" 'BEGIN { printf "%.1f", late / 1000 }')"
  if ((late > bound_micros || late < -bound_micros)); then
    echo "test in $delay s: its key went out $ms ms after its due moment (bound: $((bound_micros / 1000)) ms)"
    failed=1
  else
    echo "test in $delay s: its key went out $ms ms after its due moment"
  fi
done
((failed == 0)) || { cat host.out; [[ -z "$listener" ]] || cat stamps.txt; }
exit "$failed"

#!/usr/bin/env bash
# The word on the saved picture, end to end under Wine: the hot-key listener
# plays a screenshot tool that saves a PNG for each hot-key it hears, in its
# own process beside kestav-host with the game's DLL. While it runs, a
# capture and a test screenshot are each answered "Screenshot saved"; once it
# has stopped, a test screenshot is answered that no new file came.
#   check-saved-picture.sh EMULATOR HOST LISTENER WORKDIR
set -euo pipefail
emulator="$1" host="$2" listener="$3" work="$4"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
rm -rf "$work"
mkdir -p "$work/shots"
cd "$work"

source "$here/listener.sh"
start_listener "$emulator" "$listener" --save shots

run() {
  local name="$1"
  shift
  printf '%s\n' "plugin load" "autoscreenshot_enabled 1" "screenshot_delay 0" \
    "screenshot_folder shots" "realtime on" "$@" >"$name.script"
  "$emulator" "$host" "$name.script" >"$name.out" 2>"$name.err" ||
    { echo "kestav-host failed on $name:"; cat "$name.err"; exit 1; }
}
run listening matchend "wait 2" "autoscreenshot_test 0" "wait 2"
touch stop
wait "$listener_pid"
# Nothing will come: the virtual clock lets the ten seconds pass at once.
run stopped "realtime off" "autoscreenshot_test 0" "wait 11"

failed=0
expect() {
  local name="$1" count="$2" text="$3"
  local found
  found="$(grep -c "\] toast: KESTAV Auto Screenshot: $text" "$name.out" || true)"
  echo "$name: $found of \"$text\" (expected $count)"
  [[ "$found" == "$count" ]] || failed=1
}
expect listening 2 "Screenshot saved: shot-"
expect listening 0 "No new file"
expect stopped 1 "No new file in shots 10 s after the keys (F12): is your screenshot tool running, and does it listen for F12?"
expect stopped 0 "Screenshot saved"
((failed == 0)) || { cat listening.out stopped.out; }
exit "$failed"

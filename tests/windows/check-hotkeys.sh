#!/usr/bin/env bash
# A screenshot tool hears the plug-in's keys: runs the hot-key listener and
# kestav-host side by side under Wine, makes CAPTURES captures with one button
# value, and checks that exactly that button's hot-keys came, once a capture.
#   check-hotkeys.sh EMULATOR HOST LISTENER BUTTON CAPTURES WORKDIR [HOLD poll [double]]
# With HOLD and "poll", the listener polls the keys' state every 25 ms
# instead of registering hot-keys, and the plug-in holds each press HOLD
# milliseconds, in real time. With "double", each capture is a double click
# on the page's test button: two test screenshots 50 ms apart, the second
# asked for while the first's keys are held, each heard on its own.
set -euo pipefail
emulator="$1" host="$2" listener="$3" button="$4" captures="$5" work="$6"
hold="${7:-0}" mode="${8:-}" clicks="${9:-single}"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
rm -rf "$work"
mkdir -p "$work"
cd "$work"

source "$here/listener.sh"
options=()
[[ "$mode" == poll ]] && options+=(--poll)
start_listener "$emulator" "$listener" --button "$button" "${options[@]}"

{
  echo "plugin load"
  echo "autoscreenshot_enabled 1"
  echo "screenshot_delay 0"
  echo "screenshot_button $button"
  # In real time, half a second a capture leaves the listener time to look.
  pause=1
  if [[ "$mode" == poll ]]; then
    echo "screenshot_hold $hold"
    echo "realtime on"
    pause=0.5
  fi
  for _ in $(seq "$captures"); do
    if [[ "$clicks" == double ]]; then
      echo "autoscreenshot_test 0"
      echo "wait 0.05"
      echo "autoscreenshot_test 0"
      echo "wait 1"
    else
      echo "matchend"
      echo "wait $pause"
    fi
  done
} >captures.script
status=0
host_began=$SECONDS
"$emulator" "$host" captures.script >host.out 2>host.err || status=$?
host_seconds=$((SECONDS - host_began))
# Messages still on their way reach the listener before it looks for the
# stop file again.
sleep 1
stop_listener
if ((status != 0)); then
  echo "kestav-host failed ($status):"
  cat host.err
  exit 1
fi

# The listener says, for each hot-key, how many times one capture with the
# button presses it, from the plug-in's own table of buttons.
failed=0
pressed=0
while read -r name count once; do
  count="${count%$'\r'}" once="${once%$'\r'}"
  expected=$((once * captures))
  [[ "$clicks" == double ]] && expected=$((expected * 2))
  echo "$name $count (expected $expected)"
  [[ "$count" == "$expected" ]] || failed=1
  pressed=$((pressed + once))
done <counts.txt
((pressed > 0)) || { echo "button $button presses no hot-key the listener knows"; failed=1; }
if ((failed)); then
  # What came and what did not: the host's presses as it made them, and
  # what the listener heard of them.
  sent="$(grep -c '\] key down ' host.out || true)"
  heard="$(awk '{ sum += $2 } END { print sum + 0 }' counts.txt)"
  echo "the host ran $host_seconds s and pressed $sent keys (host.out); the listener," \
    "listening throughout in the same Wine prefix, heard $heard hot-keys"
fi
exit "$failed"

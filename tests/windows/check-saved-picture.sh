#!/usr/bin/env bash
# The word on the saved picture, end to end under Wine with the game's DLL:
# the hot-key listener plays a screenshot tool in its own process beside
# kestav-host, and each test screenshot it hears is saved, or something that
# is no picture is written, a different way each time. Only a new, finished
# picture is "saved", under its final name; with no hold the advice names
# screenshot_hold, and a polling tool's picture is saved with the hold.
#   check-saved-picture.sh EMULATOR HOST LISTENER WORKDIR
set -euo pipefail
emulator="$1" host="$2" listener="$3" work="$4"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
rm -rf "$work"
mkdir -p "$work/shots"
cd "$work"
folder="Z:$(pwd -P | tr / '\\')\\shots"
# What a player's folder holds before: a recording, an old picture and
# Windows' folder settings.
printf 'recording' >shots/recording.mkv
printf '\x89PNG\r\n\x1a\n' >shots/old.png
printf '[.ShellClassInfo]\r\n' >shots/desktop.ini

source "$here/listener.sh"

# One test screenshot for each way, in real time while the tool works; then
# the virtual clock lets the rest of the ten seconds pass at once, and a
# second of real time lets the plug-in's own thread finish that watch's
# looks before the next way begins.
ways=(recording desktop-ini temp-deleted touch-old rename slow subfolder)
run() {
  local name="$1"
  shift
  printf '%s\n' "plugin load" "screenshot_folder \"$folder\"" "$@" >"$name.script"
  "$emulator" "$host" "$name.script" >"$name.out" 2>"$name.err" ||
    { echo "kestav-host failed on $name:"; cat "$name.err"; exit 1; }
}
each=()
for way in "${ways[@]}"; do
  seconds=1
  [[ "$way" == slow ]] && seconds=4
  each+=("realtime on" "autoscreenshot_test 0" "wait $seconds" "realtime off" "wait 16"
         "realtime on" "wait 1" "realtime off")
done
start_listener "$emulator" "$listener" --save shots --as "$(IFS=,; echo "${ways[*]}")"
run ways "${each[@]}"
stop_listener

# A tool that polls the keyboard hears keys held 100 ms: saved. (With no
# hold it almost never hears them, but now and then it does: the advice for
# hold 0 is checked above, where no picture comes by design.)
rm -f stop ready
start_listener "$emulator" "$listener" --poll --save shots
run polling "realtime on" "screenshot_hold 100" "autoscreenshot_test 0" "wait 4"
stop_listener

failed=0
# The answers in order, one a test screenshot.
answers() {
  tr -d '\r' <"$1.out" | grep -E '\] console: (Screenshot |No new picture)' |
    sed 's/^\[[^]]*\] console: //'
}
expect() {
  local name="$1" turn="$2" pattern="$3"
  local answer
  answer="$(answers "$name" | sed -n "${turn}p")"
  if [[ "$answer" =~ $pattern ]]; then
    echo "$name $turn: $answer"
  else
    echo "$name $turn: expected /$pattern/, got: $answer"
    failed=1
  fi
}
no_picture="^No new picture in .* 10 s after the keys \\(F12\\)\\."
expect ways 1 "$no_picture Files of other kinds were written there \\(recording\\.mkv\\), but no picture\\."
expect ways 2 "$no_picture Files of other kinds were written there \\(desktop\\.ini\\), but no picture\\."
expect ways 3 "$no_picture Is your screenshot tool running, and does it listen for F12\\? A tool that polls the keyboard, as OBS Studio does, hears the keys only with screenshot_hold 100\\."
expect ways 4 "$no_picture old\\.png has a picture's name but holds no whole picture\\."
expect ways 5 "^Screenshot saved: shot-5\\.png \\(1x1\\)$"
expect ways 6 "^Screenshot saved: shot-6\\.png \\(1x1\\)$"
expect ways 7 "^Screenshot saved: Rocket League\\\\shot-7\\.png \\(1x1\\)$"
[[ "$(answers ways | wc -l)" == 7 ]] || { echo "ways: not one answer a test screenshot"; failed=1; }
expect polling 1 "^Screenshot saved: shot-1\\.png \\(1x1\\)$"

# The slow picture is answered once it is whole, three seconds after its
# key, not at the first look half a second after.
seconds() { sed -E 's/^\[[0-9-]+ ([0-9]+):([0-9]+):([0-9]+)\].*/\1 \2 \3/' | awk '{print $1*3600+$2*60+$3}'; }
key="$(grep 'key up' ways.out | sed -n 6p | seconds)"
saved="$(grep 'console: Screenshot saved: shot-6' ways.out | seconds)"
if ((saved - key < 2)); then
  echo "the slow picture was answered $((saved - key)) s after its key, before it was whole"
  failed=1
fi
((failed == 0)) || { cat ways.out polling.out; }
exit "$failed"

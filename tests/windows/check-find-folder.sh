#!/usr/bin/env bash
# autoscreenshot_findfolder under Wine with the game's DLL: the hot-key
# listener plays a screenshot tool that saves where the Game Bar saves (the
# profile's Videos\Captures), then where Steam saves (userdata\ACCOUNT\760\
# remote\252950\screenshots in the folder Steam's registry value names, with
# its forward slashes). Each time the answer names that folder and
# screenshot_folder is set to it.
#   check-find-folder.sh EMULATOR HOST LISTENER WORKDIR PREFIX
# PREFIX is a Wine prefix of this test's own (the emulator's WINE_RUN_PREFIX,
# made on first use and kept between runs): the shared prefix's profile
# folders are links into the machine's home, where a Captures folder must
# not be made, and Steam's registry value must reach no other test. Each run
# puts back what the last one changed there before it begins.
set -euo pipefail
emulator="$1" host="$2" listener="$3" work="$4" prefix="$5"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
rm -rf "$work"
mkdir -p "$work" "$prefix/home"
cd "$work"
export WINE_RUN_PREFIX="$prefix"
# Wine links the profile's folders into HOME when it makes the prefix, and
# writes its menus there: a home of the prefix's own.
export HOME="$prefix/home"

# A batch file of Windows commands, run through the emulator: its command
# line cannot carry spaces or cmd's special characters, a file can. cmd's
# own commands leave the status as it was, so a batch's status says little:
# it ends with 0, and the script looks at what it made from the Linux side.
windows() {
  local name="$1"
  shift
  { printf '@%s\r\n' "$@" && printf '@exit /b 0\r\n'; } >"$name.cmd"
  "$emulator" "$(pwd -P)/$name.cmd" >"$name.txt" 2>"$name.err" ||
    { echo "$name.cmd failed:" >&2; cat "$name.txt" "$name.err" >&2; exit 1; }
  tr -d '\r' <"$name.txt"
}

# The profile as Windows names it, and where it lies for Linux.
mapfile -t profile < <(windows profile 'echo %USERPROFILE%' 'winepath -u "%USERPROFILE%"')
user_profile="${profile[0]:-}"
user_profile="${user_profile%"${user_profile##*[![:space:]]}"}"
unix_profile="$(realpath -m -- "${profile[1]:-/}")"
if [[ -z "$user_profile" || "$unix_profile" != "$(realpath -- "$prefix")"/* ]]; then
  echo "the profile $user_profile ($unix_profile) is not in $prefix: the emulator must take WINE_RUN_PREFIX"
  exit 1
fi
# The profile's own folders, as on Windows, instead of links into HOME, so
# that Videos is not Documents or Pictures as well.
for link in "$unix_profile"/*; do
  if [[ -L "$link" ]]; then rm -- "$link" && mkdir -- "$link"; fi
done

steam='C:\Program Files (x86)\Steam'
steam_shots="$steam"'\userdata\12345678\760\remote\252950\screenshots'
captures="$user_profile"'\Videos\Captures'
# What the last run left: Steam, its registry value and the Game Bar's
# folder; then the Game Bar's folder, empty. (The key may not be there.)
"$emulator" reg delete 'HKCU\Software\Valve' /f >/dev/null 2>&1 || true
unix_steam_shots="$(windows reset "if exist \"$steam\" rmdir /s /q \"$steam\"" \
  "if exist \"$captures\" rmdir /s /q \"$captures\"" \
  "mkdir \"$captures\"" "winepath -u \"$steam_shots\"")"
unix_captures="$unix_profile/Videos/Captures"
if [[ ! -d "$unix_captures" || -n "$(ls -A -- "$unix_captures")" || -e "$unix_steam_shots" ]]; then
  echo "the prefix was not put back: $unix_captures not an empty folder, or $unix_steam_shots there"
  exit 1
fi

source "$here/listener.sh"
failed=0
# The listener saves into FOLDER for the test screenshot; the answer must
# name FOLDER and set screenshot_folder to it.
find_folder() {
  local name="$1" folder="$2"
  rm -f ready stop
  KESTAV_SAVE_FOLDER="$folder" start_listener "$emulator" "$listener" --save-env KESTAV_SAVE_FOLDER
  # In real time while the tool saves and the plug-in's thread watches; the
  # answer comes 2 s after the picture, and the rest of the 10 s pass on the
  # virtual clock.
  printf '%s\n' "plugin load" "realtime on" "autoscreenshot_findfolder" "wait 5" "realtime off" \
    "wait 7" "screenshot_folder" "plugin unload" >"$name.script"
  "$emulator" "$host" "$name.script" >"$name.out" 2>"$name.err" ||
    { echo "kestav-host failed on $name:"; cat "$name.err"; exit 1; }
  stop_listener
  tr -d '\r' <"$name.out" | sed 's/^\[[^]]*\] //' >"$name.lines"
  local saved="console: Your tool saved shot-1.png (1x1) in $folder; screenshot_folder is now"
  saved+=" that folder, so every screenshot is checked there"
  local set="screenshot_folder = \"$folder\" (default \"\")"
  local line
  for line in "$saved" "$set"; do
    if grep -qxF -- "$line" "$name.lines"; then
      echo "$name: $line"
    else
      echo "$name: expected: $line"
      echo "$name: got:"
      grep -E '^(console: (Looking for|Your tool|No picture)|screenshot_folder =)' "$name.lines" |
        sed 's/^/  /'
      failed=1
    fi
  done
}

find_folder game-bar "$captures"
[[ -f "$unix_captures/shot-1.png" ]] ||
  { echo "game-bar: the listener saved no picture into Videos/Captures"; failed=1; }

# Steam's folder as Steam writes its registry value, and an account's
# screenshots folder made beforehand, as Steam makes it. The Game Bar's
# folder is still there, now a place where nothing comes.
windows steam "reg add \"HKCU\Software\Valve\Steam\" /v SteamPath /t REG_SZ /d \"${steam//\\//}\" /f >nul" \
  "mkdir \"$steam_shots\"" >/dev/null
[[ -d "$unix_steam_shots" ]] || { echo "steam: no folder $unix_steam_shots"; exit 1; }
find_folder steam "$steam_shots"
[[ -f "$unix_steam_shots/shot-1.png" ]] ||
  { echo "steam: the listener saved no picture into $unix_steam_shots"; failed=1; }

exit "$failed"

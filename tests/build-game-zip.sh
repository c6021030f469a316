#!/usr/bin/env bash
# The players' zip, built as players build it: from a copy of the
# repository's files in a folder whose name has a space and brackets (common
# on Windows, so in WSL), against the SDK under such a name too, through the
# game-linux preset. Checks that packing inside a path with brackets is
# refused with a way out, takes that way, and checks what the zip and its
# symbols' zip hold.
#   build-game-zip.sh SOURCE WORK SDK
# The zips land in WORK/package.
set -euo pipefail
(($# == 3)) || { echo "usage: build-game-zip.sh SOURCE WORK SDK" >&2; exit 2; }
source="$1" work="$2" sdk="$3"

spaced_root="$work/My Projects [1]"
spaced="$spaced_root/KestavAutoScreenshot"
rm -rf -- "$work"
mkdir -p -- "$spaced"
(cd "$source" && git ls-files -z | tar --null -T - -cf -) | tar -xf - -C "$spaced"
ln -s -- "$sdk" "$spaced_root/sdk [1]"
# CPack cannot pack inside a path with brackets (it would make an empty
# archive): packing there is refused with a way out, which is taken here.
package="$work/package"
log="$work/game-linux.log"
(cd "$spaced" && KESTAV_PLATFORM_SDK_DIR="$spaced_root/sdk [1]" cmake --preset game-linux &&
  cmake --build --preset game-linux &&
  { ! cpack --preset game-linux; } && cpack --preset game-linux -B "$package") \
  >"$log" 2>&1 || { tail -n 40 "$log"; exit 1; }
grep -q 'CPack reads the \[ or \]' "$log" ||
  { echo "packing inside a path with brackets was not refused" >&2; exit 1; }

zips=("$package"/KestavAutoScreenshot-*-game.zip)
zip="${zips[0]}"
# Folders too: the zip makes no folder beyond plugins.
listing="$(cmake -E tar tf "$zip" | sort)"
echo "$zip:"
echo "$listing"
expected=$'plugins/\nplugins/KestavAutoScreenshot.dll\nplugins/KestavAutoScreenshot.txt'
[[ "$listing" == "$expected" ]] ||
  { printf "the game's zip should hold exactly:\n%s\n" "$expected" >&2; exit 1; }
# Its symbols, beside it.
symbols="${zip%.zip}-symbols.zip"
[[ "$(cmake -E tar tf "$symbols")" == "KestavAutoScreenshot.pdb" ]] ||
  { echo "$symbols should hold exactly KestavAutoScreenshot.pdb" >&2; exit 1; }

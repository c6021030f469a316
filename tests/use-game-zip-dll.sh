#!/usr/bin/env bash
# The DLL the Windows tests load is the one in the players' zip, with its
# symbols. The Windows build's own is the same but for its build id (the
# linker records its command line, with the build folder's paths, in the
# symbols, and the build id is their hash): checked, then the zip's takes
# its place.
#   use-game-zip-dll.sh PACKAGE BIN
set -euo pipefail
(($# == 2)) || { echo "usage: use-game-zip-dll.sh PACKAGE BIN" >&2; exit 2; }
package="$1" bin="$2"
zips=("$package"/KestavAutoScreenshot-*-game.zip)
[[ -f "${zips[0]}" ]] || { echo "no players' zip in $package" >&2; exit 1; }
unpacked="$(mktemp -d)"
trap 'rm -rf -- "$unpacked"' EXIT
(cd "$unpacked" && cmake -E tar xf "${zips[0]}" && cmake -E tar xf "${zips[0]%.zip}-symbols.zip")
bash "$(dirname -- "${BASH_SOURCE[0]}")/../scripts/same-dll-but-build-id.sh" \
  "$unpacked/plugins/KestavAutoScreenshot.dll" "$bin/KestavAutoScreenshot.dll" ||
  { echo "the Windows build's DLL differs from the game's zip beyond its build id" >&2; exit 1; }
cp -- "$unpacked/plugins/KestavAutoScreenshot.dll" "$unpacked/KestavAutoScreenshot.pdb" "$bin/"
echo "the tests load the players' DLL: $(sha256sum "$bin/KestavAutoScreenshot.dll" | cut -c1-16)"

#!/usr/bin/env bash
# Runs every check: formatting, the native build with warnings as errors and
# clang-tidy and its tests, the handler's instruction counts, the same tests
# under AddressSanitizer and UBSan, a brief fuzzing run, the game's DLL and
# zip built from Linux in the MSVC ABI, and the Windows build with its tests
# under Wine against that very DLL.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-dependencies.sh all
jobs="$(nproc)"
# Each step's heading says how long the run has taken so far.
phase() { echo "== $* (at ${SECONDS} s)"; }

phase "formatting"
git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

phase "native build (warnings as errors, clang-tidy) and tests"
cmake --preset ci >/dev/null
cmake --build --preset ci -j"$jobs" >/dev/null
ctest --preset ci -j"$jobs"

phase "instruction counts of the match-end handler (callgrind)"
bash bench/callgrind.sh build/ci --max-ratio 1.3

phase "sanitizers"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$jobs" >/dev/null
ctest --preset sanitize -j"$jobs"

phase "fuzzing, briefly: the capture, console and settings-page fuzzers"
bash scripts/fuzz.sh 20 >build/fuzz.log 2>&1 || { tail -n 60 build/fuzz.log; exit 1; }
grep -E '^(--|Done)' build/fuzz.log

# Microsoft's STL is a pinned dependency that the build fetches; where this
# machine has a copy of that commit beside the project (no network here), the
# build takes it instead.
stl_archive=../shared/vendor/msvc-stl-2a62bf7b.tar.xz
if [[ -z "${KESTAV_MSVC_STL_SOURCE:-}" && -f "$stl_archive" ]]; then
  if [[ ! -f build/msvc-stl/msvc-stl-2a62bf7b/LICENSE.txt ]]; then
    mkdir -p build/msvc-stl
    (cd build/msvc-stl && cmake -E tar xf "../../$stl_archive")
  fi
  export KESTAV_MSVC_STL_SOURCE="$PWD/build/msvc-stl/msvc-stl-2a62bf7b"
fi

phase "the game's DLL from Linux (clang-cl, MSVC ABI) against the fixture SDK, and its zip"
# Configuring the Windows build assembles the fixture SDK in build/windows.
cmake --preset windows >/dev/null
# Built as players build it, from a copy of the repository in a folder whose
# name has a space and brackets (common on Windows, so in WSL), against the
# SDK under such a name too.
spaced_root="$PWD/build/My Projects [1]"
spaced="$spaced_root/KestavAutoScreenshot"
rm -rf -- "$spaced_root"
mkdir -p -- "$spaced"
git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$spaced"
ln -s -- "$PWD/build/windows/fixture-sdk" "$spaced_root/sdk [1]"
# CPack cannot pack inside a path with brackets (it would make an empty
# archive): packing there is refused with a way out, which is taken here.
package="$PWD/build/game-package"
rm -rf -- "$package"
(cd "$spaced" && KESTAV_PLATFORM_SDK_DIR="$spaced_root/sdk [1]" cmake --preset game-linux &&
  cmake --build --preset game-linux &&
  { ! cpack --preset game-linux; } && cpack --preset game-linux -B "$package") \
  >build/game-linux.log 2>&1 || { tail -n 40 build/game-linux.log; exit 1; }
grep -q 'CPack reads the \[ or \]' build/game-linux.log ||
  { echo "packing inside a path with brackets was not refused" >&2; exit 1; }
zips=("$package"/KestavAutoScreenshot-*-game.zip)
zip="${zips[0]}"
listing="$(cmake -E tar tf "$zip" | grep -v '/$' | sort)"
echo "$zip:"
echo "$listing"
expected=$'plugins/KestavAutoScreenshot.dll\nplugins/settings/kestavautoscreenshot.set'
[[ "$listing" == "$expected" ]] || { printf "the game's zip should hold exactly:\n%s\n" "$expected" >&2; exit 1; }
# Its symbols, beside it.
symbols="${zip%.zip}-symbols.zip"
[[ "$(cmake -E tar tf "$symbols")" == "KestavAutoScreenshot.pdb" ]] ||
  { echo "$symbols should hold exactly KestavAutoScreenshot.pdb" >&2; exit 1; }

phase "Windows build in the game's ABI, its tests under Wine against the game's DLL, and the kit"
cmake --build --preset windows -j"$jobs" >/dev/null
# The DLL the Windows tests load is the one in the players' zip, with its
# symbols. The Windows build's own is the same but for its build id (the
# linker records its command line, with the build folder's paths, in the
# symbols, and the build id is their hash): checked, then the zip's is used.
unpacked="$(mktemp -d)"
(cd "$unpacked" && cmake -E tar xf "$zip" && cmake -E tar xf "$symbols")
bash scripts/same-dll-but-build-id.sh "$unpacked/plugins/KestavAutoScreenshot.dll" \
  build/windows/bin/KestavAutoScreenshot.dll ||
  { echo "the Windows build's DLL differs from the game's zip beyond its build id" >&2; exit 1; }
cp -- "$unpacked/plugins/KestavAutoScreenshot.dll" "$unpacked/KestavAutoScreenshot.pdb" build/windows/bin/
rm -rf "$unpacked"
# The windows test preset runs a failed test once more: Wine now and then
# fails to start a process while the previous one's server winds down (a
# failure within a fraction of a second, before any test code runs); a fault
# of ours fails both runs.
ctest --preset windows -j"$jobs"
package="$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' build/windows/CPackConfig.cmake)"
listing="$(cd build/windows && cpack >/dev/null && cmake -E tar tf "$package.zip")"
echo "$listing"
grep -q '/kestavautoscreenshot.set$' <<<"$listing" || { echo "the kit lacks the settings page" >&2; exit 1; }
phase "done"

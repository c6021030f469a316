#!/usr/bin/env bash
# Checks from Linux that the plug-in builds for the game against a copy of the
# platform's SDK: checks its Dear ImGui (imgui_bm.zip) as the game build does,
# builds the game's DLL through the game build with the
# clang-cl toolchain (the SDK's includes read as Windows reads them, whatever
# their letter case or slashes), compares the MSVC-decorated names the
# module's objects import with those the SDK's import library exports, as
# exact strings, links the DLL against that library, and checks that the DLL
# imports nothing that cmake/game-dll-imports.txt does not list.
#   check-platform-sdk.sh SDK_DIR [WORK_DIR]
#     SDK_DIR   the platform's SDK folder: include/ and lib/pluginsdk.lib;
#               never written
#     WORK_DIR  where the results go (default: build/platform-sdk-check): a
#               folder that does not exist yet, an empty one, or one an
#               earlier check made; never the SDK or a folder inside it
# The build itself runs in a temporary folder of its own, removed at the end.
# Without a network, name a copy of the STL's pinned commit with
# KESTAV_MSVC_STL_SOURCE.
set -euo pipefail
unset CDPATH

fail() {
  printf 'check-platform-sdk: error: %s\n' "$*" >&2
  exit 1
}

# The real path of an existing PATH, exactly: $(realpath ...) alone would
# drop a newline that ends the name.
real() {
  local path
  path="$(realpath -e -- "$1" && printf x)" || return 1
  path="${path%x}"
  printf '%s' "${path%$'\n'}"
}

# A folder the check will read or list: it must let us.
readable_folder() {  # PATH WHAT
  [[ -r "$1" && -x "$1" ]] || fail "$2 $1 cannot be read (its permissions do not let this user list it)"
}

# The largest import library taken: the SDK's is a few hundred KiB.
largest_library=$((64 << 20))

if (($# < 1 || $# > 2)) || [[ -z "$1" ]] || [[ $# == 2 && -z "$2" ]]; then
  echo "usage: check-platform-sdk.sh SDK_DIR [WORK_DIR]" >&2
  exit 2
fi
repo="$(realpath -e -- "$(dirname -- "${BASH_SOURCE[0]}")/..")"
source "$repo/scripts/pins.sh"
suffix="-$(pin LLVM_VERSION)"
for tool in cmake "llvm-nm$suffix" "llvm-undname$suffix" "llvm-readobj$suffix" "clang-cl$suffix" "lld-link$suffix"; do
  command -v "$tool" >/dev/null || fail "$tool is missing (Debian: cmake, clang$suffix, lld$suffix, llvm$suffix)"
done

# --- Everything is checked before anything is written -----------------------
[[ -e "$1" ]] || fail "no SDK folder at $1"
[[ -d "$1" ]] || fail "$1 is not a folder"
readable_folder "$1" "the SDK folder"
sdk="$(real "$1")" || fail "cannot resolve the SDK folder $1"
# What makes a folder the SDK is the game build's own check.
problem="$(cmake -DSDK="$sdk" -P "$repo/cmake/PlatformSdk.cmake" 2>&1)" ||
  fail "cannot check the SDK folder $sdk: $problem"
[[ -z "$problem" ]] || fail "$problem"
library="$sdk/lib/pluginsdk.lib"
# A pipe or a device there would stall the tools that read it.
[[ -f "$library" ]] || fail "$library is not a regular file"
include="$(real "$sdk/include")" || fail "cannot resolve $sdk/include"
# A header that is a FIFO, a device or a broken link would stall or break the
# compiler: only folders and regular files (links to them included). A link
# loop or a folder it may not list is said as such.
if ! odd="$(find -L "$include" ! -type f ! -type d -print -quit 2>&1)"; then
  fail "cannot read the SDK's headers: ${odd%%$'\n'*}"
fi
[[ -z "$odd" ]] || fail "$odd is not a regular file: the SDK's headers must be files"
# Every folder the check reaches in the SDK, by its real path: a link may
# take one outside it, and none of them is ever written.
mapfile -t sdk_folders < <(
  { printf '%s\n' "$sdk" "$include"; real "$sdk/lib" && echo
    find -L "$include" -type d -exec realpath -- {} + 2>/dev/null; } | sort -u)

size="$(stat -L -c %s -- "$library")"
((size <= largest_library)) ||
  fail "$library is $size bytes: no import library of the SDK is larger than $((largest_library >> 20)) MiB"
if ! listing="$("llvm-nm$suffix" --format=just-symbols "$library" 2>&1)"; then
  fail "cannot read $library: ${listing%%$'\n'*}"
fi
library_exports="$(sed -n 's/^__imp_//p' <<<"$listing" | sort -u)"
grep -q '^?' <<<"$library_exports" ||
  fail "$library exports no C++ name: it is not the SDK's import library"

work="$(realpath -m -- "${2:-$repo/build/platform-sdk-check}" && printf x)"
work="${work%x}"
work="${work%$'\n'}"
inside() {  # PATH FOLDER: true when PATH is FOLDER or lies inside it
  [[ "$1" == "$2" || "$1" == "$2"/* ]]
}
for folder in "${sdk_folders[@]}"; do
  inside "$work" "$folder" && fail "the work folder $work is in the SDK $folder, which is never written"
  inside "$folder" "$work" && fail "the SDK $folder is in the work folder $work: name a folder of its own"
done
[[ "$work" != /proc && "$work" != /proc/* && "$work" != /sys && "$work" != /sys/* ]] ||
  fail "the work folder $work is in the system's own file system: name a folder for files"
stamp="$work/.platform-sdk-check"
if [[ -e "$work" || -L "$work" ]]; then
  [[ -d "$work" && ! -L "$work" ]] || fail "$work is not a folder"
  readable_folder "$work" "the work folder"
  if ! contents="$(find "$work" -mindepth 1 -print -quit 2>&1)"; then
    fail "cannot list the work folder $work: ${contents%%$'\n'*}"
  fi
  if [[ ! -f "$stamp" && -n "$contents" ]]; then
    fail "$work holds files this check did not make: name a new or empty folder"
  fi
fi
# The scratch folder goes where TMPDIR says: an existing folder, outside the SDK.
temporary="${TMPDIR:-/tmp}"
[[ -d "$temporary" ]] || fail "TMPDIR names no folder: $temporary"
temporary="$(real "$temporary")" || fail "cannot resolve TMPDIR $temporary"
for folder in "${sdk_folders[@]}"; do
  inside "$temporary" "$folder" && fail "TMPDIR $temporary is in the SDK $folder, which is never written"
done
if [[ -n "${KESTAV_MSVC_STL_SOURCE:-}" && ! -d "$KESTAV_MSVC_STL_SOURCE/stl/inc" ]]; then
  fail "KESTAV_MSVC_STL_SOURCE names $KESTAV_MSVC_STL_SOURCE, which is no copy of Microsoft's STL (it has no stl/inc)"
fi
# The platform's Dear ImGui, which the DLL compiles: the game build's own
# check, unpacking the zip in a scratch folder of its own.
imgui_check="$(mktemp -d "$temporary/platform-imgui-check.XXXXXX")" ||
  fail "cannot make a scratch folder in $temporary"
if ! problem="$(cmake -DSDK="$sdk" -DFOLDER="$imgui_check" -P "$repo/cmake/PlatformImGui.cmake" 2>&1)"; then
  rm -rf -- "$imgui_check"
  fail "cannot check the SDK's imgui_bm.zip: $problem"
fi
rm -rf -- "$imgui_check"
[[ -z "$problem" ]] || fail "$problem"

# --- The build, in a folder of its own ------------------------------------
mkdir -p -- "$work" 2>/dev/null || fail "cannot make the work folder $work"
: >"$stamp" 2>/dev/null || fail "cannot write into the work folder $work"
# What an earlier check left goes first: no old DLL beside a new failure.
rm -f -- "$work"/{KestavAutoScreenshot.dll,build.log,module-imports.txt,library-exports.txt,dll-imports.txt,CMakeError.log,CMakeOutput.log}
printf '%s\n' "$library_exports" >"$work/library-exports.txt"
scratch="$(mktemp -d "$temporary/platform-sdk-check.XXXXXX")" ||
  fail "cannot make a scratch folder in $temporary"
trap 'rm -rf -- "$scratch"' EXIT
# The SDK under a plain name, so that any path reaches CMake and make intact.
ln -s -- "$sdk" "$scratch/sdk"
build="$scratch/build"
log="$work/build.log"
stl=()
[[ -n "${KESTAV_MSVC_STL_SOURCE:-}" ]] && stl=(-DFETCHCONTENT_SOURCE_DIR_MSVC_STL="$KESTAV_MSVC_STL_SOURCE")
if ! cmake -S "$repo" -B "$build" --toolchain "$repo/clang-cl-kit/clang-cl-x86_64.cmake" \
  -DLLVM_TOOLS_SUFFIX="$suffix" -DCMAKE_BUILD_TYPE=Release -DKESTAV_PLATFORM_SDK_DIR="$scratch/sdk" \
  "${stl[@]}" >"$log" 2>&1; then
  cat -- "$log" >&2
  # CMake's own logs go with the scratch folder: keep them.
  for kept in CMakeError.log CMakeOutput.log; do
    [[ -f "$build/CMakeFiles/$kept" ]] && cp -- "$build/CMakeFiles/$kept" "$work/$kept"
  done
  # Without the STL the SDK was never tried: say so, and the way out.
  if grep -q -e 'Failed to clone repository' -- "$log"; then
    fail "Microsoft's STL could not be fetched (no network?; see $log): without a network, set KESTAV_MSVC_STL_SOURCE to a copy of its pinned commit $(pin MSVC_STL_COMMIT)"
  fi
  fail "the game build does not configure against $sdk (CMake's logs are in $work)"
fi
objects="$build/source/KestavAutoScreenshot/CMakeFiles/KestavAutoScreenshot.dir"
linked=1
if ! cmake --build "$build" --target KestavAutoScreenshot >>"$log" 2>&1; then
  linked=0
  # A failed link still leaves every object to compare; a failed compile not.
  sources=("$repo"/source/KestavAutoScreenshot/*.cpp)
  for source in "${sources[@]}"; do
    if [[ ! -f "$objects/$(basename -- "$source").obj" ]]; then
      grep -E 'error|warning' -- "$log" >&2 || cat -- "$log" >&2
      fail "$(basename -- "$source") does not compile against $sdk"
    fi
  done
fi
mapfile -d '' object_files < <(find "$objects" -name '*.obj' -print0)
echo "compiled ${#object_files[@]} sources of the module against $sdk"

# --- The names: what the objects import, against what the libraries export --
names() {  # LIBRARY...: every name the import libraries export, one a line
  "llvm-nm$suffix" --format=just-symbols "$@" 2>/dev/null | sed -n 's/^__imp_//p' | sort -u
}
# The runtime's and Windows' names are the toolchain's business, not the SDK's.
names "$build"/msvc-kit/lib/*.lib >"$scratch/runtime-exports.txt"
"llvm-nm$suffix" --undefined-only --format=just-symbols "${object_files[@]}" |
  sed -n 's/^__imp_//p' | sort -u | comm -23 - "$scratch/runtime-exports.txt" >"$work/module-imports.txt"
[[ -s "$work/module-imports.txt" ]] || fail "the module's objects call no SDK function: nothing to compare"

missing=0
echo "SDK functions the module calls:"
while IFS= read -r name; do
  readable="$("llvm-undname$suffix" "$name" 2>/dev/null | sed -n 2p)"
  if grep -qxF -- "$name" "$work/library-exports.txt"; then
    echo "  ok       $name  $readable"
  else
    missing=$((missing + 1))
    echo "  MISSING  $name  $readable"
    # The same function under another signature or qualifier, if any.
    stem="${name%%@@*}@@"
    others="$(grep -F -- "$stem" "$work/library-exports.txt" || true)"
    [[ -z "$others" ]] || printf '    pluginsdk.lib has it only as:\n%s\n' "$(sed 's/^/      /' <<<"$others")"
  fi
done <"$work/module-imports.txt"

if ((missing > 0)); then
  fail "$missing SDK function(s) the module calls are not in $library"
fi
((linked)) || {
  grep -E 'error' -- "$log" >&2 || true
  fail "the DLL does not link against $library (see $log)"
}
echo "every SDK function the module calls is in $library, as the same decorated name"

# --- The DLL's imports, each in the table of what the game's DLL may import --
bash "$repo/scripts/check-dll-imports.sh" "$build/bin/KestavAutoScreenshot.dll" \
  >"$work/dll-imports.txt" || fail "the DLL imports what cmake/game-dll-imports.txt does not list (see above)"
echo "every function the DLL imports is in cmake/game-dll-imports.txt"
cp -- "$build/bin/KestavAutoScreenshot.dll" "$work/KestavAutoScreenshot.dll"
echo "linked $work/KestavAutoScreenshot.dll"

#!/usr/bin/env bash
# Runs every check. It installs what the build needs, then for each preset
# configures, builds and runs ctest, which holds the checks themselves:
#   ci        formatting, warnings as errors, clang-tidy, the tests, and the
#             match-end handler's instruction counts (callgrind)
#   sanitize  the tests under AddressSanitizer and UBSan
#   fuzz      a brief run of each fuzzer
#   windows   the game's ABI (clang-cl, Microsoft's STL): the players' zip
#             built from a path with a space and brackets, and the tests
#             under Wine against that zip's very DLL, and the kit
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-dependencies.sh all
source scripts/pins.sh
jobs="$(nproc)"
# Each step's heading says how long the run has taken so far.
phase() { echo "== $* (at ${SECONDS} s)"; }

# Microsoft's STL and Dear ImGui are pinned dependencies that the build
# fetches; where this machine has the pinned archive of one beside the project
# (no network here), checked against its hash, the build takes that instead,
# unpacked with its licence.
#   use_archive PIN VARIABLE FOLDER   the archive that PIN_ARCHIVE names,
#     checked against PIN_ARCHIVE_SHA256, unpacked in FOLDER; VARIABLE is
#     exported naming the copy, unless it names one already
use_archive() {
  local archive copy
  archive="../shared/vendor/$(pin "$1_ARCHIVE")"
  [[ -z "${!2:-}" && -f "$archive" ]] || return 0
  copy="$3/$(basename -- "$archive" .tar.xz)"
  if [[ ! -f "$copy/LICENSE.txt" ]]; then
    sha256sum --check --status <<<"$(pin "$1_ARCHIVE_SHA256")  $archive" ||
      { echo "$archive is not the pinned archive (SHA-256)" >&2; exit 1; }
    mkdir -p "$3"
    (cd "$3" && cmake -E tar xf "$OLDPWD/$archive")
  fi
  export "$2=$PWD/$copy"
}
use_archive MSVC_STL KESTAV_MSVC_STL_SOURCE build/msvc-stl
use_archive IMGUI KESTAV_IMGUI_SOURCE build/imgui

for preset in ci sanitize fuzz windows; do
  phase "$preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs" >/dev/null
  # Most Windows tests wait on Wine's server, which runs them one at a time:
  # one more at once keeps the processors busy (225 s instead of 243 s on two).
  tests_at_once="$jobs"
  [[ "$preset" == windows ]] && tests_at_once=$((jobs + 1))
  ctest --preset "$preset" -j"$tests_at_once"
done
phase "done"

#!/usr/bin/env bash
# Writes the expected transcripts of the host's scenarios anew from what the
# host prints now: after a change meant to alter them. Builds the native
# preset first; `git diff tests/scenarios` then shows what moved, to read
# before committing.
#   update-transcripts.sh [REGEX]   only the scenarios whose names match
set -euo pipefail
cd "$(dirname -- "${BASH_SOURCE[0]}")/.."
if (($# > 1)); then
  echo "usage: update-transcripts.sh [REGEX]" >&2
  exit 2
fi
# Dear ImGui, pinned, from this machine's archive where it has one.
source scripts/pins.sh
use_pinned_archive IMGUI KESTAV_IMGUI_SOURCE build/imgui
cmake --preset dev >/dev/null
cmake --build --preset dev -j"$(nproc)" >/dev/null
KESTAV_UPDATE_TRANSCRIPTS=1 ctest --preset dev -R "^scenario[.](${1:-.*})\$" --output-on-failure
git status --short -- tests/scenarios

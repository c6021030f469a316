#!/usr/bin/env bash
# Builds the plug-in and the stand-in host, and plays the built-in demo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-dependencies.sh native
# Dear ImGui, pinned, from this machine's archive where it has one.
source scripts/pins.sh
use_pinned_archive IMGUI KESTAV_IMGUI_SOURCE build/imgui
cmake --preset dev >/dev/null
cmake --build --preset dev -j"$(nproc)" >/dev/null
exec build/dev/bin/kestav-host

#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, as root.
#   install-dependencies.sh native    compiler, CMake, GoogleTest, Google Benchmark, Mesa's
#                                     off-screen OpenGL and zlib (the host's pictures of ImGui)
#   install-dependencies.sh game      only what the game's DLL needs from Linux: CMake,
#                                     clang-cl, lld-link and the LLVM tools (the pinned version),
#                                     Wine's headers and DLLs, and git to fetch the STL
#   install-dependencies.sh all       everything above, clang tools, valgrind, and Wine
#                                     and faketime for the Windows tests, with Xvfb (and
#                                     xauth, which xvfb-run needs) and Mesa's OpenGL drivers,
#                                     on which Wine's Direct3D draws the settings page
set -euo pipefail
source "$(dirname -- "${BASH_SOURCE[0]}")/pins.sh"

llvm="$(pin LLVM_VERSION)"
game=(cmake make "clang-$llvm" "lld-$llvm" "llvm-$llvm" libwine-dev git ca-certificates)
packages=(cmake make g++ binutils libgtest-dev libgmock-dev libbenchmark-dev tzdata libxml2-utils
          libosmesa6-dev zlib1g-dev)
case "${1:-native}" in
  game) packages=("${game[@]}") ;;
  all) packages+=("${game[@]}" clang clang-format clang-tidy libclang-rt-14-dev valgrind wine64
                  faketime xvfb xauth libgl1-mesa-dri) ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
if ((${#missing[@]} > 0)); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

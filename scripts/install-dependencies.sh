#!/usr/bin/env bash
# Installs what the build needs from Debian's packages, as root.
#   install-dependencies.sh native    compiler, CMake, GoogleTest, Google Benchmark
#   install-dependencies.sh all       also clang tools, valgrind, and for the Windows
#                                     build in the game's ABI: clang-cl, lld-link and the
#                                     LLVM tools (version 22), Wine's headers and DLLs,
#                                     Wine and faketime
set -euo pipefail

packages=(cmake make g++ binutils libgtest-dev libgmock-dev libbenchmark-dev tzdata libxml2-utils)
if [[ "${1:-native}" == all ]]; then
  packages+=(clang clang-format clang-tidy libclang-rt-14-dev valgrind
             clang-22 lld-22 llvm-22 libwine-dev wine64 faketime)
fi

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

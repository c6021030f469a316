#!/bin/bash
# How the cross kit runs lld-link for every program and DLL (CMake's linker
# launcher, set by MsvcKit.cmake), so that a PDB holds no folder of the
# machine that built it: lld-link records its own name, its working folder
# and its command line in the PDB, and this one has no absolute path of the
# kit's making on it.
#   link.sh LIBRARY_DIR LINKER ARGUMENT...
# LIBRARY_DIR, the kit's import libraries, is searched through LIB (after
# any folders LIB already names) instead of a /LIBPATH on the command line;
# the PDB's own path, which CMake may pass absolute, is made relative to the
# working folder; the linker is named without its folder.
set -euo pipefail
library_dir=$1
linker=$2
shift 2
arguments=()
for argument; do
  case $argument in
    [/-][pP][dD][bB]:/*)
      arguments+=("${argument%%:*}:$(realpath --relative-to=. --canonicalize-missing -- "${argument#*:}")")
      ;;
    *) arguments+=("$argument") ;;
  esac
done
LIB="${LIB:+$LIB;}$library_dir" exec -a "$(basename -- "$linker")" "$linker" "${arguments[@]}"

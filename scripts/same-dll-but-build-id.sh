#!/usr/bin/env bash
# Whether two DLLs are the same but for their build id: the time stamps in
# the file header and the debug directory and the symbols' GUID, which the
# linker derives from the symbols, and the symbols record the build folder's
# paths. Two builds of one commit from different folders differ only there.
#   same-dll-but-build-id.sh A.dll B.dll
set -euo pipefail
(($# == 2)) || { echo "usage: same-dll-but-build-id.sh A.dll B.dll" >&2; exit 2; }

u32() {  # FILE OFFSET: the little-endian 32-bit number there
  od -An -tu4 -j "$2" -N4 -- "$1" | tr -d ' '
}

# FILE COPY: COPY is FILE with its build id's bytes zeroed.
without_build_id() {
  local file="$1" copy="$2"
  cp -- "$file" "$copy"
  local pe optional sections count rva size at section
  pe="$(u32 "$file" 60)"
  [[ "$(od -An -c -j "$pe" -N2 -- "$file" | tr -d ' ')" == "PE" ]] || { echo "$file is no PE file" >&2; return 1; }
  zero "$copy" $((pe + 8)) 4
  count="$(od -An -tu2 -j $((pe + 6)) -N2 -- "$file" | tr -d ' ')"
  optional=$((pe + 24))
  sections=$((optional + $(od -An -tu2 -j $((pe + 20)) -N2 -- "$file" | tr -d ' ')))
  rva="$(u32 "$file" $((optional + 112 + 6 * 8)))"
  size="$(u32 "$file" $((optional + 112 + 6 * 8 + 4)))"
  ((rva != 0)) || return 0
  # The debug directory's place in the file, through the section holding it.
  at=""
  for ((section = sections; section < sections + 40 * count; section += 40)); do
    local address raw length
    address="$(u32 "$file" $((section + 12)))"
    length="$(u32 "$file" $((section + 8)))"
    raw="$(u32 "$file" $((section + 20)))"
    if ((rva >= address && rva < address + length)); then at=$((raw + rva - address)); fi
  done
  [[ -n "$at" ]] || { echo "$file: its debug directory lies in no section" >&2; return 1; }
  local entry
  for ((entry = at; entry < at + size; entry += 28)); do
    zero "$copy" $((entry + 4)) 4
    if (("$(u32 "$file" $((entry + 12)))" == 2)); then  # CodeView: "RSDS", GUID, age, name
      zero "$copy" $(($(u32 "$file" $((entry + 24))) + 4)) 16
    fi
  done
}

zero() {  # FILE OFFSET LENGTH
  dd if=/dev/zero of="$1" bs=1 seek="$2" count="$3" conv=notrunc status=none
}

scratch="$(mktemp -d)"
trap 'rm -rf -- "$scratch"' EXIT
without_build_id "$1" "$scratch/a"
without_build_id "$2" "$scratch/b"
cmp -s -- "$scratch/a" "$scratch/b"

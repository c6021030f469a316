#!/usr/bin/env bash
# Checks that a game DLL imports only functions that the table of what the
# game's DLL may import lists, by DLL: Wine's import libraries also export
# what only Wine, or only a newer Windows or redistributable, has, and such a
# call would fail to load on a player's Windows (error 127).
#   check-dll-imports.sh DLL [TABLE]
#     TABLE  default: cmake/game-dll-imports.txt beside this script
# Prints the DLL's imports ("dll function", one a line); says on standard
# error, and fails, for each one the table lacks.
set -euo pipefail
if (($# < 1 || $# > 2)); then
  echo "usage: check-dll-imports.sh DLL [TABLE]" >&2
  exit 2
fi
dll="$1"
table="${2:-$(dirname -- "${BASH_SOURCE[0]}")/../cmake/game-dll-imports.txt}"
source "$(dirname -- "${BASH_SOURCE[0]}")/pins.sh"
readobj="llvm-readobj-$(pin LLVM_VERSION)"
[[ -f "$dll" ]] || { echo "check-dll-imports: error: no DLL at $dll" >&2; exit 1; }
# A full path: the reader takes no "--", and a name may begin with "-".
dll="$(realpath -e -- "$dll")"
[[ -f "$table" ]] || { echo "check-dll-imports: error: no table at $table" >&2; exit 1; }
listing="$("$readobj" --coff-imports "$dll")" ||
  { echo "check-dll-imports: error: $readobj cannot read $dll" >&2; exit 1; }
imports="$(awk '/^ *Name:/ { dll = tolower($2) } /^ *Symbol:/ { print dll, $2 }' <<<"$listing" | sort -u)"
[[ -n "$imports" ]] || { echo "check-dll-imports: error: $dll imports nothing" >&2; exit 1; }
printf '%s\n' "$imports"
# The table as written on any system: CRLF line ends too, and the UTF-8
# byte-order mark that Notepad puts first; a comment indented or not; its
# DLL names in any case, as Windows reads them.
allowed="$(awk -v mark=$'\xEF\xBB\xBF' '
  { sub(/\r$/, "") }
  NR == 1 && index($0, mark) == 1 { $0 = substr($0, length(mark) + 1) }
  /^[ \t]*#/ { next }
  NF { print tolower($1), $2 }' "$table" | sort -u)"
[[ -n "$allowed" ]] || { echo "check-dll-imports: error: $table lists no import" >&2; exit 1; }
unlisted="$(comm -23 <(printf '%s\n' "$imports") <(printf '%s\n' "$allowed"))"
if [[ -n "$unlisted" ]]; then
  while IFS= read -r import; do
    echo "check-dll-imports: error: $dll imports $import, which $table does not list" >&2
  done <<<"$unlisted"
  exit 1
fi

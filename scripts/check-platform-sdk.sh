#!/usr/bin/env bash
# Checks from Linux that the plug-in's source still builds for the game: the
# module's sources, with nothing but their own folder and a copy of the
# platform's SDK on the include path, compile with mingw-w64 g++, and every
# SDK function they call is exported by the SDK's import library with the same
# parameters. Only MSVC links against that library, so this is as far as a
# Linux machine gets.
#   check-platform-sdk.sh SDK_DIR [WORK_DIR]
#     SDK_DIR   the platform's SDK folder: include/ and lib/pluginsdk.lib
#     WORK_DIR  where the normalised copy and the objects go (default:
#               build/platform-sdk-check); SDK_DIR itself is never written
set -euo pipefail

repo="$(cd "$(dirname "$0")/.." && pwd)"
module="$repo/source/KestavAutoScreenshot"

fail() {
  echo "check-platform-sdk: error: $*" >&2
  exit 1
}

if (($# < 1 || $# > 2)) || [[ -z "$1" ]]; then
  echo "usage: check-platform-sdk.sh SDK_DIR [WORK_DIR]" >&2
  exit 2
fi
sdk="$1"
work="${2:-$repo/build/platform-sdk-check}"

cxx=""
for candidate in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++; do
  if command -v "$candidate" >/dev/null; then
    cxx="$candidate"
    break
  fi
done
[[ -n "$cxx" ]] || fail "no mingw-w64 C++ compiler (Debian: g++-mingw-w64-x86-64-posix)"
for tool in llvm-nm llvm-undname c++filt; do
  command -v "$tool" >/dev/null || fail "$tool is missing (Debian: llvm, binutils)"
done

[[ -e "$sdk" ]] || fail "no SDK folder at $sdk"
[[ -d "$sdk" ]] || fail "$sdk is not a folder"
sdk="$(cd "$sdk" && pwd)"
[[ -f "$sdk/include/bakkesmod/plugin/bakkesmodplugin.h" ]] ||
  fail "$sdk is not the platform's SDK: it has no include/bakkesmod/plugin/bakkesmodplugin.h"
library="$sdk/lib/pluginsdk.lib"
[[ -f "$library" ]] || fail "$sdk is not the platform's SDK: it has no lib/pluginsdk.lib"

# --- A copy of the headers that g++ reads as MSVC does -----------------------
copy="$work/sdk"
rm -rf "$copy" "$work/objects"
mkdir -p "$copy" "$work/objects"
cp -R "$sdk/include" "$copy/include"
include="$copy/include"

# Include lines with backslashes get forward slashes.
find "$include" -type f -exec sed -i -E '/^[[:space:]]*#[[:space:]]*include/ s#\\#/#g' {} +

# MSVC searches the folder of every file up the include stack; every folder
# under include/ on the path comes closest.
mapfile -t folders < <(find "$include" -type d | sort)

# Includes that name a file with other letter case than it has get a link of
# that name beside it, in the SDK's folders or, for system headers, in a folder
# of their own that the compiler searches last.
declare -A sdk_by_lower=()
while IFS= read -r file; do
  sdk_by_lower["${file,,}"]="$file"
done < <(find "$include" -type f)
mapfile -t system_folders < <(echo | "$cxx" -xc++ -E -v - 2>&1 |
  sed -n '/^#include <...> search starts here:/,/^End of search list/p' | sed -n 's/^ //p')
declare -A system_by_lower=()
for folder in "${system_folders[@]}"; do
  [[ -d "$folder" ]] || continue
  while IFS= read -r file; do
    relative="${file#"$folder"/}"
    [[ -n "${system_by_lower[${relative,,}]:-}" ]] || system_by_lower["${relative,,}"]="$file"
  done < <(find "$folder" -type f)
done
shims="$copy/case-shims"
mkdir -p "$shims"

link_case_variant() {  # FOLDER NAME: true when a case variant of FOLDER/NAME was linked
  local wanted
  wanted="$(realpath -m "$1/$2")"
  local actual="${sdk_by_lower[${wanted,,}]:-}"
  [[ -n "$actual" ]] || return 1
  mkdir -p "$(dirname "$wanted")"
  ln -s "$actual" "$wanted"
}

resolve_include() {  # FILE NAME KIND
  local file="$1" name="$2" kind="$3" folder
  local -a search=()
  [[ "$kind" == '"' ]] && search+=("$(dirname "$file")")
  search+=("${folders[@]}")
  for folder in "${search[@]}"; do
    [[ -e "$folder/$name" ]] && return 0
  done
  for folder in "${search[@]}"; do
    link_case_variant "$folder" "$name" && return 0
  done
  for folder in "${system_folders[@]}"; do
    [[ -e "$folder/$name" ]] && return 0
  done
  local actual="${system_by_lower[${name,,}]:-}"
  if [[ -n "$actual" ]]; then
    mkdir -p "$(dirname "$shims/$name")"
    ln -sf "$actual" "$shims/$name"
  fi
  # Anything else is left for the compiler to report.
  return 0
}

while IFS= read -r file; do
  while IFS= read -r line; do
    line="${line%$'\r'}"
    if [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*([\"\<])([^\"\>]+)[\"\>] ]]; then
      resolve_include "$file" "${BASH_REMATCH[2]}" "${BASH_REMATCH[1]}"
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find "$include" -type f)

# --- Compile the module ---------------------------------------------------
flags=(-std=c++17 -c
  # MSVC habits of the SDK's headers: __pragma, the MSVC library's _NODISCARD,
  # and an explicit instantiation that g++ takes for a duplicate.
  '-D__pragma(x)=' '-D_NODISCARD=[[nodiscard]]' -fpermissive
  -I"$module")
for folder in "${folders[@]}"; do
  flags+=(-isystem "$folder")
done
flags+=(-idirafter "$shims")

objects=()
for source in "$module"/*.cpp; do
  object="$work/objects/$(basename "${source%.cpp}").o"
  if ! output="$("$cxx" "${flags[@]}" "$source" -o "$object" 2>&1)"; then
    echo "$output" >&2
    fail "$(basename "$source") does not compile against $sdk"
  fi
  objects+=("$object")
done
echo "compiled ${#objects[@]} sources of the module against $sdk"

# --- Compare the SDK calls with the import library ---------------------------
# One form for both compilers' decoded names: no access, calling convention,
# pointer-size or class-key words, no return type, no spaces.
normalise() {
  awk '
    {
      text = $0
      sub(/^(public|private|protected): /, "", text)
      sub(/^(virtual|static) /, "", text)
      # MSVC puts the return type first, ended by the calling convention
      # outside any brackets.
      depth = 0
      for (i = 1; i <= length(text); i++) {
        c = substr(text, i, 1)
        if (c == "<" || c == "(") depth++
        else if (c == ">" || c == ")") depth--
        else if (depth == 0 && substr(text, i, 9) == " __cdecl ") {
          text = substr(text, i + 9)
          break
        }
      }
      gsub(/__cdecl|__ptr64/, "", text)
      gsub(/(class|struct|union|enum) /, "", text)
      gsub(/std::__cxx11::/, "std::", text)
      gsub(/unsigned __int64/, "unsigned long long", text)
      gsub(/__int64/, "long long", text)
      gsub(/\(void\)/, "()", text)
      if (text ~ /^vtable for /) text = substr(text, 12) "::`vftable'\''"
      sub(/^const /, "", text)
      gsub(/ /, "", text)
      gsub(/std::string/, "std::basic_string<char,std::char_traits<char>,std::allocator<char>>", text)
      gsub(/std::wstring/, "std::basic_string<wchar_t,std::char_traits<wchar_t>,std::allocator<wchar_t>>", text)
      print text
    }'
}

# The module imports C++ names from nothing but the SDK: Windows' own DLLs
# export C functions, and the C++ runtime is linked in.
mapfile -t called < <(llvm-nm --undefined-only --format=just-symbols "${objects[@]}" 2>/dev/null |
  sed -n 's/^__imp_\(_Z.*\)$/\1/p' | sort -u)
((${#called[@]} > 0)) || fail "the module's objects call no SDK function: nothing to compare"

if ! listing="$(llvm-nm --format=just-symbols "$library" 2>&1)"; then
  fail "cannot read $library: $listing"
fi
mapfile -t exported < <(sed -n 's/^\(__imp_\)\{0,1\}\(?.*\)$/\2/p' <<<"$listing" | sort -u)
((${#exported[@]} > 0)) || fail "$library exports no C++ name: it is not the SDK's import library"

# Each name comes back from llvm-undname as itself, its decoded form (empty
# when it has none) and a blank line.
llvm-undname "${exported[@]}" 2>/dev/null |
  awk 'previous_was_name && $0 != "" { print } { previous_was_name = ($0 ~ /^\?/) }' \
    >"$work/library-decoded.txt"
normalise <"$work/library-decoded.txt" >"$work/library-plain.txt"
declare -A library_has=()
declare -A library_names=()
while IFS=$'\t' read -r decoded plain; do
  library_has["$plain"]=1
  library_names["${plain%%(*}"]+="    $decoded"$'\n'
done < <(paste "$work/library-decoded.txt" "$work/library-plain.txt")

missing=0
echo "SDK functions the module calls:"
while IFS= read -r mangled; do
  decoded="$(c++filt <<<"$mangled")"
  plain="$(normalise <<<"$decoded")"
  if [[ -n "${library_has[$plain]:-}" ]]; then
    echo "  ok       $decoded"
  else
    missing=$((missing + 1))
    echo "  MISSING  $decoded"
    if [[ -n "${library_names[${plain%%(*}]:-}" ]]; then
      echo "    pluginsdk.lib has it only in another form:"
      printf '%s' "${library_names[${plain%%(*}]}"
    fi
  fi
done < <(printf '%s\n' "${called[@]}")

if ((missing > 0)); then
  fail "$missing SDK function(s) the module calls are not in $library"
fi
echo "every SDK function the module calls is in $library"

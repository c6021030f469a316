# The pins, for the scripts that source this file: the clang-cl kit's, from
# cmake/clang-cl-kit/pins.txt, and the project's own, from cmake/pins.txt.
#   pin NAME   prints the value of NAME there; fails when it is not pinned
pin() {
  local value folder
  folder="$(dirname -- "${BASH_SOURCE[0]}")/../cmake"
  value="$(sed -n "s/^$1=//p" "$folder/clang-cl-kit/pins.txt" "$folder/pins.txt")"
  [[ -n "$value" ]] || { echo "neither cmake/clang-cl-kit/pins.txt nor cmake/pins.txt pins $1" >&2; return 1; }
  printf '%s\n' "$value"
}

# The toolchain's pins, from cmake/clang-cl-kit/pins.txt, for the scripts that
# source this file.
#   pin NAME   prints the value of NAME there; fails when it is not pinned
pin() {
  local value
  value="$(sed -n "s/^$1=//p" "$(dirname -- "${BASH_SOURCE[0]}")/../cmake/clang-cl-kit/pins.txt")"
  [[ -n "$value" ]] || { echo "cmake/clang-cl-kit/pins.txt pins no $1" >&2; return 1; }
  printf '%s\n' "$value"
}

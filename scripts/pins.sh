# The pins, for the scripts that source this file: the cross kit's, from
# clang-cl-kit/pins.txt, and the project's own, from cmake/pins.txt.
#   pin NAME   prints the value of NAME there; fails when it is not pinned
#   use_pinned_archive PIN VARIABLE FOLDER
#              Microsoft's STL (PIN MSVC_STL) and Dear ImGui (PIN IMGUI) are
#              pinned dependencies that the build fetches; where this machine
#              has the pinned archive of one beside the project (no network
#              here: ../shared/vendor/, named by PIN_ARCHIVE), checked against
#              PIN_ARCHIVE_SHA256, it is unpacked with its licence in FOLDER
#              (in the project) and VARIABLE is exported naming the copy,
#              unless VARIABLE names one already
pin() {
  local value folder
  folder="$(dirname -- "${BASH_SOURCE[0]}")/.."
  value="$(sed -n "s/^$1=//p" "$folder/clang-cl-kit/pins.txt" "$folder/cmake/pins.txt")"
  [[ -n "$value" ]] || { echo "neither clang-cl-kit/pins.txt nor cmake/pins.txt pins $1" >&2; return 1; }
  printf '%s\n' "$value"
}

use_pinned_archive() {
  local project archive copy
  project="$(realpath -- "$(dirname -- "${BASH_SOURCE[0]}")/..")"
  archive="$project/../shared/vendor/$(pin "$1_ARCHIVE")" || return 1
  [[ -z "${!2:-}" && -f "$archive" ]] || return 0
  copy="$project/$3/$(basename -- "$archive" .tar.xz)"
  if [[ ! -f "$copy/LICENSE.txt" ]]; then
    sha256sum --check --status <<<"$(pin "$1_ARCHIVE_SHA256")  $archive" ||
      { echo "$archive is not the pinned archive (SHA-256)" >&2; return 1; }
    mkdir -p -- "$project/$3"
    (cd -- "$project/$3" && cmake -E tar xf "$archive") || return 1
  fi
  export "$2=$copy"
}

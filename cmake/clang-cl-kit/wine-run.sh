#!/usr/bin/env bash
# Runs a Windows program under Wine, in a prefix prepared on first use,
# without a display and without Wine's debug chatter: the clang-cl kit's
# CMAKE_CROSSCOMPILING_EMULATOR, so `wine-run.sh PROGRAM ARGS...`.
#   WINE_RUN_PREFIX      the prefix (default: /tmp/wine-run-$UID, one for every
#                        build of this user)
#   WINE_RUN_FAKETIME    when set, runs the program with the clock set to this
#                        UTC instant (faketime), after the prefix's server stops
#   WINE_RUN_WINE        Wine's 64-bit loader (default: /usr/lib/wine/wine64)
#   WINE_RUN_WINESERVER  Wine's server (default: the wineserver beside it)
#   TZ                   the zone Wine gives Windows (default: UTC)
#
# The program runs with TZ cleared inside the Windows process, as on a real
# Windows machine: Wine picks the Windows zone from the outer TZ, but its C
# runtime would also read TZ itself, as a Microsoft-style zone string (offset
# 0 with US daylight-saving dates for "Europe/Kyiv"). Its arguments pass
# through cmd, so they may not hold spaces, quotes or cmd's special characters.
set -euo pipefail

export WINEPREFIX="${WINE_RUN_PREFIX:-/tmp/wine-run-$(id -u)}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset DISPLAY WAYLAND_DISPLAY
wine="${WINE_RUN_WINE:-/usr/lib/wine/wine64}"
wineserver="${WINE_RUN_WINESERVER:-$(dirname -- "$wine")/wineserver}"
[[ -x "$wine" ]] || { echo "wine-run.sh: no Wine at $wine: set WINE_RUN_WINE" >&2; exit 2; }

if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1 || true
  "$wineserver" -w
  # A clock that jumps must not make Wine update the prefix again.
  echo disable >"$WINEPREFIX/.update-timestamp"
fi

# "set TZ=&& PROGRAM ARGS...", with the program as a Windows path.
windows_command() {
  local program="$1"
  shift
  [[ "$program" == /* ]] && program="Z:${program//\//\\}"
  local line="set TZ=&& $program" argument
  for argument in "$@"; do
    if [[ "$argument" =~ [[:space:]\"\&\|\<\>\^%] ]]; then
      echo "wine-run.sh: cannot pass '$argument' through cmd" >&2
      return 1
    fi
    line+=" $argument"
  done
  printf '%s' "$line"
}
command_line="$(windows_command "$@")" || exit 2
export TZ="${TZ:-UTC}"

if [[ -n "${WINE_RUN_FAKETIME:-}" ]]; then
  # faketime only reaches the clock if it starts the server itself. Wine so
  # started now and then runs nothing at all: cmd then never begins, and
  # nor does the program. cmd first makes a marker file, so a run without it
  # is told from the program's own failure, and only such a run is made
  # again, at the same instant. What Wine says on standard error is held
  # until the run is known to have begun, so that a run made again leaves
  # nothing of the one before.
  marker="$(mktemp -u /tmp/wine-run-began.XXXXXXXX)"
  errors="$(mktemp /tmp/wine-run-errors.XXXXXXXX)"
  trap 'rm -f -- "$marker" "$errors"' EXIT
  for attempt in 1 2 3; do
    "$wineserver" -k 2>/dev/null || true
    "$wineserver" -w
    status=0
    faketime "$WINE_RUN_FAKETIME UTC" "$wine" cmd /c "type nul>Z:${marker//\//\\}&& $command_line" \
      2>"$errors" || status=$?
    "$wineserver" -w
    if [[ -e "$marker" ]]; then
      cat -- "$errors" >&2
      exit "$status"
    fi
  done
  cat -- "$errors" >&2
  echo "wine-run.sh: Wine started nothing in $WINEPREFIX under faketime, three times" >&2
  exit 2
fi
# A server, and Wine's own background processes, that outlive this run and
# were started with no hold on our output: started by the program itself,
# they keep the caller's pipes open for their lingering seconds, and starting
# them costs about a second each run. A server that was winding down as we
# came can take the first process with it: then wait until it is gone and
# start anew. Only once a process has run does the program start, and it
# runs once: its failure is its own.
for attempt in 1 2 3; do
  "$wineserver" -p30 </dev/null >/dev/null 2>&1 || true
  "$wine" cmd /c exit </dev/null >/dev/null 2>&1 && break
  if ((attempt == 3)); then
    echo "wine-run.sh: Wine cannot start a process in $WINEPREFIX" >&2
    exit 2
  fi
  "$wineserver" -w 2>/dev/null || true
done
exec "$wine" cmd /c "$command_line"

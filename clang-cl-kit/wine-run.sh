#!/usr/bin/env bash
# Runs a Windows program under Wine, in a prefix prepared on first use,
# without a display (unless asked for one) and without Wine's debug
# chatter: the cross kit's CMAKE_CROSSCOMPILING_EMULATOR, so
# `wine-run.sh PROGRAM ARGS...`.
#   WINE_RUN_PREFIX      the prefix (default: /tmp/wine-run-$UID, one for every
#                        build of this user)
#   WINE_RUN_FAKETIME    when set, runs the program with the clock set to this
#                        UTC instant (faketime), after the prefix's server stops
#   WINE_RUN_WINE        Wine's 64-bit loader (default: /usr/lib/wine/wine64)
#   WINE_RUN_WINESERVER  Wine's server (default: the wineserver beside it)
#   WINE_RUN_KEEP_DISPLAY
#                        when set, the program keeps the caller's X display
#                        (DISPLAY), for one that needs a window or a Direct3D
#                        device (run it under xvfb-run where there is no
#                        screen), in a server of the prefix started for the
#                        run and stopped after it
#   TZ                   the zone Wine gives Windows (default: UTC)
#
# The program runs with TZ cleared inside the Windows process, as on a real
# Windows machine: Wine picks the Windows zone from the outer TZ, but its C
# runtime would also read TZ itself, as a Microsoft-style zone string (offset
# 0 with US daylight-saving dates for "Europe/Kyiv"). So it runs through cmd
# ("set TZ=&& PROGRAM ARGS..."), and that costs two things:
#   - Arguments. The program and each argument reach it as given, spaces,
#     quotes, &, |, <, >, ^, brackets and line ends too, quoted as Microsoft's
#     C runtime splits a command line. Wine hands cmd each quote of its own
#     command line as \", which cmd does not take for a quote, so the quoted
#     line goes to cmd in the variable WINE_RUN_COMMAND_LINE (which the program
#     sees too), whose quotes are cmd's. A % cannot pass: cmd puts a variable's
#     value in place of %NAME%, in quotes too and again in what it put there,
#     so a program or an argument with a % is refused before Wine starts.
#   - Crashes. cmd reports the program's status as its own, but not every end:
#     a program that crashes with its stack pointer broken (no handler can
#     run then) ends with status 0 through cmd, where wine64 PROGRAM alone
#     gives 139; an unhandled access violation gives the low byte of its code
#     (0xC0000005: 5). A test that must not pass on such a crash checks the
#     program's output as well as its status.
set -euo pipefail

export WINEPREFIX="${WINE_RUN_PREFIX:-/tmp/wine-run-$(id -u)}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset WAYLAND_DISPLAY
[[ -n "${WINE_RUN_KEEP_DISPLAY:-}" ]] || unset DISPLAY
wine="${WINE_RUN_WINE:-/usr/lib/wine/wine64}"
wineserver="${WINE_RUN_WINESERVER:-$(dirname -- "$wine")/wineserver}"
[[ -x "$wine" ]] || { echo "wine-run.sh: no Wine at $wine: set WINE_RUN_WINE" >&2; exit 2; }

# One argument in quotes, as Microsoft's C runtime reads it back: a run of
# backslashes before a quote, the argument's own or the closing one, is
# read as escapes, so such a run is doubled and the argument's quotes are
# escaped.
windows_argument() {
  local argument="$1" quoted='"' backslashes='' character index
  for ((index = 0; index < ${#argument}; index++)); do
    character="${argument:index:1}"
    if [[ "$character" == "\\" ]]; then
      backslashes+="\\"
      continue
    fi
    [[ "$character" == '"' ]] && backslashes+="$backslashes\\"
    quoted+="$backslashes$character"
    backslashes=''
  done
  printf '%s' "$quoted$backslashes$backslashes\""
}

# The program, as a Windows path, and its arguments, each in quotes; or a
# refusal that names what cannot pass.
windows_command_line() {
  local name="$1" program="$1" line argument number=0
  shift
  if [[ "$program" == *%* ]]; then
    echo "wine-run.sh: cannot run $program: cmd would read the % in its path" \
      "as the start of a variable" >&2
    return 1
  fi
  [[ "$program" == /* ]] && program="Z:$program"
  line="$(windows_argument "${program//\//\\}")"
  for argument in "$@"; do
    number=$((number + 1))
    if [[ "$argument" == *%* ]]; then
      echo "wine-run.sh: cannot pass argument $number ('$argument') to $name:" \
        "cmd would read its % as the start of a variable" >&2
      return 1
    fi
    line+=" $(windows_argument "$argument")"
  done
  printf '%s' "$line"
}
WINE_RUN_COMMAND_LINE="$(windows_command_line "$@")" || exit 2
export WINE_RUN_COMMAND_LINE
command_line='set TZ=&& %WINE_RUN_COMMAND_LINE%'

if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1 || true
  "$wineserver" -w
  # A clock that jumps must not make Wine update the prefix again.
  echo disable >"$WINEPREFIX/.update-timestamp"
fi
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
if [[ -n "${WINE_RUN_KEEP_DISPLAY:-}" ]]; then
  # Wine chooses the display driver once for the desktop that every program
  # of a server shares: a desktop made without a display, by a run a moment
  # before, draws nothing, and one made on this display must not outlive it.
  # The server, and its desktop, start anew and end with the run.
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w
  status=0
  "$wine" cmd /c "$command_line" || status=$?
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w
  exit "$status"
fi

# A server, and Wine's own background processes, that outlive this run and
# were started with no hold on our output: started by the program itself,
# they keep the caller's pipes open for their lingering seconds, and starting
# them costs about a second each run. A server that was winding down as we
# came can take the first process with it: it is gone within seconds, so
# wait that long for it at most, and start anew. Longer would be waiting for
# another program of this prefix (a listener beside the program under test)
# to end. Only once a process has run does the program start, and it runs
# once: its failure is its own.
for attempt in 1 2 3; do
  "$wineserver" -p30 </dev/null >/dev/null 2>&1 || true
  "$wine" cmd /c exit </dev/null >/dev/null 2>&1 && break
  if ((attempt == 3)); then
    echo "wine-run.sh: Wine cannot start a process in $WINEPREFIX:" \
      "three tries to run cmd failed" >&2
    exit 2
  fi
  timeout 5 "$wineserver" -w </dev/null >/dev/null 2>&1 || true
done
exec "$wine" cmd /c "$command_line"

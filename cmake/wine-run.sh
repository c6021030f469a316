#!/usr/bin/env bash
# Runs a Windows program under Wine in a prefix of the build's own, prepared
# on first use. Without a display and without Wine's debug chatter.
#   KESTAV_WINEPREFIX  the prefix (default: /tmp/kestav-wine-$UID)
#   KESTAV_FAKETIME    when set, runs the program with the clock set to this
#                      UTC instant (faketime), after the prefix's server stops
set -euo pipefail

export WINEPREFIX="${KESTAV_WINEPREFIX:-/tmp/kestav-wine-$(id -u)}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
unset DISPLAY WAYLAND_DISPLAY
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot -i >/dev/null 2>&1 || true
  "$wineserver" -w
  # A clock that jumps must not make Wine update the prefix again.
  echo disable >"$WINEPREFIX/.update-timestamp"
fi

if [[ -n "${KESTAV_FAKETIME:-}" ]]; then
  # faketime only reaches the clock if it starts the server itself.
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w
  status=0
  TZ="${TZ:-UTC}" faketime "$KESTAV_FAKETIME" "$wine" "$@" || status=$?
  "$wineserver" -w
  exit "$status"
fi
# A server, and Wine's own background processes, that outlive this run and
# were started with no hold on our output: started by the program itself,
# they keep the caller's pipes open for their lingering seconds, and starting
# them costs about a second each run.
"$wineserver" -p30 </dev/null >/dev/null 2>&1 || true
"$wine" cmd /c exit </dev/null >/dev/null 2>&1 || true
exec "$wine" "$@"

#!/usr/bin/env bash
# wine-run.sh beside another program of the same Wine prefix that runs on,
# as a helper program runs beside the one under test: when its first process
# fails (as it does when the prefix's server was winding down), it tries
# again within seconds; it does not wait for the other program to end.
#   check-wine-run-beside.sh WINE_RUN WORK
# The other program is cmd, reading its commands from a pipe that this
# script holds open, so that it runs until told to end (at the latest after
# two minutes, so that a wine-run.sh that waits for it ends too, and fails
# here). The program under test runs through a Wine whose first process
# fails once, and then is Wine.
set -euo pipefail
wine_run="$1" work="$2"
wine="${WINE_RUN_WINE:-/usr/lib/wine/wine64}"
rm -rf -- "$work"
mkdir -p -- "$work"
cd -- "$work"

cat >wine-failing-once <<EOF
#!/usr/bin/env bash
if [[ "\$*" == "cmd /c exit" && ! -e failed-once ]]; then
  touch failed-once
  exit 1
fi
exec "$wine" "\$@"
EOF
chmod +x wine-failing-once

mkfifo commands
"$wine_run" cmd <commands >other.out 2>other.err &
other=$!
exec 3>commands
# Told to end, or at its limit, the other program ends; so does the limit.
(
  trap 'kill "$sleeper"' TERM
  sleep 120 3>&- &
  sleeper=$!
  wait "$sleeper" || true
  echo exit >&3
) >/dev/null 2>&1 &
limit=$!
stop_other() {
  trap '' PIPE
  kill "$limit" 2>/dev/null || true
  echo exit 2>/dev/null >&3 || true
  exec 3>&-
  wait "$other" || true
}
trap stop_other EXIT
echo "type nul>began" >&3
for _ in $(seq 600); do
  [[ -e began ]] && break
  if ! kill -0 "$other" 2>/dev/null; then
    echo "the other program ended before it ran:"
    cat other.err
    exit 1
  fi
  sleep 0.1
done
[[ -e began ]] || { echo "the other program did not run within a minute"; exit 1; }

status=0
WINE_RUN_WINE="$PWD/wine-failing-once" WINE_RUN_WINESERVER="$(dirname -- "$wine")/wineserver" \
  "$wine_run" C:/windows/system32/hostname.exe >second.out 2>second.err || status=$?
if ! kill -0 "$other" 2>/dev/null; then
  echo "wine-run.sh waited for the other program of its prefix to end before it ran its own"
  cat second.err
  exit 1
fi
if [[ ! -e failed-once ]]; then
  echo "the first process of wine-run.sh did not fail: this test tried nothing"
  exit 1
fi
if ((status != 0)) || [[ ! -s second.out ]]; then
  echo "wine-run.sh beside the other program failed ($status):"
  cat second.err
  exit 1
fi
echo "wine-run.sh ran its program beside the other, after its first process failed"

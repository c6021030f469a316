# Sourced by the hot-key scripts: starts the hot-key listener under the
# emulator in the current folder and waits until it listens.
#   start_listener EMULATOR LISTENER [OPTION...]
# Sets listener_pid; its counts go to counts.txt. Stop it with stop_listener.
start_listener() {
  local emulator="$1" listener="$2"
  shift 2
  "$emulator" "$listener" ready stop "$@" >counts.txt 2>listener.err &
  listener_pid=$!
  listener_began=$SECONDS
  for _ in $(seq 600); do
    [[ -f ready ]] && return 0
    kill -0 "$listener_pid" 2>/dev/null || { echo "the listener ended before it listened:"; cat listener.err; exit 1; }
    sleep 0.1
  done
  echo "the listener did not start listening within a minute"
  exit 1
}

# Stops the listener once the host is done, and fails, saying so, when it
# did not listen all along: when it had stopped at its own limit before the
# host was done, or failed.
stop_listener() {
  touch stop
  local status=0
  wait "$listener_pid" || status=$?
  listener_pid=
  case "$status" in
    0) ;;
    3)
      echo "the listener stopped listening at its own limit, before the host was done:" \
        "the host's run ended $((SECONDS - listener_began)) s after the listener began"
      cat listener.err
      exit 1
      ;;
    *)
      echo "the listener failed ($status):"
      cat listener.err
      exit 1
      ;;
  esac
}

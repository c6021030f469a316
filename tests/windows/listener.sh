# Sourced by the hot-key scripts: starts the hot-key listener under the
# emulator in the current folder and waits until it listens.
#   start_listener EMULATOR LISTENER [OPTION...]
# Sets listener_pid; its counts go to counts.txt. Stop it with `touch stop`.
start_listener() {
  local emulator="$1" listener="$2"
  shift 2
  "$emulator" "$listener" ready stop "$@" >counts.txt 2>listener.err &
  listener_pid=$!
  for _ in $(seq 600); do
    [[ -f ready ]] && return 0
    kill -0 "$listener_pid" 2>/dev/null || { echo "the listener ended:"; cat listener.err; exit 1; }
    sleep 0.1
  done
  echo "the listener did not start listening within a minute"
  exit 1
}

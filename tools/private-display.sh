# Sourced by the desktop tests and benchmarks: a private X server and D-Bus session.
# The caller sets `work` (a scratch directory) and `pids` (an array its clean-up kills).

# Waits up to 60 seconds for a command to succeed.
eventually() {
  for _ in $(seq 1 600); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}

# Starts Xvfb (1600 x 1000) and a session bus, and exports DISPLAY and DBUS_SESSION_BUS_ADDRESS.
start_private_display() {
  Xvfb -displayfd 5 -screen 0 1600x1000x24 -nolisten tcp 5>"$work/display" 2>/dev/null &
  pids+=($!)
  eventually test -s "$work/display" || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(cat "$work/display")"
  dbus-daemon --session --nofork --print-address=6 6>"$work/bus" 2>/dev/null &
  pids+=($!)
  eventually test -s "$work/bus" || { echo "the D-Bus session did not start" >&2; return 1; }
  export DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
}

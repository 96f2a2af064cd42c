#!/usr/bin/env bash
# Desktop end-to-end checks of quorvell-desktop: the real program in its own X server (Xvfb)
# with a window manager (openbox), a private D-Bus session and a temporary HOME.
# Usage: desktop_e2e.sh main_window|close_and_relaunch|bridge|sigterm|engine_child|display_lost|engine_port
# QUORVELL_DESKTOP names the program; QUORVELL_BRIDGE_CHECK the same shell built with a page that
# calls the bridge; QUORVELL_FAKE_ENGINE a stand-in engine that records its starts in its home;
# QUORVELL_ENGINE the real engine.
# A screenshot of the main window lands in $QUORVELL_TEST_RESULTS when set.
set -euo pipefail
# Each check runs in its own network namespace, so the engine address 127.0.0.1:18790 that the
# shell and its page use is private to the check.
if [ -z "${QUORVELL_E2E_NETNS:-}" ]; then
  exec unshare --net env QUORVELL_E2E_NETNS=1 "$0" "$@"
fi
ip link set lo up
check=$1
work=$(mktemp -d)
pids=()
# Newest first, each one ended before the next: the shell must see its display still there, or
# it dies without ending the engine it started.
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null || true
    wait "${pids[i]}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/shell.log" ] && { echo "--- shell output" >&2; tail -40 "$work/shell.log" >&2; }
  exit 1
}

source "$(dirname "$0")/../../../tools/private-display.sh"

window_manager_ready() { xprop -root _NET_SUPPORTED | grep -q _NET_ACTIVE_WINDOW; }

# Says what the window manager and the display were doing when the window manager never came up.
window_manager_state() {
  echo "--- openbox output"; cat "$work/openbox.log"
  if kill -0 "$1" 2>/dev/null; then echo "openbox $1 still runs"; else echo "openbox $1 has ended"; fi
  echo "--- xprop -root _NET_SUPPORTED"; xprop -root _NET_SUPPORTED 2>&1 | head -3
}

start_desktop_session() {
  start_private_display || fail "no private display"
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  local openbox=$!
  pids+=($openbox)
  # Window activation needs the window manager to be up, not just started.
  eventually window_manager_ready || fail "the window manager did not start: $(window_manager_state $openbox)"
  export HOME=$work/home QUORVELL_HOME=$work/home/.quorvell
  mkdir -p "$HOME"
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
}

start_shell() {
  "$1" >"$work/shell.log" 2>&1 &
  shell=$!
  pids+=($shell)
}

main_window() { xdotool search --onlyvisible --name '^Quorvell$' | head -1; }
window_size() { xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
is_hidden() { xwininfo -id "$1" | grep -q 'Map State: IsUnMapped'; }

wait_for_main_window() {
  eventually main_window || fail "the main window did not appear"
  window=$(main_window)
}

check_main_window() {
  start_shell "$QUORVELL_DESKTOP"
  wait_for_main_window
  [ "$(xdotool getwindowname "$window")" = "Quorvell" ] || fail "title is $(xdotool getwindowname "$window")"
  [ "$(window_size "$window")" = "1280x820" ] || fail "size is $(window_size "$window")"
  xprop -id "$window" WM_NORMAL_HINTS | grep -q 'minimum size: 960 by 640' ||
    fail "no minimum size hint: $(xprop -id "$window" WM_NORMAL_HINTS)"
  # Centred on the 1600 x 1000 screen (the title bar moves the content down a little).
  local X Y
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^(X|Y)=')"
  [ $((X + 640)) -ge 790 ] && [ $((X + 640)) -le 810 ] || fail "not centred horizontally: x=$X"
  [ $((Y + 410)) -ge 470 ] && [ $((Y + 410)) -le 550 ] || fail "not centred vertically: y=$Y"
  # The window manager holds the window at its minimum when asked for less.
  xdotool windowsize "$window" 500 400
  sleep 1
  local size
  size=$(window_size "$window")
  [ "${size%x*}" -ge 960 ] && [ "${size#*x}" -ge 640 ] || fail "resized below the minimum: $size"
  # Both windows share one web process.
  local web_processes
  web_processes=$(pgrep -P "$shell" -f WebKitWebProcess | wc -l)
  [ "$web_processes" -eq 1 ] || fail "$web_processes web processes for the two windows"
  if [ -n "${QUORVELL_TEST_RESULTS:-}" ]; then
    sleep 2
    import -window root "$QUORVELL_TEST_RESULTS/desktop-main-window.png"
  fi
}

check_close_and_relaunch() {
  start_shell "$QUORVELL_DESKTOP"
  wait_for_main_window
  xdotool windowactivate --sync "$window" key --clearmodifiers alt+F4
  eventually is_hidden "$window" || fail "the main window is still shown after closing it"
  sleep 1
  kill -0 "$shell" 2>/dev/null || fail "the shell ended when its window was closed"
  # A second launch hands over to the running shell and ends.
  timeout 60 "$QUORVELL_DESKTOP" >"$work/second.log" 2>&1 || fail "the second launch failed: $(cat "$work/second.log")"
  eventually main_window || fail "the second launch did not show the main window"
  [ "$(main_window)" = "$window" ] || fail "a new main window appeared instead of the old one"
}

# The line the page reported under this name (its JSON value), or nothing.
reported() { sed -n "s/.*QUORVELL-E2E {\"name\":\"$1\",\"value\":\(.*\)}\$/\1/p" "$work/shell.log" | head -1; }

expect_report() {
  local actual
  actual=$(reported "$1")
  [ "$actual" = "$2" ] || fail "$1: expected $2, got ${actual:-nothing}"
}

# A stand-in for the engine's health answer on 127.0.0.1:18790 that allows any origin and writes
# down each request's method and Origin header.
start_engine_stand_in() {
  node -e '
    const fs = require("fs");
    require("http").createServer((req, res) => {
      fs.appendFileSync(process.argv[1], req.method + " " + (req.headers.origin || "-") + "\n");
      res.setHeader("Access-Control-Allow-Origin", req.headers.origin || "*");
      res.setHeader("Access-Control-Allow-Headers", "authorization");
      res.writeHead(200, { "Content-Type": "application/json" });
      res.end(req.method === "OPTIONS" ? "" : JSON.stringify({ status: "ok" }));
    }).listen(18790, "127.0.0.1");
  ' "$work/engine-requests" &
  pids+=($!)
  eventually bash -c "exec 3<>/dev/tcp/127.0.0.1/18790" || fail "the engine stand-in did not start"
}

check_bridge() {
  start_engine_stand_in
  QUORVELL_DESKTOP_CONSOLE=1 start_shell "$QUORVELL_BRIDGE_CHECK"
  eventually grep -q 'QUORVELL-E2E {"name":"done"' "$work/shell.log" || fail "the page did not finish"
  expect_report bridge '"object"'
  expect_report module_script true
  expect_report not_found '{"outcome":"rejected","type":"string","value":"Command open_External_url not found"}'
  expect_report wrong_type '{"outcome":"rejected","type":"string","value":"invalid args `enabled` for command `set_launchd_autostart`: expected a boolean, found a string"}'
  expect_report missing_key '{"outcome":"rejected","type":"string","value":"command test_server_connection missing required key token"}'
  # Values: the engine stand-in answers the health probe of each of three requests at once.
  local healthy='{"outcome":"resolved","type":"boolean","value":true}'
  expect_report several_at_once "[$healthy,$healthy,$healthy]"
  expect_report foreign_frame '{"bridge":"undefined","reply":"{\"error\":\"the shell bridge is not available to this page\",\"ok\":false}"}'
  expect_report quick_capture '{"visibility":"hidden","bridge":"object"}'
  # The page's cross-origin request reaches the engine with our origin, preflight included.
  expect_report engine_request '{"outcome":"resolved","type":"object","value":{"status":200,"body":{"status":"ok"}}}'
  grep -qx 'OPTIONS quorvell://localhost' "$work/engine-requests" || fail "no preflight from quorvell://localhost: $(cat "$work/engine-requests")"
  grep -qx 'GET quorvell://localhost' "$work/engine-requests" || fail "no request from quorvell://localhost: $(cat "$work/engine-requests")"
}

check_sigterm() {
  start_shell "$QUORVELL_DESKTOP"
  wait_for_main_window
  local children
  children=$(pgrep -P "$shell" | tr '\n' ' ')
  kill -TERM "$shell"
  local status=0
  timeout 60 tail --pid="$shell" -f /dev/null || fail "the shell did not end after SIGTERM"
  wait "$shell" || status=$?
  [ "$status" -eq 0 ] || fail "the shell ended with status $status after SIGTERM"
  for child in $children; do
    eventually bash -c "! kill -0 $child 2>/dev/null" || fail "web process $child outlived the shell"
  done
}

# Starts the shell with `engine` shipped beside it.
start_bundled_shell() {
  mkdir -p "$work/bundle"
  cp "$QUORVELL_DESKTOP" "$work/bundle/quorvell-desktop"
  cp "$1" "$work/bundle/quorvell-daemon"
  start_shell "$work/bundle/quorvell-desktop"
}

# Starts a shell with an engine shipped beside it; sets `engine` to the engine it started.
start_shell_and_engine() {
  start_bundled_shell "$QUORVELL_FAKE_ENGINE"
  wait_for_main_window
  eventually bash -c "exec 3<>/dev/tcp/127.0.0.1/18790" || fail "no engine answers on port 18790"
  engine=$(cat "$QUORVELL_HOME/starts.log")
  [ "$(ps -o ppid= -p "$engine" | tr -d ' ')" = "$shell" ] || fail "the engine is not the shell's child"
}

# The shell starts the engine shipped beside it as its own child, and quitting ends that child.
check_engine_child() {
  start_shell_and_engine
  grep -q "fake engine $engine says hello on stderr" "$QUORVELL_HOME/logs/sidecar.log" ||
    fail "the engine's output is not in sidecar.log"
  kill -TERM "$shell"
  timeout 60 tail --pid="$shell" -f /dev/null || fail "the shell did not end"
  eventually bash -c "! kill -0 $engine 2>/dev/null" || fail "engine $engine outlived the shell"
  [ "$(wc -l <"$QUORVELL_HOME/starts.log")" -eq 1 ] || fail "more than one engine was started"
}

# A shell that dies without its orderly exit (here: its display goes away) takes its engine along.
check_display_lost() {
  start_shell_and_engine
  kill "${pids[0]}"  # the X server
  timeout 60 tail --pid="$shell" -f /dev/null || fail "the shell outlived its display"
  eventually bash -c "! kill -0 $engine 2>/dev/null" || fail "engine $engine outlived the shell"
}

# An engine port of the user's choosing: the page in the shell follows the engine the shell started
# there, and its live socket to that engine stays open (the frame shows live sync).
check_engine_port() {
  export QUORVELL_PORT=28417
  start_bundled_shell "$QUORVELL_ENGINE"
  wait_for_main_window
  eventually bash -c "exec 3<>/dev/tcp/127.0.0.1/$QUORVELL_PORT" || fail "no engine answers on port $QUORVELL_PORT"
  page_connected() { ss -tnpH state established "( dport = :$QUORVELL_PORT )" | grep -q WebKitNetwork; }
  eventually page_connected || fail "the page did not connect to the engine on port $QUORVELL_PORT: $(ss -tnpH state established)"
  # Still connected a while later: the live socket, not a single request.
  sleep 3
  page_connected || fail "the page's connection to port $QUORVELL_PORT did not stay open"
  if [ -n "${QUORVELL_TEST_RESULTS:-}" ]; then
    import -window root "$QUORVELL_TEST_RESULTS/desktop-engine-port.png"
  fi
}

start_desktop_session
"check_$check"
echo "ok: $check"

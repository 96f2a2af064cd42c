#!/usr/bin/env bash
# `make run`: starts Quorvell from the release build in $1, laid out as the application bundle
# (quorvell-desktop, quorvell-daemon and quorvell-ocr side by side, the page beside them as
# web-dist). With a display it starts the desktop shell, which starts the engine itself; without
# one it runs the engine in the foreground and prints the address a browser opens.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$(cd "$1" && pwd)/bin

if [ -f web/dist/index.html ]; then
  rm -rf "$bin/web-dist.new"
  cp -r web/dist "$bin/web-dist.new"
  rm -rf "$bin/web-dist"
  mv "$bin/web-dist.new" "$bin/web-dist"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin/quorvell-desktop"
fi

if [ ! -x "$bin/quorvell-daemon" ]; then
  echo "run: no display, and the engine ($bin/quorvell-daemon) is not built yet." >&2
  exit 1
fi
home=${QUORVELL_HOME:-$HOME/.quorvell}
port=${QUORVELL_PORT:-18790}
mkdir -p "$home"
QUORVELL_HOME=$home QUORVELL_PORT=$port QUORVELL_WEB_DIST_DIR=$bin/web-dist \
  "$bin/quorvell-daemon" &
engine=$!
trap 'kill $engine 2>/dev/null; wait $engine 2>/dev/null' EXIT INT TERM
for _ in $(seq 1 100); do
  [ -s "$home/auth.token" ] && break
  kill -0 $engine 2>/dev/null || { echo "run: the engine stopped" >&2; exit 1; }
  sleep 0.1
done
[ -s "$home/auth.token" ] || { echo "run: the engine wrote no token to $home/auth.token" >&2; exit 1; }
echo "No display here: the engine runs in the foreground (Ctrl+C stops it)."
echo "Open the workbench in a browser at http://127.0.0.1:$port/?token=$(cat "$home/auth.token")"
wait $engine

#!/usr/bin/env bash
# Desktop start: cold start of quorvell-desktop to its page's load event, and the memory of the
# shell with its web processes (proportional set size, so shared pages count once), against
# Chromium showing the same page in app mode (chromium --app=...), in one X server (Xvfb).
# Both show the copy of the embedded page that reports its load event (built with
# -DQUORVELL_BENCH=ON); Chromium reads it from a loopback HTTP server.
# Targets: memory at most 0.8 x Chromium's, start time at most 1.0 x.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${QUORVELL_BUILD_DIR:?the release build directory}
shell=$build/bench/quorvell-desktop-bench
page=$build/bench/desktop-start-page
runs=${DESKTOP_START_RUNS:-5}
[ -x "$shell" ] || { echo "desktop-start: $shell is missing (configure with -DQUORVELL_BENCH=ON)"; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

source tools/private-display.sh
start_private_display

# The page for Chromium, with the single-page fallback to index.html as the shell serves it.
node -e '
  const http = require("http"), fs = require("fs"), path = require("path");
  const root = process.argv[1];
  const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css",
    ".svg": "image/svg+xml", ".jpg": "image/jpeg", ".webmanifest": "application/manifest+json" };
  const server = http.createServer((req, res) => {
    let file = path.join(root, decodeURIComponent(new URL(req.url, "http://x").pathname));
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory())
      file = path.join(root, "index.html");
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  server.listen(0, "127.0.0.1", () => console.log(server.address().port));
' "$page" >"$work/port" &
pids+=($!)
eventually test -s "$work/port" || { echo "desktop-start: no page server" >&2; exit 1; }
url="http://127.0.0.1:$(cat "$work/port")/"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The process and all its descendants (processes, not threads).
process_tree() {
  ps -e -o pid=,ppid= | awk -v root="$1" '
    { parent[$1] = $2 }
    END { keep[root] = 1; changed = 1
          while (changed) { changed = 0
            for (p in parent) if (!(p in keep) && (parent[p] in keep)) { keep[p] = 1; changed = 1 } }
          for (p in keep) print p }'
}

# Proportional set size in KiB of a process and all its descendants.
tree_pss() {
  local total=0 pid
  for pid in $(process_tree "$1"); do
    local pss
    pss=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0)
    total=$((total + ${pss:-0}))
  done
  echo "$total"
}

# One cold start: prints "<milliseconds to the load event> <PSS KiB two seconds later>".
measure() {
  local log=$work/run.log home
  home=$(mktemp -d "$work/home.XXXX")
  local start
  start=$(now_ms)
  HOME=$home QUORVELL_HOME=$home/.quorvell "$@" >"$log" 2>&1 &
  local pid=$!
  for _ in $(seq 1 3000); do
    grep -q 'QUORVELL-BENCH load' "$log" && break
    sleep 0.01
  done
  local elapsed=$(($(now_ms) - start))
  grep -q 'QUORVELL-BENCH load' "$log" || { echo "desktop-start: no load event from $1" >&2; cat "$log" >&2; exit 1; }
  sleep 2
  local pss
  pss=$(tree_pss "$pid")
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
  echo "$elapsed $pss"
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }

chromium_app() {
  exec chromium --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$HOME/chromium" --enable-logging=stderr --v=0 --app="$url"
}

for ((i = 0; i < runs; i++)); do
  QUORVELL_DESKTOP_CONSOLE=1 measure "$shell" >>"$work/shell.txt"
  measure chromium_app >>"$work/chromium.txt"
done

shell_ms=$(cut -d' ' -f1 "$work/shell.txt" | median)
shell_kib=$(cut -d' ' -f2 "$work/shell.txt" | median)
chromium_ms=$(cut -d' ' -f1 "$work/chromium.txt" | median)
chromium_kib=$(cut -d' ' -f2 "$work/chromium.txt" | median)
echo "start to load event (median of $runs): quorvell-desktop ${shell_ms} ms, chromium --app ${chromium_ms} ms, ratio $(awk "BEGIN {printf \"%.2f\", $shell_ms / $chromium_ms}") (target <= 1.0)"
echo "memory, PSS of all processes (median): quorvell-desktop $((shell_kib / 1024)) MiB, chromium --app $((chromium_kib / 1024)) MiB, ratio $(awk "BEGIN {printf \"%.2f\", $shell_kib / $chromium_kib}") (target <= 0.8)"

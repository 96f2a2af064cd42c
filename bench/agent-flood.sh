#!/usr/bin/env bash
# A coding tool that floods its output: the fake tool writing 256 MiB of lines through a run of
# the engine (pipes, cleaning, the 8 MiB run log, the tail) against the same script writing to
# the null device, in one run. Targets: the engine's run takes at least 0.5x the script's
# throughput, and the engine's peak memory grows by less than 16 MiB.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QUORVELL_BUILD_DIR:-build}
daemon=$build_dir/bin/quorvell-daemon
mebibytes=${BENCH_FLOOD_MIB:-256}
[ -x "$daemon" ] || { echo "agent-flood: $daemon is not built" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# The fake tool, in a folder only its owner may write (the engine runs nothing else).
mkdir -p "$work/tools" "$work/user" "$work/workspace"
chmod 700 "$work/tools"
cp engine/tests/fake_agents/fake-agent "$work/tools/fake-agent"
ln -s fake-agent "$work/tools/opencode"

port=$(free_port)
PATH=$work/tools:/usr/bin:/bin HOME=$work/user QUORVELL_HOME=$work/home QUORVELL_HOST=127.0.0.1 \
  QUORVELL_PORT=$port QUORVELL_WEB_DIST_DIR=$work/no-page "$daemon" >"$work/engine.log" 2>&1 &
engine_pid=$!
pids+=($engine_pid)
engine=http://127.0.0.1:$port
for _ in $(seq 100); do curl -fsS -o /dev/null "$engine/api/v1/health" 2>/dev/null && break; sleep 0.1; done
token=$(tr -d '[:space:]' <"$work/home/auth.token")
api() {
  curl -fsS -H "Authorization: Bearer $token" -H 'Content-Type: application/json' -H 'Accept-Language: en' "$@"
}
session=$(api -d "{\"provider\": \"opencode\", \"title\": \"flood\", \"workspace_path\": \"$work/workspace\"}" \
  "$engine/api/v1/agents/sessions" | python3 -c 'import json, sys; print(json.load(sys.stdin)["id"])')

# Runs one instruction to its end; prints the run's duration in milliseconds.
run() {
  api -d "{\"prompt\": \"$1\"}" "$engine/api/v1/agents/sessions/$session/prompt" >/dev/null
  while :; do
    status=$(api "$engine/api/v1/agents/sessions" | python3 -c \
      "import json, sys; print([s['status'] for s in json.load(sys.stdin) if s['id'] == '$session'][0])")
    [ "$status" = running ] || break
    sleep 0.05
  done
  [ "$status" = done ] || { echo "agent-flood: the run ended $status" >&2; exit 1; }
  api "$engine/api/v1/agents/sessions/$session/logs" | python3 -c \
    'import json, sys; print(json.load(sys.stdin)[0]["detail"]["duration_ms"])'
}

peak_kib() { awk '/^VmHWM/ {print $2}' "/proc/$engine_pid/status"; }

run "flood 8" >/dev/null  # warms up the run thread, its buffers and the log
before=$(peak_kib)
engine_ms=$(run "flood $mebibytes")
after=$(peak_kib)

start=$(date +%s%N)
(cd "$work/workspace" && HOME=$work/user "$work/tools/opencode" run -- "flood $mebibytes" >/dev/null)
peer_ms=$(( ($(date +%s%N) - start) / 1000000 ))

python3 - "$mebibytes" "$engine_ms" "$peer_ms" "$before" "$after" <<'PY'
import sys
mib, engine_ms, peer_ms, before, after = (float(v) for v in sys.argv[1:])
engine = mib / (engine_ms / 1000)
peer = mib / (max(peer_ms, 1) / 1000)
ratio = engine / peer
growth = (after - before) / 1024
print(f"agent-flood: engine {engine:.0f} MiB/s, script to /dev/null {peer:.0f} MiB/s, ratio {ratio:.2f} (target >= 0.5)")
print(f"agent-flood: engine peak memory grew by {growth:.1f} MiB (target < 16)")
sys.exit(0 if ratio >= 0.5 and growth < 16 else 1)
PY

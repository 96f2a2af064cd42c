#!/usr/bin/env bash
# A coding tool that floods its output: the fake tool writing 256 MiB of lines through a run of
# the engine (pipes, cleaning, the 8 MiB run log, the tail) against the same script writing to
# the null device, in one run (the best of five rounds each). Targets: the engine's run takes at least 0.5x the script's
# throughput, and the engine's peak memory grows by less than 16 MiB.
set -euo pipefail
cd "$(dirname "$0")/.."
mebibytes=${BENCH_FLOOD_MIB:-256}
source bench/lib/engine.sh

# The fake tool, in a folder only its owner may write (the engine runs nothing else).
mkdir -p "$work/tools" "$work/user" "$work/workspace"
chmod 700 "$work/tools"
cp engine/tests/fake_agents/fake-agent "$work/tools/fake-agent"
ln -s fake-agent "$work/tools/opencode"

start_engine PATH="$work/tools:/usr/bin:/bin" HOME="$work/user"
session=$(api -d "{\"provider\": \"opencode\", \"title\": \"flood\", \"workspace_path\": \"$work/workspace\"}" \
  "$engine/api/v1/agents/sessions" | python3 -c 'import json, sys; print(json.load(sys.stdin)["id"])')

# Runs one instruction to its end; prints the run's duration in milliseconds.
run() {
  api -d "{\"prompt\": \"$1\"}" "$engine/api/v1/agents/sessions/$session/prompt" >/dev/null
  while :; do
    # The only session's status, read without starting an interpreter: a Python start costs
    # more processor time than the run it would be watching.
    status=$(api "$engine/api/v1/agents/sessions" | grep -o '"status":"[a-z_]*"' | cut -d'"' -f4)
    [ "$status" = running ] || break
    sleep 0.1
  done
  [ "$status" = done ] || { echo "agent-flood: the run ended $status" >&2; exit 1; }
  api "$engine/api/v1/agents/sessions/$session/logs" | python3 -c \
    'import json, sys; print(json.load(sys.stdin)[0]["detail"]["duration_ms"])'
}

peak_kib() { awk '/^VmHWM/ {print $2}' "/proc/$engine_pid/status"; }

# The script alone, writing to the null device, or through `cat` (a reader that does nothing
# with the bytes, showing what a third process on the pipe costs this machine); prints its
# duration in milliseconds.
run_script() {
  local start
  start=$(date +%s%N)
  if [ "${1:-}" = through-cat ]; then
    (cd "$work/workspace" && HOME=$work/user "$work/tools/opencode" run -- "flood $mebibytes" | cat >/dev/null)
  else
    (cd "$work/workspace" && HOME=$work/user "$work/tools/opencode" run -- "flood $mebibytes" >/dev/null)
  fi
  echo $(( ($(date +%s%N) - start) / 1000000 ))
}

run "flood 8" >/dev/null  # warms up the run thread, its buffers and the log
before=$(peak_kib)
# Rounds taking turns, the best of each counting, as the machine may be busy with other work.
engine_ms=999999999
peer_ms=999999999
cat_ms=999999999
for _ in $(seq "${BENCH_FLOOD_ROUNDS:-5}"); do
  ms=$(run "flood $mebibytes")
  if ((ms < engine_ms)); then engine_ms=$ms; fi
  ms=$(run_script)
  if ((ms < peer_ms)); then peer_ms=$ms; fi
  ms=$(run_script through-cat)
  if ((ms < cat_ms)); then cat_ms=$ms; fi
done
after=$(peak_kib)

python3 - "$mebibytes" "$engine_ms" "$peer_ms" "$cat_ms" "$before" "$after" <<'PY'
import sys
mib, engine_ms, peer_ms, cat_ms, before, after = (float(v) for v in sys.argv[1:])
engine = mib / (engine_ms / 1000)
peer = mib / (max(peer_ms, 1) / 1000)
through_cat = mib / (max(cat_ms, 1) / 1000)
ratio = engine / peer
growth = (after - before) / 1024
print(f"agent-flood: engine {engine:.0f} MiB/s, script to /dev/null {peer:.0f} MiB/s, ratio {ratio:.2f} (target >= 0.5)")
print(f"agent-flood: for reference, the script through cat {through_cat:.0f} MiB/s, ratio {through_cat / peer:.2f}")
print(f"agent-flood: engine peak memory grew by {growth:.1f} MiB (target < 16)")
sys.exit(0 if ratio >= 0.5 and growth < 16 else 1)
PY

#!/usr/bin/env bash
# Requests while the engine backs up a large database: a 200 MB database, a steady trickle of
# captures (each makes the kept inbox list stale, so lists need the database), and wrk on
# GET /api/v1/health and the authenticated GET /api/v1/inbox, first with no backup, then while
# backups run back to back. Targets: during the backups each p99 at most 2x its p99 without,
# no errors, and every backup succeeds.
set -euo pipefail
cd "$(dirname "$0")/.."
duration=${BENCH_DURATION:-10s}
megabytes=${BENCH_BACKUP_MB:-200}
source bench/lib/engine.sh

start_engine
for i in $(seq 20); do
  api -o /dev/null -d "{\"raw_content\": \"captured note number $i with a little text\"}" "$engine/api/v1/inbox"
done
sqlite3 -cmd '.timeout 10000' "$work/home/quorvell.db" >/dev/null <<SQL
CREATE TABLE ballast (data BLOB);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < $megabytes)
  INSERT INTO ballast SELECT zeroblob(1048576) FROM n;
PRAGMA wal_checkpoint(TRUNCATE);
SQL

# Ten captures a second for as long as `$1` runs.
capture_while() {
  while kill -0 "$1" 2>/dev/null; do
    api -o /dev/null -d '{"raw_content": "captured during the measurement"}' "$engine/api/v1/inbox"
    sleep 0.1
  done
}

# Backups one after another for as long as `$1` runs; prints how many ran and how many failed.
back_up_while() {
  local ran=0 failed=0
  while kill -0 "$1" 2>/dev/null; do
    ran=$((ran + 1))
    api -o /dev/null -X POST "$engine/api/v1/backup/run" || failed=$((failed + 1))
  done
  echo "$ran $failed"
}

# wrk on health and on the list at once; with "backups", backups run meanwhile. Prints
# "<health p99 ms> <health errors> <list p99 ms> <list errors> [<backups> <failed>]".
measure() {
  wrk -t1 -c8 -d"$duration" --latency "$engine/api/v1/health" >"$work/health.out" &
  local health_pid=$!
  wrk -t1 -c8 -d"$duration" --latency -H "Authorization: Bearer $token" "$engine/api/v1/inbox" >"$work/list.out" &
  local list_pid=$!
  capture_while "$list_pid" &
  local capture_pid=$!
  local backups=""
  [ "${1:-}" = backups ] && backups=$(back_up_while "$list_pid")
  wait "$health_pid" "$list_pid" "$capture_pid"
  local health list
  read -r _ health <<<"$(wrk_figures "$work/health.out")"
  read -r _ list <<<"$(wrk_figures "$work/list.out")"
  echo "$health $list $backups"
}

echo "backup-under-load: load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores, $megabytes MB database"
read -r quiet_health quiet_health_errors quiet_list quiet_list_errors <<<"$(measure)"
read -r busy_health busy_health_errors busy_list busy_list_errors backups failed <<<"$(measure backups)"

python3 - "$quiet_health" "$busy_health" "$quiet_list" "$busy_list" "$backups" "$failed" \
  "$((quiet_health_errors + quiet_list_errors + busy_health_errors + busy_list_errors))" <<'PY'
import sys
quiet_health, busy_health, quiet_list, busy_list = (float(v) for v in sys.argv[1:5])
backups, failed, errors = (int(v) for v in sys.argv[5:])
ok = errors == 0 and backups > 0 and failed == 0
for name, quiet, busy in (("health", quiet_health, busy_health), ("list", quiet_list, busy_list)):
    ratio = busy / quiet
    ok = ok and ratio <= 2.0
    print(f"backup-under-load: {name:6} p99 {quiet:.2f} ms without a backup, {busy:.2f} ms during backups, "
          f"ratio {ratio:.2f} (target <= 2)")
print(f"backup-under-load: {backups} backups ({failed} failed), {errors} request errors")
sys.exit(0 if ok else 1)
PY

#!/usr/bin/env bash
# quorvell-daemon's HTTP speed against nginx serving static JSON files of the same sizes, in one
# run on loopback: wrk, 2 threads, 50 connections, GET /api/v1/health (no token) and an
# authenticated list (GET /api/v1/inbox with 20 items). Targets: health >= 0.5x nginx's
# requests per second, list >= 0.3x, no errors. Prints each figure, p99 latency and the ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QUORVELL_BUILD_DIR:-build}
daemon=$build_dir/bin/quorvell-daemon
duration=${BENCH_DURATION:-10s}
[ -x "$daemon" ] || { echo "engine-http: $daemon is not built" >&2; exit 1; }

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

wait_for() {
  for _ in $(seq 100); do curl -fsS -o /dev/null "$1" 2>/dev/null && return 0; sleep 0.1; done
  echo "engine-http: $1 did not answer" >&2; exit 1
}

engine_port=$(free_port)
QUORVELL_HOME=$work/home QUORVELL_HOST=127.0.0.1 QUORVELL_PORT=$engine_port \
  QUORVELL_WEB_DIST_DIR=$work/no-page "$daemon" >"$work/engine.log" 2>&1 &
pids+=($!)
engine=http://127.0.0.1:$engine_port
wait_for "$engine/api/v1/health"
token=$(tr -d '[:space:]' <"$work/home/auth.token")
for i in $(seq 20); do
  curl -fsS -o /dev/null -H "Authorization: Bearer $token" -H 'Content-Type: application/json' \
    -d "{\"source\": \"bench\", \"raw_content\": \"captured note number $i with a little text\"}" \
    "$engine/api/v1/inbox"
done

# nginx serves files with the very bytes the engine answers, so both send the same sizes.
mkdir -p "$work/www"
# nginx's workers drop root rights; they must be able to read the files.
chmod 755 "$work" "$work/www"
curl -fsS "$engine/api/v1/health" >"$work/www/health.json"
curl -fsS -H "Authorization: Bearer $token" "$engine/api/v1/inbox" >"$work/www/list.json"
nginx_port=$(free_port)
cat >"$work/nginx.conf" <<CONF
worker_processes auto;
daemon off;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 1024; }
http {
  access_log off;
  default_type application/json;
  client_body_temp_path $work/tmp; proxy_temp_path $work/tmp; fastcgi_temp_path $work/tmp;
  uwsgi_temp_path $work/tmp; scgi_temp_path $work/tmp;
  server { listen 127.0.0.1:$nginx_port; root $work/www; }
}
CONF
mkdir -p "$work/tmp"
nginx -c "$work/nginx.conf" -p "$work" &
pids+=($!)
wait_for "http://127.0.0.1:$nginx_port/health.json"

# Prints "<requests/s> <p99> <errors>" for one wrk run.
measure() {
  local out
  out=$(wrk -t2 -c50 -d"$duration" --latency "$@")
  local rps p99 errors
  rps=$(awk '/^Requests\/sec/ {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  errors=$(awk '/Non-2xx or 3xx responses/ {n += $NF} /Socket errors/ {for (i = 4; i <= NF; i += 2) n += $i} END {print n + 0}' <<<"$out" | tr -d ',')
  echo "$rps $p99 $errors"
}

status=0
report() {
  local name=$1 target=$2 ours=$3 peer=$4
  read -r our_rps our_p99 our_errors <<<"$ours"
  read -r peer_rps peer_p99 peer_errors <<<"$peer"
  local ratio
  ratio=$(awk -v a="$our_rps" -v b="$peer_rps" 'BEGIN {printf "%.2f", a / b}')
  printf '%-7s engine %10.0f req/s p99 %-8s errors %s | nginx %10.0f req/s p99 %-8s errors %s | ratio %s (target >= %s)\n' \
    "$name" "$our_rps" "$our_p99" "$our_errors" "$peer_rps" "$peer_p99" "$peer_errors" "$ratio" "$target"
  if awk -v r="$ratio" -v t="$target" 'BEGIN {exit !(r < t)}' || [ "$our_errors" != 0 ]; then status=1; fi
}

# Figures of a shared machine vary with what else runs; the load says how busy it was.
echo "engine-http: load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
report health 0.5 "$(measure "$engine/api/v1/health")" "$(measure "http://127.0.0.1:$nginx_port/health.json")"
report list 0.3 "$(measure -H "Authorization: Bearer $token" "$engine/api/v1/inbox")" \
  "$(measure "http://127.0.0.1:$nginx_port/list.json")"
exit $status

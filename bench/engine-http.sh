#!/usr/bin/env bash
# quorvell-daemon's HTTP speed against nginx serving static JSON files of the same sizes, in one
# run on loopback: wrk, 2 threads, 50 connections, GET /api/v1/health (no token) and an
# authenticated list (GET /api/v1/inbox with 20 items). Targets: health >= 0.5x nginx's
# requests per second; the list >= 0.8x with a p99 at most 2x nginx's; no errors. Prints each
# figure, the p99 latencies and the ratios.
set -euo pipefail
cd "$(dirname "$0")/.."
duration=${BENCH_DURATION:-10s}
source bench/lib/engine.sh

start_engine
for i in $(seq 20); do
  api -o /dev/null -d "{\"source\": \"bench\", \"raw_content\": \"captured note number $i with a little text\"}" \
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

# Prints "<requests/s> <p99 ms> <errors>" for one wrk run.
measure() {
  wrk -t2 -c50 -d"$duration" --latency "$@" >"$work/wrk.out"
  wrk_figures "$work/wrk.out"
}

status=0
# A target for the requests per second against nginx's and, when given, one for the p99
# against nginx's p99.
report() {
  local name=$1 rps_target=$2 p99_target=$3 ours=$4 peer=$5
  read -r our_rps our_p99 our_errors <<<"$ours"
  read -r peer_rps peer_p99 peer_errors <<<"$peer"
  local ratio p99_ratio
  ratio=$(awk -v a="$our_rps" -v b="$peer_rps" 'BEGIN {printf "%.2f", a / b}')
  p99_ratio=$(awk -v a="$our_p99" -v b="$peer_p99" 'BEGIN {printf "%.2f", a / b}')
  printf '%-7s engine %8.0f req/s p99 %7.2f ms errors %s | nginx %8.0f req/s p99 %7.2f ms errors %s | ratio %s (target >= %s), p99 ratio %s%s\n' \
    "$name" "$our_rps" "$our_p99" "$our_errors" "$peer_rps" "$peer_p99" "$peer_errors" "$ratio" "$rps_target" \
    "$p99_ratio" "${p99_target:+ (target <= $p99_target)}"
  if awk -v r="$ratio" -v t="$rps_target" 'BEGIN {exit !(r < t)}' || [ "$our_errors" != 0 ]; then status=1; fi
  if [ -n "$p99_target" ] && awk -v r="$p99_ratio" -v t="$p99_target" 'BEGIN {exit !(r > t)}'; then status=1; fi
}

# Figures of a shared machine vary with what else runs; the load says how busy it was.
echo "engine-http: load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
report health 0.5 "" "$(measure "$engine/api/v1/health")" "$(measure "http://127.0.0.1:$nginx_port/health.json")"
report list 0.8 2 "$(measure -H "Authorization: Bearer $token" "$engine/api/v1/inbox")" \
  "$(measure "http://127.0.0.1:$nginx_port/list.json")"
exit $status

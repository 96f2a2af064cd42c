#!/usr/bin/env bash
# Today's brief against the to-do list on a home seeded with a year of use (5,000 to-dos,
# 20,000 inbox items, 2,000 reminders), in one run on loopback: wrk, 2 threads, 20 connections,
# GET /api/v1/brief/today?refresh=true (what the page reloads on every live event) and
# GET /api/v1/todos?status=all. Target: the brief at least 1.0x the list's requests per second,
# no errors. Prints each figure, p99 latency and the ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
duration=${BENCH_DURATION:-10s}
source bench/lib/engine.sh

start_engine

# The records go in through the API, as the page and the phone would have made them.
python3 - "${engine##*:}" "$token" <<'SEED'
import datetime, http.client, json, sys, threading

port, token = int(sys.argv[1]), sys.argv[2]
now = datetime.datetime.now().astimezone()

def todo(i):
    body = {"title": f"To-do {i}", "priority": i % 4, "description": "a few words " * 5}
    if i % 3 == 0:
        body["due_at"] = (now + datetime.timedelta(days=i % 40 - 20)).isoformat(timespec="seconds")
    if i % 5 == 0:
        body["status"] = "done"
    return "/api/v1/todos", body

def inbox(i):
    return "/api/v1/inbox", {"source": "bench", "raw_content": f"captured note {i}: a line worth keeping " * 2}

def reminder(i):
    at = (now + datetime.timedelta(days=1 + i % 300, minutes=i)).isoformat(timespec="seconds")
    return "/api/v1/reminders", {"title": f"Reminder {i}", "trigger_at": at}

def post_all(make, indices):
    connection = http.client.HTTPConnection("127.0.0.1", port)
    headers = {"Authorization": f"Bearer {token}", "Content-Type": "application/json"}
    for i in indices:
        path, body = make(i)
        connection.request("POST", path, json.dumps(body), headers)
        answer = connection.getresponse()
        answer.read()
        if answer.status != 201:
            sys.exit(f"seeding {path} answered {answer.status}")

for make, count in ((todo, 5000), (inbox, 20000), (reminder, 2000)):
    threads = [threading.Thread(target=post_all, args=(make, range(k, count, 4))) for k in range(4)]
    for thread in threads: thread.start()
    for thread in threads: thread.join()
SEED

measure() {
  wrk -t2 -c20 -d"$duration" --latency -H "Authorization: Bearer $token" "$1" >"$work/wrk.out"
  wrk_figures "$work/wrk.out"
}

echo "daily-brief: load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
read -r brief_rps brief_p99 brief_errors <<<"$(measure "$engine/api/v1/brief/today?refresh=true")"
read -r list_rps list_p99 list_errors <<<"$(measure "$engine/api/v1/todos?status=all")"
ratio=$(awk -v a="$brief_rps" -v b="$list_rps" 'BEGIN {printf "%.2f", a / b}')
printf 'brief %8.0f req/s p99 %7.2f ms errors %s | todos list %8.0f req/s p99 %7.2f ms errors %s | ratio %s (target >= 1.0)\n' \
  "$brief_rps" "$brief_p99" "$brief_errors" "$list_rps" "$list_p99" "$list_errors" "$ratio"
if awk -v r="$ratio" 'BEGIN {exit !(r < 1.0)}' || [ "$brief_errors" != 0 ] || [ "$list_errors" != 0 ]; then exit 1; fi

# What the benchmarks that run the engine share; sourced after `cd` to the repository root.
# Gives `work` (a temporary folder removed on exit, with every process listed in `pids`),
# `free_port`, `wait_for` and `start_engine`.
build_dir=${QUORVELL_BUILD_DIR:-build}
daemon=$build_dir/bin/quorvell-daemon
bench_name=$(basename "$0" .sh)
[ -x "$daemon" ] || { echo "$bench_name: $daemon is not built" >&2; exit 1; }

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
  echo "$bench_name: $1 did not answer" >&2
  exit 1
}

# Starts the engine on a free port with its home in $work/home, after the environment
# assignments given (NAME=value ...); sets `engine_pid`, `engine` (its address) and `token`.
start_engine() {
  local port
  port=$(free_port)
  env "$@" QUORVELL_HOME="$work/home" QUORVELL_HOST=127.0.0.1 QUORVELL_PORT="$port" \
    QUORVELL_WEB_DIST_DIR="$work/no-page" "$daemon" >"$work/engine.log" 2>&1 &
  engine_pid=$!
  pids+=("$engine_pid")
  engine=http://127.0.0.1:$port
  wait_for "$engine/api/v1/health"
  token=$(tr -d '[:space:]' <"$work/home/auth.token")
}

# An authenticated engine call: curl with the token, a JSON body type and English answers.
api() {
  curl -fsS -H "Authorization: Bearer $token" -H 'Content-Type: application/json' -H 'Accept-Language: en' "$@"
}

# "<requests/s> <p99 in ms> <errors>" from the output of one `wrk --latency` run in file `$1`.
wrk_figures() {
  awk '/^Requests\/sec/ {rps = $2}
       $1 == "99%" {v = $2; ms = v + 0; if (v ~ /us$/) ms /= 1000; else if (v ~ /[0-9]s$/) ms *= 1000; p99 = ms}
       /Non-2xx or 3xx responses/ {n += $NF} /Socket errors/ {for (i = 4; i <= NF; i += 2) n += $i}
       END {printf "%.0f %.2f %d", rps, p99, n}' "$1"
}

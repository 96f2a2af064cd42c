#!/usr/bin/env bash
# The model gateway's transport against a direct libcurl reader of the same stream, per
# protocol, both fed by the loopback fake provider: first streamed token (median within 2 ms,
# p99 within 5 ms) and relay of 100,000 small deltas (at least 0.8 x the direct rate).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QUORVELL_BUILD_DIR:-build}
bench=$build_dir/bin/quorvell-bench-llm-gateway
[ -x "$bench" ] || { echo "llm-gateway: $bench is not built" >&2; exit 1; }
"$bench"

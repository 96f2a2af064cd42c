#!/usr/bin/env bash
# Quotes for 100 assets (70 stocks, 20 coins, 10 funds) from the loopback fake market server,
# every answer delayed 300 ms, within 2.5 x one answer of the same server.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QUORVELL_BUILD_DIR:-build}
bench=$build_dir/bin/quorvell-bench-invest-sources
[ -x "$bench" ] || { echo "invest-sources: $bench is not built" >&2; exit 1; }
"$bench"

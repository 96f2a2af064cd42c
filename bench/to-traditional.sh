#!/usr/bin/env bash
# toTraditional vs opencc-js (Simplified to Traditional): the same 1 MB text, in one run.
set -euo pipefail
cd "$(dirname "$0")/../web"
npx --no-install vite-node bench/to-traditional.bench.ts

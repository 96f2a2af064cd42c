#!/usr/bin/env bash
# First screen: gzip size of its script and stylesheet (script at most 250 KB), and the time from
# navigation to the connected frame in headless chromium against the engine of $QUORVELL_BUILD_DIR.
set -euo pipefail
cd "$(dirname "$0")/../web"
npx --no-install vite-node bench/first-screen.bench.ts

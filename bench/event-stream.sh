#!/usr/bin/env bash
# Chat stream reader vs eventsource-parser: the same 5 MB stream in random chunks, in one run.
set -euo pipefail
cd "$(dirname "$0")/../web"
npx --no-install vite-node bench/event-stream.bench.ts

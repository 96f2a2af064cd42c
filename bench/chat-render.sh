#!/usr/bin/env bash
# Chat render: the live bubble against plain text and react-markdown, per streamed piece, in one run.
set -euo pipefail
cd "$(dirname "$0")/../web"
npx --no-install vite-node bench/chat-render.bench.ts

#!/usr/bin/env bash
# Runs every benchmark script bench/*.sh against the release build in $1, one after another
# (they compare against peers measured in the same run, so they must not overlap).
set -uo pipefail
cd "$(dirname "$0")/.."
export QUORVELL_BUILD_DIR=$(cd "$1" && pwd)
status=0
for script in bench/*.sh; do
  [ -e "$script" ] || continue
  echo "== $script"
  bash "$script" || status=1
done
exit $status

#!/usr/bin/env bash
# Runs every suite against the build in $1, the tests labelled "threads" against the
# ThreadSanitizer build in $2 when given, and ends with one line totalling them all.
# Each suite writes JUnit XML into $QUORVELL_TEST_RESULTS; tools/test-summary.mjs adds them up.
set -uo pipefail
cd "$(dirname "$0")/.."
build_dir=$(cd "$1" && pwd)
export QUORVELL_BUILD_DIR=$build_dir
export QUORVELL_TEST_RESULTS=$build_dir/test-results
rm -rf "$QUORVELL_TEST_RESULTS"
mkdir -p "$QUORVELL_TEST_RESULTS"
# Libraries outside our code (GTK, fontconfig, Tesseract) keep caches alive until exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
echo "== C++ suites (CTest)"
ctest --test-dir "$build_dir" --output-on-failure --timeout 600 -j "$(nproc)" \
  --output-junit "$QUORVELL_TEST_RESULTS/ctest.xml" || status=1

if [ -n "${2:-}" ]; then
  echo "== multi-threaded cases under ThreadSanitizer (CTest label threads)"
  ctest --test-dir "$(cd "$2" && pwd)" -L threads --output-on-failure --timeout 900 -j "$(nproc)" \
    --output-junit "$QUORVELL_TEST_RESULTS/ctest-threads.xml" || status=1
fi

if [ -f web/package.json ]; then
  echo "== page suites"
  (cd web && npm run --silent test) || status=1
fi

node tools/test-summary.mjs "$QUORVELL_TEST_RESULTS" || status=1
exit $status

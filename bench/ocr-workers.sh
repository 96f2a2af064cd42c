#!/usr/bin/env bash
# quorvell-ocr "ocr" on an 8-page scanned A4 PDF, its pages recognised on several workers,
# against the command-line pipeline that does the same: pdftoppm at the same size (144 dpi),
# then the tesseract program on each page with the same languages and engine and
# OMP_THREAD_LIMIT=1 (its fastest setting here); and against its own run on one worker
# (QUORVELL_OCR_THREADS=1). Alternating order, best of the rounds. Prints the times, both ratios,
# the peak memory of each and the load average, which shows how much other work shared the
# machine (the ratios are what count).
set -euo pipefail
bin=${QUORVELL_BUILD_DIR:?set QUORVELL_BUILD_DIR to a release build}/bin
rounds=${OCR_WORKERS_BENCH_ROUNDS:-3}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin/quorvell-bench-document" "$work/scan.pdf" "$work/truth.txt" 8 scanned
cat >"$work/pipeline.sh" <<PIPELINE
set -e
rm -rf '$work/peer' && mkdir '$work/peer'
pdftoppm -r 144 '$work/scan.pdf' '$work/peer/page'
for page in '$work'/peer/page-*.ppm; do
  OMP_THREAD_LIMIT=1 tesseract "\$page" "\${page%.ppm}" -l chi_sim+chi_tra+eng --oem 1 \
    -c preserve_interword_spaces=1 2>/dev/null
done
PIPELINE

python3 "$here/lib/alternate_rounds.py" "$rounds" \
  workers "'$bin/quorvell-ocr' ocr '$work/scan.pdf' >'$work/workers.json'" \
  one "QUORVELL_OCR_THREADS=1 '$bin/quorvell-ocr' ocr '$work/scan.pdf' >'$work/one.json'" \
  pipeline "bash '$work/pipeline.sh'" >"$work/times.json"
cmp -s "$work/workers.json" "$work/one.json" || { echo "outputs differ"; exit 1; }

python3 - "$work" "$rounds" <<'PY'
import json, os, sys
work, rounds = sys.argv[1], sys.argv[2]
t = json.load(open(f"{work}/times.json"))
ours, one, peer = t["workers"], t["one"], t["pipeline"]
workers = min(len(os.sched_getaffinity(0)), 4)
print(f"ocr, 8 scanned A4 pages, {workers} workers on {os.cpu_count()} cores (best of {rounds} rounds,"
      f" alternating; load average {t['load'][0]} before, {t['load'][1]} after)")
print(f"  wall: quorvell-ocr {ours['wall']:.2f} s, on one worker {one['wall']:.2f} s,"
      f" pdftoppm + tesseract per page {peer['wall']:.2f} s")
print(f"  ratio to the pipeline {ours['wall'] / peer['wall']:.2f} (target <= 0.25);"
      f" speed-up over one worker {one['wall'] / ours['wall']:.2f} x (target >= 1.7)")
print(f"  processor time: quorvell-ocr {ours['cpu']:.2f} s, one worker {one['cpu']:.2f} s,"
      f" pipeline {peer['cpu']:.2f} s")
print(f"  peak memory: quorvell-ocr {ours['peak_kib'] / 1024:.0f} MiB, one worker"
      f" {one['peak_kib'] / 1024:.0f} MiB, tesseract {peer['peak_kib'] / 1024:.0f} MiB;"
      f" the outputs of both runs are identical")
PY

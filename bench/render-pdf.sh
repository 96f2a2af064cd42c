#!/usr/bin/env bash
# quorvell-ocr "render-pdf" against pdftoppm writing the same JPEG pages, in one run: 12 A4
# pages of mixed Chinese and English text, quality 80, 1.8 x 72 = 129.6 dpi (1072 x 1515 pixels;
# pdftoppm's -scale-to would enlarge A4). Prints both times and their ratio.
set -euo pipefail
bin=${QUORVELL_BUILD_DIR:?set QUORVELL_BUILD_DIR to a release build}/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin/quorvell-bench-document" "$work/doc.pdf" "$work/truth.txt" 12
mkdir -p "$work/peer"
hyperfine --style basic --warmup 1 --runs 5 --export-json "$work/times.json" \
  -n quorvell-ocr "'$bin/quorvell-ocr' render-pdf '$work/doc.pdf' '$work/ours' >/dev/null" \
  -n pdftoppm "pdftoppm -jpeg -jpegopt quality=80 -r 129.6 '$work/doc.pdf' '$work/peer/page'"

python3 - "$work" <<'PY'
import json, os, sys
work = sys.argv[1]
times = {r["command"]: r for r in json.load(open(f"{work}/times.json"))["results"]}
ours, peer = times["quorvell-ocr"], times["pdftoppm"]
count = len([f for f in os.listdir(f"{work}/ours") if f.endswith(".jpg")])
print(f"render-pdf, {count} A4 pages (median of 5 runs)")
print(f"  quorvell-ocr {ours['median']:.3f} s, pdftoppm {peer['median']:.3f} s,"
      f" ratio {ours['median'] / peer['median']:.2f} (target <= 1.0)")
print(f"  user+system: quorvell-ocr {ours['user'] + ours['system']:.3f} s,"
      f" pdftoppm {peer['user'] + peer['system']:.3f} s,"
      f" ratio {(ours['user'] + ours['system']) / (peer['user'] + peer['system']):.2f}")
PY

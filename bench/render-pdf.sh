#!/usr/bin/env bash
# quorvell-ocr "render-pdf" against pdftoppm writing the same JPEG pages, in one run: 12 A4
# pages of mixed Chinese and English text, quality 80, 1.8 x 72 = 129.6 dpi (1072 x 1515 pixels;
# pdftoppm's -scale-to would enlarge A4). Alternating order, best of the rounds; prints both
# times, their ratio and the load average, which shows how much other work shared the machine.
set -euo pipefail
bin=${QUORVELL_BUILD_DIR:?set QUORVELL_BUILD_DIR to a release build}/bin
rounds=${RENDER_BENCH_ROUNDS:-9}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin/quorvell-bench-document" "$work/doc.pdf" "$work/truth.txt" 12
mkdir -p "$work/peer"
python3 "$here/lib/alternate_rounds.py" "$rounds" \
  quorvell-ocr "'$bin/quorvell-ocr' render-pdf '$work/doc.pdf' '$work/ours' >/dev/null" \
  pdftoppm "pdftoppm -jpeg -jpegopt quality=80 -r 129.6 '$work/doc.pdf' '$work/peer/page'" \
  >"$work/times.json"

python3 - "$work" "$rounds" <<'PY'
import json, os, sys
work, rounds = sys.argv[1], sys.argv[2]
t = json.load(open(f"{work}/times.json"))
ours, peer = t["quorvell-ocr"], t["pdftoppm"]
count = len([f for f in os.listdir(f"{work}/ours") if f.endswith(".jpg")])
print(f"render-pdf, {count} A4 pages (best of {rounds} rounds, alternating; load average"
      f" {t['load'][0]} before, {t['load'][1]} after)")
print(f"  quorvell-ocr {ours['wall']:.3f} s, pdftoppm {peer['wall']:.3f} s,"
      f" ratio {ours['wall'] / peer['wall']:.2f} (target <= 0.7)")
print(f"  user+system: quorvell-ocr {ours['cpu']:.3f} s, pdftoppm {peer['cpu']:.3f} s,"
      f" ratio {ours['cpu'] / peer['cpu']:.2f}")
PY

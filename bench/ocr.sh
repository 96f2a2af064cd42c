#!/usr/bin/env bash
# quorvell-ocr "ocr" against the tesseract program, in one run, on the same mixed Chinese and
# English A4 pages: the peer reads them rasterised beforehand by pdftoppm at the same size
# (144 dpi, 1191 x 1684), with the same languages and engine, and OMP_THREAD_LIMIT=1 (its fastest
# setting here); our time includes rasterising. Prints wall and processor time per page, the
# character error rate of both against the known text, and our peak memory at 5 and at 20 pages,
# each with its ratio.
# The peer's error rate is also shown on pages drawn by Poppler through Cairo (pdftocairo), the
# rasteriser quorvell-ocr uses, to separate the rasteriser's share from the recogniser's.
set -euo pipefail
bin=${QUORVELL_BUILD_DIR:?set QUORVELL_BUILD_DIR to a release build}/bin
pages=${OCR_BENCH_PAGES:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin/quorvell-bench-document" "$work/doc.pdf" "$work/truth.txt" 20
pdftoppm -r 144 -l "$pages" -png "$work/doc.pdf" "$work/page"
ls "$work"/page-*.png >"$work/list.txt"

hyperfine --style basic --runs 3 --export-json "$work/times.json" \
  -n quorvell-ocr "'$bin/quorvell-ocr' ocr '$work/doc.pdf' --max-pages $pages >'$work/ours.json'" \
  -n tesseract "OMP_THREAD_LIMIT=1 tesseract '$work/list.txt' '$work/peer' -l chi_sim+chi_tra+eng --oem 1 -c preserve_interword_spaces=1 2>/dev/null"

pdftocairo -r 144 -l "$pages" -png "$work/doc.pdf" "$work/cairo"
ls "$work"/cairo-*.png >"$work/cairo-list.txt"
OMP_THREAD_LIMIT=1 tesseract "$work/cairo-list.txt" "$work/peer-cairo" -l chi_sim+chi_tra+eng \
  --oem 1 -c preserve_interword_spaces=1 2>/dev/null

peak_kib() { /usr/bin/time -f %M "$bin/quorvell-ocr" ocr "$work/doc.pdf" --max-pages "$1" 2>&1 >/dev/null | tail -1; }
mem5=$(peak_kib 5)
mem20=$(peak_kib 20)

python3 - "$work" "$pages" "$mem5" "$mem20" <<'PY'
import json, sys

work, pages, mem5, mem20 = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])

def lines(text):
    return [" ".join(line.split()) for line in text.splitlines() if line.strip()]

def distance(a, b):
    row = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        prev, row[0] = row[0], i
        for j, cb in enumerate(b, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (ca != cb))
    return row[-1]

def cer(read_pages, truth_pages):
    errors = total = 0
    for read, truth in zip(read_pages, truth_pages):
        want, got = "\n".join(lines(truth)), "\n".join(lines(read))
        errors += distance(got, want)
        total += len(want)
    return errors / total

truth = open(f"{work}/truth.txt", encoding="utf-8").read().split("\f")[:pages]
ours = json.load(open(f"{work}/ours.json", encoding="utf-8"))["pages"]
peer = open(f"{work}/peer.txt", encoding="utf-8").read().split("\f")[:pages]
results = json.load(open(f"{work}/times.json"))["results"]
times = {r["command"]: min(r["times"]) / pages for r in results}
cpu = {r["command"]: (r["user"] + r["system"]) / pages for r in results}
peer_cairo = open(f"{work}/peer-cairo.txt", encoding="utf-8").read().split("\f")[:pages]
ours_cer, peer_cer = cer(ours, truth), cer(peer, truth)

print(f"ocr, {pages} A4 pages (best of 3 runs)")
print(f"  time per page: quorvell-ocr {times['quorvell-ocr']:.3f} s, tesseract {times['tesseract']:.3f} s,"
      f" ratio {times['quorvell-ocr'] / times['tesseract']:.2f} (target <= 1.05)")
print(f"  processor time per page (mean): quorvell-ocr {cpu['quorvell-ocr']:.3f} s, tesseract"
      f" {cpu['tesseract']:.3f} s, ratio {cpu['quorvell-ocr'] / cpu['tesseract']:.2f}")
print(f"  character error rate: quorvell-ocr {ours_cer:.4f}, tesseract {peer_cer:.4f}"
      f" (target: ours <= peer's); tesseract on Cairo-drawn pages {cer(peer_cairo, truth):.4f}")
print(f"  peak memory: 5 pages {mem5 / 1024:.1f} MiB, 20 pages {mem20 / 1024:.1f} MiB,"
      f" ratio {mem20 / mem5:.3f} (target within 10 %)")
PY

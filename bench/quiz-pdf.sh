#!/usr/bin/env bash
# quorvell-ocr "render-quiz-pdf" on a 60-question teacher sheet with figures (SVG diagrams and
# PNG photos), against Poppler rasterising the sheet it produced (pdftoppm -r 72), in one run.
# Prints both times, their ratio (target: at most 1.0), pages per second and our peak memory.
set -euo pipefail
bin=${QUORVELL_BUILD_DIR:?set QUORVELL_BUILD_DIR to a release build}/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import json, struct, sys, zlib

work = sys.argv[1]

def png(path, width, height):
    # A checkerboard with a gradient, so that it compresses like a photo rather than a flat fill.
    rows = b"".join(b"\x00" + bytes(v for x in range(width)
                                     for v in ((x // 16 + y // 16) % 2 * 160 + 40, 90, (x + y) % 200))
                    for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                  + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))

png(f"{work}/photo.png", 640, 360)
diagram = ('<svg xmlns="http://www.w3.org/2000/svg" width="300" height="200">'
           '<rect x="20" y="20" width="260" height="160" fill="none" stroke="black" stroke-width="2"/>'
           '<line x1="20" y1="180" x2="280" y2="20" stroke="#2050c0" stroke-width="2"/>'
           '<circle cx="150" cy="100" r="40" fill="#f0c040"/><text x="30" y="50" font-size="18">A</text></svg>')
questions = []
for i in range(1, 61):
    question = {
        "index": i, "type": ["单选题", "填空题", ""][i % 3],
        "stem": f"如图，长方形 ABCD 的长是 {i + 5} 厘米，宽是 {i % 7 + 3} 厘米。\n"
                "对角线把它分成两个三角形，求每个三角形的面积，并说明理由。",
        "options": [f"A. {i} 平方厘米", f"B. {2 * i} 平方厘米", f"C. {3 * i} 平方厘米",
                    f"D. {4 * i} 平方厘米"] if i % 3 == 1 else [],
        "answer": f"{(i + 5) * (i % 7 + 3) / 2} 平方厘米",
        "explanation": "长方形的面积等于长乘宽，对角线把长方形平均分成两个完全一样的三角形，"
                       "所以每个三角形的面积是长方形面积的一半。" * 2,
        "source_ref": f"2024 年期中试卷 第 {i} 题",
        "knowledge_point": "三角形的面积",
    }
    if i % 4 == 0:
        question["diagram_svg"] = diagram
    elif i % 4 == 2:
        question["image_path"] = f"{work}/photo.png"
    questions.append(question)
json.dump({"title": "五年级数学 期中复习卷", "subtitle": "教师版 · 含参考答案与解析",
           "include_answers": True, "questions": questions},
          open(f"{work}/quiz.json", "w"), ensure_ascii=False)
PY

"$bin/quorvell-ocr" render-quiz-pdf "$work/quiz.json" "$work/sheet.pdf" >"$work/result.json"
pages=$(python3 -c 'import json,sys; r=json.load(open(sys.argv[1])); assert r["ok"], r; print(r["page_count"])' "$work/result.json")

hyperfine --style basic --warmup 1 --runs 10 --export-json "$work/times.json" \
  -n render-quiz-pdf "'$bin/quorvell-ocr' render-quiz-pdf '$work/quiz.json' '$work/run.pdf' >/dev/null" \
  -n 'pdftoppm -r 72' "pdftoppm -r 72 -png '$work/sheet.pdf' '$work/view'"

peak_kib=$(/usr/bin/time -f %M "$bin/quorvell-ocr" render-quiz-pdf "$work/quiz.json" "$work/mem.pdf" 2>&1 >/dev/null | tail -1)

python3 - "$work/times.json" "$pages" "$peak_kib" <<'PY'
import json, sys
results = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
pages, peak_kib = int(sys.argv[2]), int(sys.argv[3])
ours, peer = results["render-quiz-pdf"], results["pdftoppm -r 72"]
print(f"quiz sheet: 60 questions with figures, teacher sheet, {pages} pages")
print(f"render-quiz-pdf {ours * 1000:.0f} ms, pdftoppm -r 72 {peer * 1000:.0f} ms, "
      f"ratio {ours / peer:.2f} (target at most 1.0)")
print(f"pages per second {pages / ours:.1f}, peak memory {peak_kib / 1024:.1f} MiB")
PY

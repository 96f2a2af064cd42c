#!/usr/bin/env bash
# The notes index on a vault of 10,000 generated notes (about 40 MB, Chinese and English):
# - indexing the new vault (set in the settings, indexed in the background; timed until the
#   health answer counts every note) against the sqlite3 shell loading the same files into an
#   identical FTS5 trigram table: at most 1.5x;
# - the search route's p50 for a four-character term against `rg -F -l` over the same folder:
#   at most 0.25x; for a two-character term: at most 1.0x;
# - an edit made outside the engine found by the search: p95 within 1 s.
# A warm reindex (every file read and hashed again, nothing changed) is reported as well.
set -euo pipefail
cd "$(dirname "$0")/.."
notes=${BENCH_NOTES:-10000}
source bench/lib/engine.sh
for tool in rg sqlite3; do
  command -v "$tool" >/dev/null || { echo "$bench_name: $tool is not installed" >&2; exit 1; }
done

vault=$work/vault
python3 - "$vault/Bench" "$notes" <<'PY'
import os, random, sys
root, count = sys.argv[1], int(sys.argv[2])
rng = random.Random(7)
han = [chr(c) for c in range(0x4E00, 0x4E00 + 3000)]
words = ("garden river planning quarterly budget review notes meeting research model "
         "engine window market travel recipe kitchen reading summary project").split()
# Rare terms: each in about one note in a hundred.
rare = {"four": "量子纠缠", "two": "麒麟", "word": "zymurgy"}
for i in range(count):
    folder = os.path.join(root, f"area-{i % 20:02d}", f"topic-{i % 7}")
    os.makedirs(folder, exist_ok=True)
    lines = ["---", f"title: Note {i}", "type: note", "tags:", f"  - t{i % 13}", "---", ""]
    chinese = i % 2 == 0
    size = 0
    while size < 3800:
        if chinese:
            line = "".join(rng.choice(han) for _ in range(60)) + "。"
        else:
            line = " ".join(rng.choice(words) for _ in range(24)) + "."
        lines.append(line)
        size += len(line.encode())
    if i % 100 == 37:
        lines.append(f"{rare['four']} {rare['two']} {rare['word']}")
    with open(os.path.join(folder, f"note-{i}.md"), "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
PY
megabytes=$(du -sm "$vault/Bench" | cut -f1)

# The peer: the sqlite3 shell loading the same files into an identical table.
peer_seconds=$(python3 - "$vault/Bench" "$work/peer.db" <<'PY'
import subprocess, sys, time
folder, db = sys.argv[1], sys.argv[2]
sql = f"""PRAGMA journal_mode=WAL;
CREATE VIRTUAL TABLE search_index USING fts5(
  collection UNINDEXED, record_id UNINDEXED, title, body, tokenize = 'trigram');
BEGIN;
INSERT INTO search_index SELECT 'obsidian_docs', name, name, CAST(data AS TEXT)
  FROM fsdir('{folder}') WHERE name LIKE '%.md';
COMMIT;"""
start = time.monotonic()
subprocess.run(["sqlite3", db], input=sql, text=True, check=True, stdout=subprocess.DEVNULL)
print(f"{time.monotonic() - start:.3f}")
PY
)

start_engine
python3 - "$engine" "$token" "$vault" "$notes" "$peer_seconds" "$megabytes" <<'PY'
import json, os, random, statistics, subprocess, sys, time, urllib.parse, urllib.request
engine, token, vault, notes, peer, megabytes = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), float(sys.argv[5]), sys.argv[6]

def call(method, path, body=None):
    request = urllib.request.Request(engine + path, method=method,
                                     data=None if body is None else json.dumps(body).encode(),
                                     headers={"Authorization": "Bearer " + token,
                                              "Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=600) as answer:
        return json.loads(answer.read() or b"{}")

def search(term):
    return call("GET", "/api/v1/search?scope=all&q=" + urllib.parse.quote(term))["obsidian_docs"]

start = time.monotonic()
call("PUT", "/api/v1/settings", {"obsidian_vault_path": vault, "obsidian_managed_prefix": "Bench"})
while call("GET", "/api/v1/health")["obsidian_doc_count"] < notes:
    time.sleep(0.02)
indexed = time.monotonic() - start
start = time.monotonic()
warm = call("POST", "/api/v1/obsidian/reindex")
warm_seconds = time.monotonic() - start
assert warm["indexed"] == notes, warm

def median_seconds(run, rounds):
    times = []
    for _ in range(rounds):
        begin = time.monotonic()
        run()
        times.append(time.monotonic() - begin)
    return statistics.median(times)

managed = os.path.join(vault, "Bench")
results = {}
for name, term in (("four-character", "量子纠缠"), ("two-character", "麒麟")):
    found = search(term)
    assert found, f"no note found by {term}"
    ours = median_seconds(lambda: search(term), 31)
    theirs = median_seconds(lambda: subprocess.run(["rg", "-F", "-l", term, managed], check=True,
                                                  stdout=subprocess.DEVNULL), 11)
    results[name] = (ours, theirs)

# Outside edits: a new word appended to a random note, searched until found.
rng = random.Random(11)
files = [os.path.join(d, f) for d, _, fs in os.walk(managed) for f in fs]
delays = []
for round_number in range(20):
    word = "edit" + "".join(rng.choice("bcdfghjklmnpqrstvwxz") for _ in range(10))
    with open(rng.choice(files), "a", encoding="utf-8") as note:
        note.write(word + "\n")
    begin = time.monotonic()
    while not search(word):
        if time.monotonic() - begin > 10:
            break
        time.sleep(0.01)
    delays.append(time.monotonic() - begin)
delays.sort()
p95 = delays[int(len(delays) * 0.95) - 1]

ok = True
ratio = indexed / peer
ok &= ratio <= 1.5
print(f"notes-vault: {notes} notes, {megabytes} MB; indexed in {indexed:.2f} s, sqlite3 shell {peer:.2f} s, "
      f"ratio {ratio:.2f} (target <= 1.5); warm reindex {warm_seconds:.2f} s")
for name, limit in (("four-character", 0.25), ("two-character", 1.0)):
    ours, theirs = results[name]
    ok &= ours / theirs <= limit
    print(f"notes-vault: search p50 for a {name} term {ours * 1000:.1f} ms, rg -F -l {theirs * 1000:.1f} ms, "
          f"ratio {ours / theirs:.2f} (target <= {limit})")
ok &= p95 <= 1.0
print(f"notes-vault: outside edit searchable after p95 {p95 * 1000:.0f} ms (target <= 1000), "
      f"slowest {delays[-1] * 1000:.0f} ms")
sys.exit(0 if ok else 1)
PY

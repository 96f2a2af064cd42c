// Totals the JUnit XML files in a directory and prints "N passed, N failed[, N skipped]".
// Exits non-zero when any test failed or no result file was found.
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

const dir = process.argv[2];
const files = readdirSync(dir).filter((name) => name.endsWith('.xml'));
let passed = 0;
let failed = 0;
let skipped = 0;
const failures = [];

for (const file of files) {
  const xml = readFileSync(join(dir, file), 'utf8');
  const cases = xml.matchAll(/<testcase\b([^>]*?)(\/>|>([\s\S]*?)<\/testcase>)/g);
  for (const [, attributes, , body = ''] of cases) {
    if (/<(failure|error)\b/.test(body)) {
      failed += 1;
      failures.push(`${file}: ${/name="([^"]*)"/.exec(attributes)?.[1] ?? '?'}`);
    } else if (/<skipped\b/.test(body) || /status="(notrun|disabled)"/.test(attributes)) {
      skipped += 1;
    } else {
      passed += 1;
    }
  }
}

for (const line of failures) console.log(`FAILED ${line}`);
console.log(`${passed} passed, ${failed} failed${skipped ? `, ${skipped} skipped` : ''}`);
process.exit(failed > 0 || files.length === 0 ? 1 : 0);

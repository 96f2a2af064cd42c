// What drawing a streamed reply costs: the real live bubble fed a generated 20,000-token Markdown
// reply (Chinese and English, lists, tables, code) in pieces of 1 to 3 tokens, each followed by a
// forced layout, in headless chromium. Main-thread time per piece over the last 1,000 pieces,
// against a plain-text baseline (one pre-wrap element) and react-markdown re-rendering the whole
// text, in the same run; also its own cost at pieces 1,001 to 2,000, and with 200 stored messages.
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { createServer } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import { build } from 'vite';
import { launchChromium } from '../e2e/support/browser';
import { median, seededRandom } from './bench-tools';

const TOKENS = 20_000;
const WINDOW = 1000;
// react-markdown parses the whole reply for every piece: a tenth of the window keeps the run short.
const PEER_WINDOW = 100;

/** The reply as tokens: words, a character or two of Chinese, and Markdown marks. */
function replyTokens(): string[] {
  const random = seededRandom(11);
  const pick = <T>(list: readonly T[]) => list[Math.floor(random() * list.length)]!;
  const english = ['the ', 'plan ', 'keeps ', 'risk ', 'low ', 'while ', 'growth ', 'compounds ', 'steadily ', 'and ', 'cash ', 'flow '];
  const chinese = ['季度', '报税', '的', '建议', '现金流', '风险', '增长', '稳定', '计划', '复盘'];
  const tokens: string[] = [];
  const sentence = (zh: boolean) => {
    const length = 8 + Math.floor(random() * 12);
    for (let i = 0; i < length; i++) tokens.push(zh ? pick(chinese) : pick(english));
    tokens.push(zh ? '。' : '. ');
  };
  let section = 0;
  while (tokens.length < TOKENS) {
    section++;
    tokens.push('## ', `Section ${section}`, '\n\n');
    sentence(false);
    sentence(true);
    tokens.push('**', 'key ', 'point', '** ', 'and ', '`code`', ' inline.\n\n');
    for (let item = 0; item < 3; item++) {
      tokens.push('- ');
      sentence(item % 2 === 0);
      tokens.push('\n');
    }
    tokens.push('\n| ', 'item ', '| ', '数量 ', '| ', 'note ', '|\n', '|---|---|---|\n');
    for (let row = 0; row < 3; row++) tokens.push('| ', `row ${row} `, '| ', `${row * 7} `, '| ', pick(chinese), ' |\n');
    tokens.push('\n```ts\n', 'const ', 'total ', '= ', 'items', '.reduce', '((a, b) => a + b, 0);\n', 'console.log(total);\n', '```\n\n');
  }
  return tokens.slice(0, TOKENS);
}

/** The tokens grouped into pieces of one to three, as providers send them. */
function pieces(tokens: string[]): string[] {
  const random = seededRandom(5);
  const out: string[] = [];
  for (let i = 0; i < tokens.length; ) {
    const size = 1 + Math.floor(random() * 3);
    out.push(tokens.slice(i, i + size).join(''));
    i += size;
  }
  return out;
}

const p95 = (times: number[]) => [...times].sort((a, b) => a - b)[Math.floor(times.length * 0.95)]!;

// A page isolated from other origins reads the clock to 5 µs instead of 100 µs, finer than a piece's cost.
const ISOLATED = { 'cross-origin-opener-policy': 'same-origin', 'cross-origin-embedder-policy': 'require-corp' };

async function servePage(dir: string) {
  const types: Record<string, string> = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
  const server = createServer((request, response) => {
    const path = new URL(request.url ?? '/', 'http://x').pathname.replace(/^\/$/, '/index.html');
    readFile(join(dir, path.replace(/\.\.+/g, ''))).then(
      (body) => {
        response.writeHead(200, { 'content-type': types[extname(path)] ?? 'application/octet-stream', ...ISOLATED });
        response.end(body);
      },
      () => {
        response.writeHead(404);
        response.end();
      },
    );
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  return { url: `http://127.0.0.1:${(server.address() as AddressInfo).port}`, close: () => server.close() };
}

// vite-node runs this script in development mode, which would build React's development copy:
// the page is measured as it ships.
process.env.NODE_ENV = 'production';
const outDir = await mkdtemp(join(tmpdir(), 'chat-render-bench-'));
await build({ configFile: join(import.meta.dirname, 'chat-render/vite.config.ts'), build: { outDir, emptyOutDir: true } });
const server = await servePage(outDir);
const browser = await launchChromium();
try {
  const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
  await page.goto(server.url);
  await page.waitForFunction(() => 'runBench' in window);
  if (!(await page.evaluate(() => crossOriginIsolated))) throw new Error('the benchmark page is not isolated: its clock is too coarse');
  const all = pieces(replyTokens());
  const sample = all.slice(0, 200).join('');
  const measure = (mode: string, from: number, stored = 0, count = WINDOW) =>
    page.evaluate(
      ([mode, prefix, added, stored, sample]) =>
        (window as unknown as { runBench: (...args: unknown[]) => Promise<number[]> }).runBench(mode, prefix, added, stored, sample),
      [mode, all.slice(0, from).join(''), all.slice(from, from + count), stored, sample] as const,
    );
  const last = all.length - WINDOW;
  const results = {
    baseline: await measure('baseline', last),
    live: await measure('live', last),
    liveEarly: await measure('live', 1000),
    liveStored: await measure('live-stored', last, 200),
    reactMarkdown: await measure('react-markdown', last, 0, PEER_WINDOW),
  };
  const line = (name: string, times: number[]) =>
    console.log(`${name.padEnd(40)} median ${median(times).toFixed(3)} ms  p95 ${p95(times).toFixed(3)} ms`);
  console.log(`chat render: ${TOKENS} tokens in ${all.length} pieces, ${all.join('').length} characters`);
  line('plain text (pre-wrap), last 1,000', results.baseline);
  line('live bubble, last 1,000', results.live);
  line('live bubble, pieces 1,001-2,000', results.liveEarly);
  line('live bubble under 200 stored, last 1,000', results.liveStored);
  line('react-markdown, pieces from the last 1,000', results.reactMarkdown);
  const live = median(results.live);
  const checks: [string, number, string, boolean][] = [
    ['live / plain text', live / median(results.baseline), '<= 2', live <= 2 * median(results.baseline)],
    ['react-markdown / live', median(results.reactMarkdown) / live, '>= 3', median(results.reactMarkdown) >= 3 * live],
    ['live last / live 1,001-2,000', live / median(results.liveEarly), '<= 1.5', live <= 1.5 * median(results.liveEarly)],
    ['live with 200 stored / live', median(results.liveStored) / live, '<= 1.2', median(results.liveStored) <= 1.2 * live],
  ];
  for (const [name, ratio, target, met] of checks) {
    console.log(`${name.padEnd(40)} ${ratio.toFixed(2)} (target ${target}) ${met ? 'met' : 'MISSED'}`);
  }
  if (checks.some(([, , , met]) => !met)) process.exitCode = 1;
} finally {
  await browser.close();
  server.close();
  await rm(outDir, { recursive: true, force: true });
}

// What the first screen costs: the gzip size of the script and stylesheet the page loads, and the
// time from navigation to the connected frame in headless chromium against the local engine.
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchChromium } from '../e2e/support/browser';
import { startEngine } from '../e2e/support/engine';
import { DIST_DIR } from '../e2e/support/static-server';

const SCRIPT_BUDGET_KB = 250;
const RUNS = 7;

async function firstScreenAssets() {
  const html = await readFile(join(DIST_DIR, 'index.html'), 'utf8');
  const scripts = [...html.matchAll(/<script[^>]+src="(\/assets\/[^"]+\.js)"/g)].map((m) => m[1]!);
  const styles = [...html.matchAll(/<link[^>]+href="(\/assets\/[^"]+\.css)"/g)].map((m) => m[1]!);
  const gzipKb = async (paths: string[]) => {
    let bytes = 0;
    for (const path of paths) bytes += gzipSync(await readFile(join(DIST_DIR, path))).length;
    return bytes / 1024;
  };
  return { scripts, styles, scriptKb: await gzipKb(scripts), styleKb: await gzipKb(styles) };
}

async function timeToConnectedFrame(): Promise<number[]> {
  const engine = await startEngine();
  const browser = await launchChromium();
  try {
    const times: number[] = [];
    for (let run = 0; run < RUNS; run++) {
      const context = await browser.newContext({ viewport: { width: 1440, height: 900 } });
      await context.addInitScript((token) => {
        localStorage.setItem('quorvell_auth_token', token);
        localStorage.setItem('quorvell_locale', 'en-US');
        // Time, from navigation start, at which the live indicator first reads connected.
        new MutationObserver((_, observer) => {
          if (document.body?.innerText.includes('Live Sync')) {
            (window as unknown as { connectedAt: number }).connectedAt = performance.now();
            observer.disconnect();
          }
        }).observe(document, { subtree: true, childList: true, characterData: true });
      }, engine.token);
      const page = await context.newPage();
      await page.goto(engine.url);
      await page.getByText('Live Sync').waitFor();
      times.push(await page.evaluate(() => (window as unknown as { connectedAt: number }).connectedAt));
      await context.close();
    }
    return times.sort((a, b) => a - b);
  } finally {
    await browser.close();
    await engine.stop();
  }
}

const assets = await firstScreenAssets();
console.log(`first screen script (gzip): ${assets.scriptKb.toFixed(1)} KB in ${assets.scripts.join(', ')}`);
console.log(`first screen stylesheet (gzip): ${assets.styleKb.toFixed(1)} KB in ${assets.styles.join(', ')}`);
console.log(`script budget: ${SCRIPT_BUDGET_KB} KB, used ${((assets.scriptKb / SCRIPT_BUDGET_KB) * 100).toFixed(0)}%`);
const times = await timeToConnectedFrame();
const median = times[Math.floor(times.length / 2)]!;
console.log(
  `navigation to connected frame: median ${median.toFixed(0)} ms over ${RUNS} runs (min ${times[0]!.toFixed(0)}, max ${times.at(-1)!.toFixed(0)})`,
);
if (assets.scriptKb > SCRIPT_BUDGET_KB) {
  console.error(`the first screen loads more than ${SCRIPT_BUDGET_KB} KB of gzip script`);
  process.exit(1);
}

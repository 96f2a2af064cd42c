// Draws the four corner images of the sci-fi and cozy themes into public/themes as 510 x 680
// JPEG files: SVG from the scene modules, rasterised by rsvg-convert, encoded by cjpeg.
// Run from web/: node scripts/theme-art/draw.mjs (needs librsvg2-bin, netpbm, libjpeg-turbo-progs).
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { cozyArt } from './cozy.mjs';
import { scifiArt } from './scifi.mjs';

const OUTPUT = join(import.meta.dirname, '../../public/themes');
const PICTURES = { scifi: scifiArt, cozy: cozyArt };
mkdirSync(OUTPUT, { recursive: true });
const work = mkdtempSync(join(tmpdir(), 'quorvell-theme-art-'));

try {
  for (const [theme, draw] of Object.entries(PICTURES)) {
    for (const side of ['left', 'right']) {
      const svg = join(work, `${theme}-${side}.svg`);
      const png = join(work, `${theme}-${side}.png`);
      writeFileSync(svg, draw(side));
      execFileSync('rsvg-convert', ['--background-color=white', '-w', '510', '-h', '680', '-o', png, svg]);
      const ppm = execFileSync('pngtopnm', [png], { maxBuffer: 16 << 20 });
      const jpeg = execFileSync('cjpeg', ['-quality', '84', '-optimize', '-progressive'], { input: ppm, maxBuffer: 16 << 20 });
      writeFileSync(join(OUTPUT, `${theme}-${side}.jpg`), jpeg);
      console.log(`${theme}-${side}.jpg: ${jpeg.length} bytes`);
    }
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}

// The committed corner images are what the page loads: each must be a baseline or progressive
// JPEG of 510 x 680 pixels.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

const THEMES_DIR = join(import.meta.dirname, '../../public/themes');

/** Width and height from the first start-of-frame segment, or null when the file is no JPEG. */
function jpegSize(bytes: Buffer): { width: number; height: number } | null {
  if (bytes[0] !== 0xff || bytes[1] !== 0xd8) return null;
  for (let at = 2; at + 9 < bytes.length; ) {
    if (bytes[at] !== 0xff) return null;
    const marker = bytes[at + 1]!;
    const length = bytes.readUInt16BE(at + 2);
    const isFrame = marker >= 0xc0 && marker <= 0xcf && ![0xc4, 0xc8, 0xcc].includes(marker);
    if (isFrame) return { height: bytes.readUInt16BE(at + 5), width: bytes.readUInt16BE(at + 7) };
    at += 2 + length;
  }
  return null;
}

describe('theme corner images', () => {
  it.each(['scifi-left', 'scifi-right', 'cozy-left', 'cozy-right'])('%s.jpg is a 510 x 680 JPEG', (name) => {
    expect(jpegSize(readFileSync(join(THEMES_DIR, `${name}.jpg`)))).toEqual({ width: 510, height: 680 });
  });

  it('rejects a file that is not a JPEG', () => {
    expect(jpegSize(readFileSync(join(THEMES_DIR, '../icon.svg')))).toBeNull();
  });
});

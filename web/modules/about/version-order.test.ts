import { describe, expect, it } from 'vitest';
import { compareVersions, isUpdateAvailable } from './version-order';

describe('compareVersions', () => {
  it.each([
    ['0.1.1', '0.1.0', 1],
    ['v0.1.1', '0.1.0', 1],
    ['V1.0.0', 'v0.9.9', 1],
    ['0.1', '0.1.0', 0],
    ['0.1.0-beta', '0.1.0', 0],
    ['0.1.1-beta', '0.1.0', 0],
    ['0.10.0', '0.9.0', 1],
    ['1.2.3.1', '1.2.3', 1],
    ['', '0.0.0', 0],
    ['garbage', '0.1.0', -1],
  ])('%s against %s', (a, b, sign) => {
    expect(Math.sign(compareVersions(a, b))).toBe(sign);
    expect(Math.sign(compareVersions(b, a))).toBe(-sign || 0);
  });

  it('offers an update only for a newer latest version', () => {
    expect(isUpdateAvailable('v0.1.1', '0.1.0')).toBe(true);
    expect(isUpdateAvailable('0.1', '0.1.0')).toBe(false);
    expect(isUpdateAvailable('0.1.0', '0.2.0')).toBe(false);
  });
});

import { afterAll, beforeAll } from 'vitest';

/**
 * Runs the calling test file with the browser's zone set to `zone` (Node reads TZ again on each
 * change), so local times in its expectations are fixed whatever the machine's zone.
 */
export function inLocalZone(zone: string) {
  const original = process.env.TZ;
  beforeAll(() => {
    process.env.TZ = zone;
  });
  afterAll(() => {
    process.env.TZ = original;
  });
}

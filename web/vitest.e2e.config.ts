// Browser end-to-end tests: e2e/*.test.ts, run in node, each driving Debian's chromium through
// playwright-core against the built page (web/dist). Files run one after another: the machine
// is small and every file starts its own browser.
import { defineConfig } from 'vitest/config';
import { reportersFor } from './vitest.shared';

export default defineConfig({
  test: {
    environment: 'node',
    include: ['e2e/**/*.test.ts'],
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
    ...reportersFor('e2e'),
  },
});

// Unit and component tests: `*.test.ts(x)` beside the code in core/ and modules/, run in jsdom.
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vitest/config';
import { reportersFor } from './vitest.shared';

export default defineConfig({
  plugins: [react()],
  test: {
    environment: 'jsdom',
    include: ['core/**/*.test.{ts,tsx}', 'modules/**/*.test.{ts,tsx}', 'scripts/**/*.test.ts'],
    setupFiles: ['./vitest.setup.ts'],
    // Component tests type and click through whole forms; on a busy two-core machine a few take
    // longer than the default five seconds without anything being wrong.
    testTimeout: 20_000,
    ...reportersFor('unit'),
  },
});

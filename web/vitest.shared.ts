// Reporter settings shared by both suites: JUnit XML goes to $QUORVELL_TEST_RESULTS when it is set,
// which is how the project's test runner totals every suite in one line.
import { join } from 'node:path';

export function reportersFor(suite: string) {
  const dir = process.env.QUORVELL_TEST_RESULTS;
  if (!dir) return { reporters: ['default'] };
  return {
    reporters: ['default', 'junit'],
    outputFile: { junit: join(dir, `web-${suite}.xml`) },
  };
}

// Launches Debian's chromium through playwright-core. Browsers are never downloaded: the
// executable is the system one, overridable with QUORVELL_CHROMIUM for other machines.
import { chromium, type Browser } from 'playwright-core';

const CHROMIUM_FLAGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// Playwright runs headless and gives each launch a fresh temporary profile (--user-data-dir).
export function launchChromium(): Promise<Browser> {
  return chromium.launch({
    executablePath: process.env.QUORVELL_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_FLAGS,
  });
}

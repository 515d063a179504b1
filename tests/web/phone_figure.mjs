// The README's picture of the page on a phone: the built page in chromium's mobile emulation at
// 390x844 (two device pixels to a CSS pixel), Isoflurane chosen and given at 1 MAC by the touch
// keys alone, a few seconds into the run.
//   node tests/web/phone_figure.mjs SITE_DIR OUT.png      (tools/make-phone-figure.sh runs it)
import { launchBrowser, servePage, waitIdle } from './browser.mjs';

const [siteDir, out] = process.argv.slice(2);
if (!siteDir || !out) {
  console.error('usage: node tests/web/phone_figure.mjs SITE_DIR OUT.png');
  process.exit(2);
}
const { server, url } = await servePage(siteDir);
const browser = await launchBrowser();
try {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 },
    deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  await page.goto(url);
  await waitIdle(page);
  const tap = async (name) => {
    await page.locator('.pad button').filter({ hasText: new RegExp(`^\\s*${name}\\b`) }).tap();
    await page.waitForTimeout(150);
  };
  for (const key of ['Down', 'Enter', 'Up', 'Enter']) await tap(key);
  await tap('Up');
  // The calibration of the first Up drops the keys of its second.
  await page.waitForFunction(() => window.Module.vapora.clock >= '00:00:01', null, { timeout: 20000 });
  for (let i = 0; i < 9; ++i) await tap('Up');
  await page.waitForFunction(() => window.Module.vapora.clock >= '00:00:06', null, { timeout: 20000 });
  await page.screenshot({ path: out, type: 'png' });
} finally {
  await browser.close();
  server.close();
}

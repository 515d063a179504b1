// Figures of the page in Debian's headless chromium: the size of what is served, the time from
// navigation to the agent menu, and the CPU that chromium uses (all its processes, from the
// scheduler's counts in /proc, split into the page's thread, the rest of the renderer, the GPU
// process and the browser process, and the page's own main-thread task time) idle at the agent
// menu and running at sixty times, with the copies to the canvas and the waits a second; then
// the same for a blank page that only waits and copies as often, which is what chromium itself
// costs for that pattern; and the bytes of the page's "Save picture" download
// beside a plain PNG of the same RGB rows, unfiltered, deflated by zlib at level 6 (as
// bench/png_bench.cpp counts it), with the time from the click to the download.
// A figure, not a test: it prints a table and ends with status 0 once every state was measured;
// a running state whose CPU or clock comes out zero ends it with an error.
//
//   node bench/cpu_web.mjs [SITE_DIR]     (default build-web/site; tools/web.sh --build-only)
// Settings from the environment: SECONDS_EACH (default 20), LOADS (default 5), SETTLE_SECONDS
// (default 5), WARM_UP_SECONDS (default 30: the simulation's first seconds, not measured).
import { readFileSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { deflateSync, gzipSync } from 'node:zlib';

import {
  chromiumCpuSeconds, hostState, launchBrowser, press, servePage, waitIdle, waitState,
} from '../tests/web/browser.mjs';
import { decodePng } from '../tests/web/png.mjs';

const siteDir = resolve(process.argv[2] || 'build-web/site');
const secondsEach = Number(process.env.SECONDS_EACH || 20);
const loads = Number(process.env.LOADS || 5);
// Before each measurement: what the last step started (a download, the service worker's caching,
// the page's first frames of a state) has settled.
const settleMs = Number(process.env.SETTLE_SECONDS || 5) * 1000;
const warmUpMs = Number(process.env.WARM_UP_SECONDS || 30) * 1000;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

for (const file of ['vapora.wasm', 'vapora.js', 'vapora.html']) {
  const path = join(siteDir, file);
  const bytes = statSync(path).size;
  const gzipped = gzipSync(readFileSync(path), { level: 9 }).length;
  console.log(`${file.padEnd(12)} ${String(bytes).padStart(8)} bytes, ${String(gzipped).padStart(7)} gzipped`);
}

const { server, url } = await servePage(siteDir);
const browser = await launchBrowser();
try {
  // Navigation to the agent menu, over several fresh loads of the page.
  const times = [];
  for (let i = 0; i < loads; ++i) {
    const page = await browser.newPage({ viewport: { width: 1024, height: 800 } });
    await page.goto(url);
    await waitIdle(page);
    times.push((await hostState(page)).firstIdleMs);
    await page.close();
  }
  times.sort((a, b) => a - b);
  console.log(`navigation to the agent menu: median ${times[Math.floor(times.length / 2)].toFixed(0)} ms ` +
    `(${times.map((t) => t.toFixed(0)).join(', ')})`);

  const page = await browser.newPage({ viewport: { width: 1024, height: 800 } });
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  const taskSeconds = async () => {
    const { metrics } = await session.send('Performance.getMetrics');
    return metrics.find((m) => m.name === 'TaskDuration').value;
  };
  // ON is the page, or a blank page that keeps the same counts (below); only the page's own
  // task time is read.
  const measure = async (label, running = false, on = page) => {
    const cpu0 = chromiumCpuSeconds();
    const task0 = on === page ? await taskSeconds() : 0;
    const clock0 = (await hostState(on)).clock;
    const counts = () => on.evaluate(() => [window.Module.vapora.presents, window.Module.vapora.waits || 0]);
    const [copies0, waits0] = await counts();
    const start = Date.now();
    await sleep(secondsEach * 1000);
    const seconds = (Date.now() - start) / 1000;
    const cpu1 = chromiumCpuSeconds();
    const task = on === page ? (await taskSeconds()) - task0 : 0;
    const clock1 = (await hostState(on)).clock;
    const [copies1, waits1] = await counts();
    const copyRate = (copies1 - copies0) / seconds;
    const waitRate = (waits1 - waits0) / seconds;
    const toSeconds = (t) => t.split(':').reduce((sum, part) => sum * 60 + Number(part), 0);
    const rate = (toSeconds(clock1) - toSeconds(clock0)) / seconds;
    const share = (kind) => (100 * (cpu1[kind] - cpu0[kind]) / seconds).toFixed(2).padStart(5);
    // No CPU counted, or a running clock that stood still, is a measurement that failed.
    if (running && !(cpu1.all > cpu0.all && task > 0)) throw new Error(`${label}: no CPU time counted`);
    if (running && !(rate > 0)) throw new Error(`${label}: the simulated clock did not move`);
    console.log(`${label.padEnd(40)} ${seconds.toFixed(1).padStart(5)} s  chromium ${share('all')} %: ` +
      `page's thread ${share('rendererMain')}, rest of renderer ${share('renderer')}, gpu ${share('gpu')}, ` +
      `browser ${share('browser')};  page tasks ${(100 * task / seconds).toFixed(2).padStart(5)} %  ` +
      `clock ${rate.toFixed(1)} s/s  copies ${copyRate.toFixed(1)}/s  waits ${waitRate.toFixed(1)}/s`);
    return { copyRate, waitRate };
  };

  // What chromium itself costs for the same pattern: a page with nothing but a canvas of the
  // same size, a timer as often as the program waited and a small copy to the canvas as often
  // as it copied. Below this no page can go in this browser.
  const floor = async (label, pattern, size) => {
    const blank = await browser.newPage({ viewport: { width: 1024, height: 800 } });
    await blank.setContent('<body style="margin:0;background:#000"><canvas id="c"></canvas></body>');
    await blank.evaluate(([width, height, waitRate, copyRate]) => {
      const canvas = document.getElementById('c');
      canvas.width = width;
      canvas.height = height;
      const context = canvas.getContext('2d', { alpha: false });
      const image = new ImageData(width, height);
      // The counts the page keeps, so that measure reads both alike; its clock stands still.
      const counts = { presents: 0, waits: 0, clock: '00:00:00' };
      window.Module = { vapora: counts };
      let owed = 0;
      const tick = () => {
        ++counts.waits;
        owed += copyRate / waitRate;
        if (owed >= 1) {
          owed -= 1;
          ++counts.presents;
          context.putImageData(image, 0, 0, 100, 100, 64, 28);
        }
        setTimeout(tick, 1000 / waitRate);
      };
      tick();
    }, [size[0], size[1], pattern.waitRate, pattern.copyRate]);
    await sleep(settleMs);
    await measure(label, false, blank);
    await blank.close();
  };

  // The page's picture against zlib level 6 of the same pixels; a picture that cannot be read
  // is a measurement that failed.
  const savePicture = async (on, label) => {
    const start = Date.now();
    const [download] = await Promise.all([on.waitForEvent('download'), on.click('#save-picture')]);
    const bytes = readFileSync(await download.path());
    const ms = Date.now() - start;
    const picture = decodePng(bytes);
    const stride = picture.width * 3;
    const raw = Buffer.alloc((stride + 1) * picture.height);
    for (let y = 0, j = 0; y < picture.height; ++y)
      for (let x = 0, at = y * (stride + 1) + 1; x < picture.width; ++x, j += 4, at += 3)
        picture.rgba.copy(raw, at, j, j + 3);
    const level6 = deflateSync(raw, { level: 6 }).length + 8 + 25 + 12 + 12;
    const kind = picture.colourType === 3 ? `palette, ${picture.bitDepth} bits` : `colour type ${picture.colourType}`;
    console.log(`Save picture, ${label.padEnd(26)} ${String(bytes.length).padStart(6)} bytes (${kind}), ` +
      `zlib level 6 of the same RGB ${String(level6).padStart(6)}, ratio ${(bytes.length / level6).toFixed(2)}, ` +
      `click to download ${ms} ms`);
  };

  // Isoflurane at 0.5 MAC, running at sixty times, on the bar page.
  const startX60 = async (on) => {
    for (const key of ['down', 'enter', 'up', 'enter']) await press(on, key);
    for (let i = 0; i < 5; ++i) await on.keyboard.press('ArrowUp');
    await waitState(on, 'running');
    for (const key of ['t', 'down', 'down']) await press(on, key);
    await on.keyboard.press('Enter');
    await waitState(on, 'running');
  };

  await page.goto(url);
  await waitIdle(page);
  await page.click('#screen');
  await sleep(settleMs);
  await measure('idle at the agent menu');
  await startX60(page);
  // The first seconds of a running simulation cost chromium more on other threads and in the
  // browser process (the module's code that now runs is compiled again, optimised, and cached):
  // a warm-up that is not the running page's figure.
  await sleep(warmUpMs);
  const barPattern = await measure('running at X60, bar page', true);
  await page.keyboard.press('c');
  await page.waitForFunction(() => window.Module.vapora.visualPage === 1);
  await sleep(settleMs);
  const trendPattern = await measure('running at X60, trend page', true);
  await press(page, 'e');
  await sleep(settleMs);
  await measure('exit menu open over the trend page');
  const size = await page.evaluate(() => [document.getElementById('screen').width, document.getElementById('screen').height]);
  await page.close();
  await floor('a blank page, as the bar page waits, copies', barPattern, size);
  await floor('a blank page, as the trend page waits, copies', trendPattern, size);

  // The pictures last, on a page of their own: a download keeps the browser process busy for
  // a while after it, which the CPU figures above should not count.
  const pictures = await browser.newPage({ viewport: { width: 1024, height: 800 } });
  await pictures.goto(url);
  await waitIdle(pictures);
  await pictures.click('#screen');
  await savePicture(pictures, 'agent menu');
  await startX60(pictures);
  await sleep(3000);
  await savePicture(pictures, 'bar page at X60');
} finally {
  await browser.close();
  server.close();
}

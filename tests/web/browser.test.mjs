// The page in a real browser: Debian's chromium loads it from 127.0.0.1, the tests type on its
// canvas, and the screens that do not depend on elapsed time are compared pixel for pixel with
// the replay driver's pictures of the same keys. Run by tests/web/run.sh, which sets
//   VAPORA_SITE_DIR  the built page (vapora.html, vapora.js, vapora.wasm)
//   VAPORA_REPLAY    the native replay driver
//   VAPORA_DATA_DIR  the native build's data files (test.tst, vapora.txt)
//   VAPORA_WORK_DIR  where the replay's pictures, and the browser's on a mismatch, are written
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  compareScreens, hostState, launchBrowser, press, readScreen, replayShots, screenHeight,
  screenWidth, servePage, viewport as pictureViewport, waitIdle, waitState, watchProblems,
} from './browser.mjs';
import { decodePng, encodePng } from './png.mjs';

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (tests/web/run.sh sets it)`);
  return value;
};
const siteDir = env('VAPORA_SITE_DIR');
const workDir = env('VAPORA_WORK_DIR');

// Isoflurane chosen from the agent menu that start-up opens, "Selection completed", then the
// patient editor and the first two help pages, all before the simulation starts.
const stoppedSteps = [
  { shot: 'agent-menu' },
  { key: 'down' },
  { key: 'enter' },
  { key: 'up' },
  { key: 'enter', shot: 'bars-isoflurane' },
  { key: 'p', shot: 'patient-editor' },
  { key: 'esc', shot: 'bars-after-patient' },
  { key: 'h', shot: 'help-page-1' },
  { key: 'enter', shot: 'help-page-2' },
  { key: 'esc', shot: 'bars-after-help' },
];
// Keys whose default action the page must keep from the browser, pressed in the agent menu; F1
// asks for help from the menu, and Esc there brings the menu back.
const suppressedSteps = [
  { key: 'down' },
  { key: 'up' },
  { key: 'backspace' },
  { key: 'space' },
  { key: 'f1', shot: 'help-from-menu' },
  { key: 'esc', shot: 'agent-menu-again' },
];
const chooseIsoflurane = ['down', 'enter', 'up', 'enter'];
// With ?user-agent=sevoflurane: the agent parameters viewer opens on the user agent, as the
// replay's --user-agent sevoflurane shows it.
const userAgentSteps = [
  { key: 'up' },
  { key: 'up' },
  { key: 'enter', shot: 'sevoflurane-viewer' },
];

let browser;
let server;
let url;
let shots;

before(async () => {
  shots = {
    ...replayShots(env('VAPORA_REPLAY'), env('VAPORA_DATA_DIR'), join(workDir, 'stopped'),
      stoppedSteps),
    ...replayShots(env('VAPORA_REPLAY'), env('VAPORA_DATA_DIR'), join(workDir, 'suppressed'),
      suppressedSteps),
    ...replayShots(env('VAPORA_REPLAY'), env('VAPORA_DATA_DIR'), join(workDir, 'user-agent'),
      userAgentSteps, ['--user-agent', 'sevoflurane']),
  };
  ({ server, url } = await servePage(siteDir));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function openPage(address = url, viewport = pictureViewport) {
  const page = await browser.newPage({ viewport, acceptDownloads: true });
  watchProblems(page);
  await page.goto(address);
  return page;
}

// The canvas against the replay's picture of the same keys, pixel for pixel.
async function expectScreen(page, name) {
  const actual = await readScreen(page);
  const { count, first } = compareScreens(actual, shots[name]);
  if (count > 0) {
    mkdirSync(workDir, { recursive: true });
    writeFileSync(join(workDir, `browser-${name}.png`), encodePng(screenWidth, screenHeight, actual));
  }
  assert.equal(count, 0, `${name}: ${count} pixels differ from the replay's picture, the first ` +
    `at ${first && `${first.x},${first.y}`} (the browser's is ${join(workDir, `browser-${name}.png`)})`);
}

// The same, allowing the page a moment to draw what the program has already handed it (the
// lesson's band comes up beside the canvas as the screen is drawn).
async function expectScreenSoon(page, name) {
  for (let tries = 0; tries < 50; ++tries) {
    if (compareScreens(await readScreen(page), shots[name]).count === 0) return;
    await page.waitForTimeout(100);
  }
  await expectScreen(page, name);
}

async function runSteps(page, steps) {
  for (const step of steps) {
    if (step.key) await press(page, step.key);
    if (step.shot) await expectScreen(page, step.shot);
  }
}

describe('the page in chromium', () => {
  test('start-up shows the agent menu over the start-up pages, as the replay does', async (t) => {
    const page = await openPage();
    await waitIdle(page);
    await expectScreen(page, 'agent-menu');
    const state = await hostState(page);
    assert.equal(state.visualPage, 0);
    assert.equal(state.simulationRunning, 0);
    t.diagnostic(`navigation to the agent menu: ${state.firstIdleMs.toFixed(0)} ms`);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('Isoflurane, the patient editor and the help viewer draw what the replay draws', async () => {
    const page = await openPage();
    await waitIdle(page);
    await page.click('#screen');
    await runSteps(page, stoppedSteps);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('F1, the arrows, Backspace and space go to the program, not to the browser', async () => {
    const page = await openPage();
    await waitIdle(page);
    await page.click('#screen');
    await page.evaluate(() => {
      window.keysSeen = [];
      window.addEventListener('keydown', (e) => window.keysSeen.push([e.key, e.defaultPrevented]));
    });
    await runSteps(page, suppressedSteps);
    const seen = await page.evaluate(() => window.keysSeen);
    assert.deepEqual(seen, [['ArrowDown', true], ['ArrowUp', true], ['Backspace', true], [' ', true],
      ['F1', true], ['Escape', true]]);
    // A browser shortcut stays the browser's: Ctrl+L gives the program nothing.
    await page.keyboard.press('Control+KeyL');
    const [, prevented] = (await page.evaluate(() => window.keysSeen)).at(-1);
    assert.equal(prevented, false);
    assert.equal((await hostState(page)).state, 'idle');
    await page.close();
  });

  test('a run: the dose starts the clock, sixty times, the trend page and help on the way', async (t) => {
    const page = await openPage();
    await waitIdle(page);
    await page.click('#screen');
    for (const key of chooseIsoflurane) await press(page, key);
    // The first raise starts the simulation; the calibration takes about a second.
    for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowUp');
    await waitState(page, 'running');
    assert.equal((await hostState(page)).simulationRunning, 1);
    // The clock menu: the third line is sixty times on a fast machine, which this host is.
    await press(page, 't');
    await press(page, 'down');
    await press(page, 'down');
    await page.keyboard.press('Enter');
    await waitState(page, 'running');
    assert.equal((await hostState(page)).clockSpeed, 2);
    const startClock = (await hostState(page)).clock;
    const startMs = Date.now();
    await page.waitForFunction((c) => window.Module.vapora.clock > c && window.Module.vapora.clock >= '00:01:00',
      startClock, { timeout: 30000 });
    const { clock } = await hostState(page);
    const seconds = (t) => t.split(':').reduce((sum, part) => sum * 60 + Number(part), 0);
    t.diagnostic(`simulated clock at X60: ${startClock} to ${clock} in ` +
      `${((Date.now() - startMs) / 1000).toFixed(1)} s`);
    assert.ok(seconds(clock) > seconds(startClock));

    // The trend page, then help over it, then back to it.
    const bars = await readScreen(page);
    await page.keyboard.press('c');
    await page.waitForFunction(() => window.Module.vapora.visualPage === 1);
    assert.ok(compareScreens(await readScreen(page), bars).count > 0);
    await press(page, 'h');
    await expectScreen(page, 'help-page-1');
    await page.keyboard.press('Escape');
    await waitState(page, 'running');
    const state = await hostState(page);
    assert.equal(state.visualPage, 1);
    assert.equal(state.simulationRunning, 1);
    await page.keyboard.press('c');
    await page.waitForFunction(() => window.Module.vapora.visualPage === 0);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('Quit Program shows the ended screen; Start again starts afresh', async () => {
    const page = await openPage();
    await waitIdle(page);
    await page.click('#screen');
    for (const key of [...chooseIsoflurane, 'e', 'down']) await press(page, key);
    await page.keyboard.press('Enter');
    await waitState(page, 'ended');
    assert.ok(await page.isVisible('#ended'));
    assert.equal(await page.textContent('#ended-text'), 'vapora has ended.');
    assert.equal(await page.textContent('#ended-cause'), '');
    await Promise.all([page.waitForEvent('load'), page.click('#again')]);
    await waitIdle(page);
    assert.ok(!(await page.isVisible('#ended')));
    await expectScreen(page, 'agent-menu');
    await page.close();
  });

  test('Re-start loads the program afresh', async () => {
    const page = await openPage();
    await waitIdle(page);
    await page.click('#screen');
    for (const key of [...chooseIsoflurane, 'e', 'down', 'down']) await press(page, key);
    await Promise.all([page.waitForEvent('load'), page.keyboard.press('Enter')]);
    await waitIdle(page);
    await expectScreen(page, 'agent-menu');
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('?user-agent=sevoflurane and the lessons list\'s user agents define it, also after Re-start', async () => {
    const address = new URL(url);
    address.searchParams.set('user-agent', 'sevoflurane');
    const page = await openPage(address.toString());
    await waitIdle(page);
    await page.click('#screen');
    await runSteps(page, userAgentSteps);
    // Out of the viewer, Sevoflurane chosen, then Re-start: the address keeps the agent.
    for (const key of ['enter', 'up', 'up', 'enter', 'esc', 'e', 'down', 'down']) await press(page, key);
    await Promise.all([page.waitForEvent('load'), page.keyboard.press('Enter')]);
    await waitIdle(page);
    await page.click('#screen');
    await runSteps(page, userAgentSteps);
    // The list's desflurane, then None, which loads the page without it.
    await Promise.all([page.waitForEvent('load'),
      page.selectOption('#lessons', 'user-agent=desflurane')]);
    assert.equal(new URL(page.url()).searchParams.get('user-agent'), 'desflurane');
    await waitIdle(page);
    await Promise.all([page.waitForEvent('load'), page.selectOption('#lessons', 'user-agent=')]);
    await waitIdle(page);
    assert.equal(new URL(page.url()).searchParams.get('user-agent'), null);
    await expectScreen(page, 'agent-menu');
    // A word that is no preset ends the program with the cause on the page.
    const bad = new URL(url);
    bad.searchParams.set('user-agent', 'xenon');
    await page.goto(bad.toString());
    await waitState(page, 'ended');
    assert.match(await page.textContent('#ended-cause'), /sevoflurane or desflurane/);
    // Nor beside a lesson, whose steps are written for the program as it starts.
    const withLesson = new URL(url);
    withLesson.searchParams.set('user-agent', 'sevoflurane');
    withLesson.searchParams.set('lesson', '08-modern-agents');
    await page.goto(withLesson.toString());
    await waitState(page, 'ended');
    assert.match(await page.textContent('#ended-cause'), /does not go with a lesson/);
    await page.close();
  });

  test('Save run (CSV) and Ctrl+S download the run; before the first Up there is none', async () => {
    const page = await openPage();
    await waitIdle(page);
    await page.click('#screen');
    const downloads = [];
    page.on('download', (download) => downloads.push(download));
    await page.click('#save-run');
    assert.match(await page.textContent('#save-run'), /No run yet/);
    for (const key of chooseIsoflurane) await press(page, key);
    await page.keyboard.press('ArrowUp');
    await waitState(page, 'running');
    await page.waitForFunction(() => window.Module.vapora.clock >= '00:00:03', null, { timeout: 20000 });
    const saved = async (action) => {
      const [download] = await Promise.all([page.waitForEvent('download'), action()]);
      const path = await download.path();
      return { name: download.suggestedFilename(), text: readFileSync(path, 'latin1') };
    };
    const first = await saved(() => page.click('#save-run'));
    const second = await saved(() => page.keyboard.press('Control+KeyS'));
    assert.equal(first.name, 'vapora-run-000.csv');
    assert.equal(second.name, 'vapora-run-001.csv');
    for (const { name, text } of [first, second]) {
      const lines = text.split('\r\n');
      assert.equal(lines.at(-1), '', `${name} ends with CR LF`);
      assert.ok(!text.replace(/\r\n/g, '').includes('\n'), `${name}: only CR LF ends lines`);
      assert.match(lines[0], /^time_min,dose_mac,speed,weight_kg,/);
      assert.match(lines[0], /,Isoflurane_alveolar_pct,Isoflurane_alveolar_mac,/);
      assert.ok(lines.length >= 4, `${name}: the header and rows`);
      assert.match(lines[1], /,start,Isoflurane$/);
      const width = lines[0].split(',').length;
      for (const line of lines.slice(1, -1)) assert.equal(line.split(',').length, width);
    }
    assert.ok(second.text.length >= first.text.length);
    assert.equal(downloads.length, 2, 'no download before the run began');
    // Re-start: the new run's first row says that it began so.
    for (const key of ['e', 'down', 'down']) await press(page, key);
    await Promise.all([page.waitForEvent('load'), page.keyboard.press('Enter')]);
    await waitIdle(page);
    await page.click('#screen');
    for (const key of chooseIsoflurane) await press(page, key);
    await page.keyboard.press('ArrowUp');
    await waitState(page, 'running');
    await page.waitForFunction(() => window.Module.vapora.clock >= '00:00:02', null, { timeout: 20000 });
    const restarted = await saved(() => page.click('#save-run'));
    assert.match(restarted.text.split('\r\n')[1], /,restart,Isoflurane$/);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('a failing end shows its status and cause on the page', async () => {
    // The second allocation of start-up holds the digit file's contents.
    const page = await openPage(`${url}?fail-alloc=2`);
    await waitState(page, 'ended');
    assert.ok(await page.isVisible('#ended'));
    assert.equal(await page.textContent('#ended-text'), 'vapora stopped with status 255.');
    assert.match(await page.textContent('#ended-cause'), /test\.tst/);
    await page.close();
  });

  test('a program file missing or cut short on the server is named with what went wrong', async () => {
    const wasm = readFileSync(join(siteDir, 'vapora.wasm'));
    const notFound = (route) => route.fulfill({ status: 404, contentType: 'text/plain',
      body: 'not found\n' });
    const cases = [
      { file: 'vapora.wasm', answer: notFound,
        cause: /^vapora\.wasm could not be loaded from the server: HTTP 404/ },
      { file: 'vapora.wasm', cause: /^vapora\.wasm .*: HTTP 200, but its 4096 bytes are not a whole/,
        answer: (route) => route.fulfill({ status: 200, contentType: 'application/wasm',
          body: wasm.subarray(0, 4096) }) },
      { file: 'vapora.wasm', answer: (route) => route.abort('connectionreset'),
        cause: /^vapora\.wasm could not be loaded from the server: the request failed/ },
      { file: 'vapora.js', answer: notFound,
        cause: /^vapora\.js could not be loaded from the server: HTTP 404/ },
    ];
    for (const c of cases) {
      const page = await browser.newPage();
      await page.route(`**/${c.file}`, c.answer);
      await page.goto(url);
      await waitState(page, 'ended');
      assert.ok(await page.isVisible('#ended'));
      assert.equal(await page.textContent('#ended-text'), 'vapora could not start.');
      assert.match(await page.textContent('#ended-cause'), c.cause, c.file);
      await page.close();
    }
  });

  test('the screen is shown at 4:3, one canvas pixel a display pixel, fitted to the window, focus shown, full screen', async () => {
    const page = await openPage(url, { width: 1000, height: 700 });
    await waitIdle(page);
    const box = () => page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const keys = document.getElementById('keys');
      return { width: canvas.clientWidth, height: canvas.clientHeight,
        canvasWidth: canvas.width, canvasHeight: canvas.height, keysHeight: keys.offsetHeight };
    });
    let shown = await box();
    assert.equal(shown.width * 3, shown.height * 4);
    // The program scales the page into the canvas itself: nothing is left for the browser to
    // stretch.
    assert.equal(shown.canvasWidth, shown.width);
    assert.equal(shown.canvasHeight, shown.height);
    assert.ok(shown.height <= 700 - shown.keysHeight && shown.height >= 700 - shown.keysHeight - 3);
    await page.setViewportSize({ width: 500, height: 900 });
    await page.waitForFunction(() => document.getElementById('screen').clientWidth <= 500);
    shown = await box();
    assert.equal(shown.width * 3, shown.height * 4);
    assert.ok(shown.width >= 496);
    assert.equal(shown.canvasWidth, shown.width);
    // Without focus the page says how to get it back; a click gives it.
    await page.evaluate(() => document.getElementById('screen').blur());
    assert.ok(await page.isVisible('#hint'));
    await page.click('#screen');
    assert.ok(!(await page.isVisible('#hint')));
    // The full-screen button takes the screen and its key line to full screen and back, and
    // leaves the keyboard with the program.
    await page.click('#full');
    await page.waitForFunction(() => document.fullscreenElement?.id === 'stage');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    await page.click('#full');
    await page.waitForFunction(() => !document.fullscreenElement);
    // F11 pressed quickly: full screen is asked for again before the last request settled,
    // and no promise of it is left rejected without a handler.
    await page.focus('#screen');
    for (let i = 0; i < 12; ++i) await page.keyboard.press('F11', { delay: 0 });
    await page.waitForTimeout(500);
    if (await page.evaluate(() => !!document.fullscreenElement)) {
      await page.keyboard.press('F11');
      await page.waitForFunction(() => !document.fullscreenElement);
    }
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('Save picture downloads the page at 1280x960 with a palette, the replay\'s shot43 of the same keys', async () => {
    const page = await openPage();
    await waitIdle(page);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#save-picture')]);
    assert.equal(download.suggestedFilename(), 'vapora-000.png');
    const path = join(workDir, 'saved-picture.png');
    await download.saveAs(path);
    const picture = decodePng(readFileSync(path));
    assert.equal(picture.width, 1280);
    assert.equal(picture.height, 960);
    // Sixteen colours or fewer: a palette at 4 bits a pixel, as the window writes it.
    assert.deepEqual([picture.colourType, picture.bitDepth], [3, 4], 'the picture is not indexed at 4 bits');
    const { count } = compareScreens(picture.rgba, shots['agent-menu']);
    assert.equal(count, 0, `${count} pixels of the saved picture differ from the replay's`);
    // The keyboard stays with the program.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('?model=body runs the body model: the title says so, the link leads back to the classic model', async () => {
    const classic = await openPage();
    await waitIdle(classic);
    assert.equal(await classic.textContent('#model-choice'), 'Body');
    assert.equal(await classic.getAttribute('#model-choice', 'href'), '?model=body');
    await classic.close();
    const page = await openPage(`${url}?model=body`);
    await waitIdle(page);
    assert.equal(await page.title(), 'vapora - inhaled anaesthetic uptake - body model');
    assert.equal(await page.textContent('#model-choice'), 'Classic');
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('the title names the program, and the favicon is its icon', async () => {
    const page = await openPage();
    await waitIdle(page);
    assert.equal(await page.title(), 'vapora - inhaled anaesthetic uptake');
    const icon = await page.evaluate(() => document.querySelector("link[rel~='icon']").href);
    assert.match(icon, /^data:image\/png;base64,/);
    const png = decodePng(Buffer.from(icon.split(',')[1], 'base64'));
    assert.equal(png.width, 32);
    assert.equal(png.height, 32);
    await page.close();
  });
  test('a lesson plays under the screen: the list, its caption, Next, Back to the same screen, Stop', async () => {
    // Tall enough for the band under a 1280x960 screen, so the screens compare with the replay's.
    const page = await openPage(`${url}?lesson=05-overpressure`, { width: 1280, height: 1400 });
    const lessonShown = (first) => page.waitForFunction(
      (text) => window.Module?.vapora?.lesson?.first === text &&
        window.Module.vapora.state === 'lesson', first, { timeout: 20000 });
    await lessonShown('Isoflurane alone at 3 MAC for four minutes, then back to 1 MAC.');
    assert.equal((await hostState(page)).lesson.status, 'step 1 of 6');
    await expectScreenSoon(page, 'agent-menu');
    // Every shipped lesson is in the list, the one playing chosen.
    // (The list's group "User agent" holds the three user agent choices.)
    const options = await page.$$eval('#lessons > option', (all) => all.map((o) => [o.value, o.selected]));
    assert.equal(options.length, 13);
    assert.deepEqual(options.find(([value]) => value === '05-overpressure'), ['05-overpressure', true]);
    // The band lies under the screen, never over it.
    const screenBox = await page.locator('#screen').boundingBox();
    const bandBox = await page.locator('#lesson').boundingBox();
    assert.ok(bandBox.y >= screenBox.y + screenBox.height, `the band at ${bandBox.y} overlaps the screen`);

    await page.click('#lesson-next');
    await lessonShown('At 3 MAC, when does the alveolar level pass 1 MAC?');
    await expectScreenSoon(page, 'bars-isoflurane');
    await Promise.all([page.waitForEvent('load'), page.keyboard.press('PageUp')]);
    await lessonShown('Isoflurane alone at 3 MAC for four minutes, then back to 1 MAC.');
    await expectScreenSoon(page, 'agent-menu');
    await page.keyboard.press('Space');
    await lessonShown('At 3 MAC, when does the alveolar level pass 1 MAC?');
    await expectScreenSoon(page, 'bars-isoflurane');
    await page.click('#lesson-stop');
    await page.waitForFunction(() => window.Module.vapora.lesson?.status === 'lesson over');
    assert.deepEqual(page.problems, []);
    await page.close();
  });
  test('a lesson of the body model loads the page in the body model, and Back keeps it there', async () => {
    const page = await openPage(`${url}?lesson=09-body-low-flow`, { width: 1280, height: 1400 });
    const lessonShown = (first) => page.waitForFunction(
      (text) => window.Module?.vapora?.lesson?.first === text &&
        window.Module.vapora.state === 'lesson', first, { timeout: 20000 });
    const first = 'The body model. Sevoflurane alone, breathed from a circle system at a';
    await lessonShown(first);
    const inBodyModel = async () => {
      assert.equal(new URL(page.url()).searchParams.get('model'), 'body');
      assert.equal(await page.title(), 'vapora - inhaled anaesthetic uptake - body model');
    };
    await inBodyModel();
    await page.click('#lesson-next');
    await lessonShown('At 6 l/min, after ten minutes: how does the Inspired bar compare');
    await Promise.all([page.waitForEvent('load'), page.keyboard.press('PageUp')]);
    await lessonShown(first);
    await inBodyModel();
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});

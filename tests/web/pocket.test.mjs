// The page in a student's pocket: on a phone's touch screen (chromium's mobile emulation) with
// the touch keys alone, without a network after the first visit, and read aloud. What the
// canvas shows is compared with the replay driver's pictures of the same keys, what the page
// reads aloud with its `screen 0`. Run by tests/web/run.sh, with the variables that
// browser.test.mjs describes.
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { after, before, describe, test } from 'node:test';

import {
  compareScreens, hostState, launchBrowser, readScreen, replayScreens, replayShots, screenHeight,
  screenWidth, servePage, waitIdle, watchProblems,
} from './browser.mjs';
import { encodePng } from './png.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set (tests/web/run.sh sets it)`);
  return value;
};
const siteDir = env('VAPORA_SITE_DIR');
const workDir = join(env('VAPORA_WORK_DIR'), 'pocket');

// A phone held upright: 390x844 CSS pixels, and as many device pixels to each as make the
// canvas, which takes the width, 1280 pixels wide: the size of the replay's shot43 pictures.
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: screenWidth / 390,
  isMobile: true, hasTouch: true };

// The touch keys and the key the keyboard would give for each: a button's name begins with it.
const touchKeys = [
  ['Up', 'ArrowUp'], ['Down', 'ArrowDown'], ['Left', 'ArrowLeft'], ['Right', 'ArrowRight'],
  ['Enter', 'Enter'], ['Esc', 'Escape'], ['Space', 'Space'], ['A', 'a'], ['P', 'p'], ['C', 'c'],
  ['O', 'o'], ['T', 't'], ['H', 'h'], ['E', 'e'],
];

// Isoflurane from the agent menu, a run to 1 MAC (the first Up starts it, each Up adds a tenth
// of a MAC), the trend page; help over it at the end. The trend page's curves and the clock
// depend on how much time has passed, the rest of it does not.
const tappedSteps = [
  { key: 'down' }, { key: 'enter' }, { key: 'up' }, { key: 'enter', shot: 'bars-isoflurane' },
  { key: 'up', wait: 2000 },
  ...Array.from({ length: 9 }, () => ({ key: 'up' })),
  { wait: 2000 },
  { key: 'c', shot: 'trend-page' },
  { key: 'h', shot: 'help-over-run' },
];
// The trend page's cells that change as time passes: the clock readout and the plot.
const timeCells = [{ row: 0, column: 48, rows: 1, columns: 9 }, { row: 7, column: 2, rows: 16, columns: 78 }];
const textSteps = [
  { screen: 'agent-menu' },
  { key: 'down' }, { key: 'enter', screen: 'isoflurane-ticked' }, { key: 'up' }, { key: 'enter' },
  { key: 'p', screen: 'patient-editor' },
  { key: 'down' },
  { key: 'right', screen: 'patient-female' },
];
const nameSteps = [
  { key: 'up' }, { key: 'enter' }, { key: 'enter' },
  ...[...'Xeno'].map((key) => ({ key })), { key: 'backspace', screen: 'name-typed' },
  { key: 'enter', screen: 'name-entered' },
];

let browser;
let server;
let url;
let shots;
let screens;

before(async () => {
  const replay = env('VAPORA_REPLAY');
  const dataDir = env('VAPORA_DATA_DIR');
  // The replay's own steps: a wait lets the calibration of the first Up pass, as the taps do.
  const shotSteps = [];
  for (const step of tappedSteps) {
    shotSteps.push({ key: step.key });
    if (step.wait) shotSteps.push({ wait: step.wait });
    if (step.shot) shotSteps.push({ shot: step.shot });
  }
  shots = {
    ...replayShots(replay, dataDir, join(workDir, 'taps'), shotSteps),
    ...replayShots(replay, dataDir, join(workDir, 'start'), [{ shot: 'agent-menu' }]),
  };
  screens = {
    ...replayScreens(replay, dataDir, join(workDir, 'text'), textSteps),
    ...replayScreens(replay, dataDir, join(workDir, 'name'), nameSteps),
  };
  ({ server, url } = await servePage(siteDir));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  server?.close();
});

async function openPhone(address = url, options = phone) {
  const context = await browser.newContext({ ...options, acceptDownloads: true });
  const page = await context.newPage();
  watchProblems(page);
  await page.goto(address);
  await waitIdle(page);
  return page;
}

function touchKey(page, name) {
  return page.locator('.pad button').filter({ hasText: new RegExp(`^\\s*${name}\\b`) });
}

// Taps a touch key and waits until the program has taken it ("busy") and waits again, for a
// key ("idle") or for its next step ("running").
async function tap(page, name) {
  await page.evaluate(() => {
    const v = window.Module.vapora;
    if (!v.statesSeen) {
      const shown = window.Module.vaporaStateChanged;
      window.Module.vaporaStateChanged = (s) => {
        v.statesSeen.push(s);
        shown(s);
      };
    }
    v.statesSeen = [];
  });
  await touchKey(page, name).tap();
  try {
    await page.waitForFunction(() => {
      const seen = window.Module.vapora.statesSeen;
      const busy = seen.indexOf('busy');
      return busy >= 0 && seen.slice(busy + 1).some((s) => s === 'idle' || s === 'running');
    }, null, { timeout: 20000 });
  } catch (error) {
    const seen = await page.evaluate(() => window.Module.vapora.statesSeen.slice(0, 20));
    throw new Error(`${name}: the program did not go busy, then wait again (${seen.join(' ')})`);
  }
}

async function expectScreen(page, name, skipped = []) {
  const actual = await readScreen(page);
  const { count, first } = compareScreens(actual, shots[name], skipped);
  if (count > 0) {
    mkdirSync(workDir, { recursive: true });
    writeFileSync(join(workDir, `browser-${name}.png`), encodePng(screenWidth, screenHeight, actual));
  }
  assert.equal(count, 0, `${name}: ${count} pixels differ from the replay's picture, the first ` +
    `at ${first && `${first.x},${first.y}`} (the browser's is ${join(workDir, `browser-${name}.png`)})`);
}

// The page's text once it has read the screen as it is now.
async function screenText(page) {
  await page.waitForFunction(() => document.getElementById('screen-text').dataset.changes ===
    String(window.Module._vapora_screen_changes()));
  return page.evaluate(() => Array.from(document.getElementById('screen-text').children,
    (row) => row.textContent).join('\n'));
}

describe('the page on a phone', () => {
  test('the touch keys: named by their keys, the keyboard\'s own keys, large, and the page never moves under them', async () => {
    const page = await openPhone();
    const buttons = await page.evaluate(() => Array.from(document.querySelectorAll('.pad button'),
      (b) => {
        const box = b.getBoundingClientRect();
        const style = getComputedStyle(b);
        return { text: b.textContent.replace(/\s+/g, ' ').trim(), key: b.dataset.key,
          code: b.dataset.code, width: box.width, height: box.height,
          touchAction: style.touchAction, userSelect: style.userSelect || style.webkitUserSelect };
      }));
    assert.equal(buttons.length, touchKeys.length);
    // What the keyboard gives for each key, seen by the page.
    await page.click('#screen');
    await page.evaluate(() => {
      window.keysSeen = [];
      window.addEventListener('keydown', (e) => window.keysSeen.push([e.key, e.code]));
    });
    for (const [name, keyboardKey] of touchKeys) {
      const button = buttons.find((b) => new RegExp(`^${name}\\b`).test(b.text));
      assert.ok(button, `a touch key named ${name}`);
      // The program's name for the key is the accessible name's first word.
      const accessible = touchKey(page, name);
      assert.equal(await accessible.count(), 1, name);
      assert.match(await page.getByRole('button', { name: new RegExp(`^${name}\\b`) }).first()
        .textContent(), new RegExp(`^\\s*${name}\\b`));
      assert.ok(button.width >= 44 && button.height >= 44, `${name} is ${button.width}x${button.height}`);
      assert.equal(button.touchAction, 'none', name);
      assert.equal(button.userSelect, 'none', name);
      await page.keyboard.press(keyboardKey);
      await waitIdle(page);
      assert.deepEqual(await page.evaluate(() => window.keysSeen.pop()), [button.key, button.code], name);
    }
    // The page fits the window: nothing to scroll.
    const { scrollHeight, scrollWidth } = await page.evaluate(() => ({
      scrollHeight: document.scrollingElement.scrollHeight,
      scrollWidth: document.scrollingElement.scrollWidth }));
    assert.ok(scrollHeight <= 844 && scrollWidth <= 390, `${scrollWidth}x${scrollHeight}`);
    await page.close();
  });

  test('upright the screen takes the width with the keys below it; on its side the height, the keys beside', async () => {
    const layout = (page) => page.evaluate(() => {
      const box = (id) => document.getElementById(id).getBoundingClientRect();
      const canvas = box('screen');
      const keys = box('letter-keys');
      const field = box('type-field');
      return { canvas: [canvas.left, canvas.top, canvas.right, canvas.bottom],
        keys: [keys.left, keys.top, keys.right, keys.bottom], fieldShown: field.width > 0,
        controlsWidth: document.getElementById('controls').offsetWidth,
        smallest: Math.min(...Array.from(document.querySelectorAll('#controls button'), (b) =>
          Math.min(b.getBoundingClientRect().width, b.getBoundingClientRect().height))) };
    });
    for (const { width, height, beside } of [{ width: 390, height: 844, beside: false },
      { width: 844, height: 390, beside: true }, { width: 768, height: 1024, beside: false },
      { width: 1024, height: 768, beside: true }]) {
      const page = await openPhone(url, { ...phone, viewport: { width, height }, deviceScaleFactor: 2 });
      const shown = await layout(page);
      const [left, top, right, bottom] = shown.canvas;
      const what = `${width}x${height}`;
      assert.ok(Math.abs((right - left) * 3 - (bottom - top) * 4) <= 4, `${what}: 4:3`);
      if (beside) {
        // The height, unless the room beside the keys is too narrow for it.
        assert.ok(bottom - top >= height - 1 || right - left >= width - shown.controlsWidth - 4,
          `${what}: the canvas's height`);
        assert.ok(shown.keys[0] >= right, `${what}: the keys beside the screen`);
      } else {
        assert.ok(right - left >= width - 1, `${what}: the canvas takes the width`);
        assert.ok(shown.keys[1] >= bottom, `${what}: the keys below the screen`);
      }
      assert.ok(shown.keys[2] <= width && shown.keys[3] <= height, `${what}: the keys on the screen`);
      assert.ok(shown.fieldShown, `${what}: the text field`);
      assert.ok(shown.smallest >= 44, `${what}: a button ${shown.smallest} pixels across`);
      await page.close();
    }
  });

  test('taps alone choose Isoflurane, start a run at 1 MAC, show the trend page and save the run', async (t) => {
    const page = await openPhone();
    for (const step of tappedSteps) {
      if (step.key) await tap(page, { up: 'Up', down: 'Down', enter: 'Enter', c: 'C', h: 'H' }[step.key]);
      // The first Up of the run starts the simulation; the calibration takes about a second, and
      // keys in that time are dropped.
      if (step.wait) await page.waitForFunction(() => window.Module.vapora.clock >= '00:00:01', null, { timeout: 20000 });
      if (step.key === 'c') await page.waitForFunction(() => window.Module.vapora.visualPage === 1);
      if (step.shot === 'trend-page') {
        await expectScreen(page, 'trend-page', timeCells);
        // The run, saved by its button: Isoflurane at 1 MAC, in the last row.
        await page.waitForFunction(() => window.Module.vapora.clock >= '00:00:04', null, { timeout: 20000 });
        const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#save-run').tap()]);
        assert.equal(download.suggestedFilename(), 'vapora-run-000.csv');
        const lines = readFileSync(await download.path(), 'latin1').split('\r\n');
        const header = lines[0].split(',');
        const last = lines.at(-2).split(',');
        assert.equal(Number(last[header.indexOf('dose_mac')]).toFixed(2), '1.00');
        assert.equal(last.at(-1), 'Isoflurane');
        t.diagnostic(`the run saved at ${last[0]} minutes, ${lines.length - 2} rows`);
      } else if (step.shot) {
        await expectScreen(page, step.shot);
      }
    }
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('a tap on a line of an open list chooses it; a tap on its title changes nothing', async () => {
    const page = await openPhone();
    const tapCell = async (row, column) => {
      const box = await page.locator('#screen').boundingBox();
      await page.touchscreen.tap(box.x + (column + 0.5) * box.width / 80,
        box.y + (row + 0.5) * box.height / 25);
    };
    // Isoflurane, the third line of the agent menu: the bar moves there and Enter ticks it.
    await tapCell(2, 12);
    await page.waitForFunction(() => document.getElementById('screen-text').textContent.includes('\u221a Isoflurane'));
    await waitIdle(page);
    assert.equal(await screenText(page), screens['isoflurane-ticked']);
    // The menu's title is no line to choose: the bar stays where it was.
    await tapCell(0, 12);
    await page.waitForFunction(() => !document.getElementById('screen').hasAttribute('data-choosing'));
    await waitIdle(page);
    assert.equal(await screenText(page), screens['isoflurane-ticked']);
    // Selection completed closes the menu.
    await tapCell(1, 12);
    await page.waitForFunction(() => !document.getElementById('screen-text').textContent.includes('Select up to 3'));
    await waitIdle(page);
    await expectScreen(page, 'bars-isoflurane');
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('the text field types a user agent\'s name with the phone\'s keyboard', async () => {
    const page = await openPhone();
    // Define user agent, the last line of the agent menu, and past its parameters to its name.
    for (const key of ['Up', 'Enter', 'Enter']) await tap(page, key);
    await page.tap('#type-field');
    await page.keyboard.type('Xeno');
    await page.keyboard.press('Backspace');
    await page.waitForFunction(() => document.getElementById('screen-text').textContent.includes('\u2551 Xen '));
    await waitIdle(page);
    assert.equal(await screenText(page), screens['name-typed']);
    // Enter ends the name and empties the field.
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('screen-text').textContent.includes('Xen + N2O'));
    await waitIdle(page);
    assert.equal(await screenText(page), screens['name-entered']);
    assert.equal(await page.inputValue('#type-field'), '');
    assert.deepEqual(page.problems, []);
    await page.close();
  });
});

describe('the page without a network', () => {
  test('after one visit the page opens from its service worker\'s cache and runs with the network cut', async () => {
    const page = await openPhone();
    const cached = await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      for (;;) {
        const names = await caches.keys();
        const cache = names.length === 1 ? await caches.open(names[0]) : null;
        const kept = cache ? (await cache.keys()).map((r) => r.url.split('/').pop()) : [];
        if (kept.length >= 6) return { names, kept: kept.sort() };
        await new Promise((done) => setTimeout(done, 50));
      }
    });
    assert.match(cached.names[0], /^vapora-[0-9a-f]{16}$/);
    assert.deepEqual(cached.kept, ['icon-192.png', 'icon-256.png', 'manifest.json', 'vapora.html',
      'vapora.js', 'vapora.wasm']);
    await page.context().setOffline(true);
    assert.equal(await page.evaluate(() => fetch('not-kept.txt').then(() => 'fetched', () => 'failed')),
      'failed');
    page.problems.length = 0; // that failure's own line on the console
    await page.reload();
    await waitIdle(page);
    await expectScreen(page, 'agent-menu');
    for (const key of ['Down', 'Enter', 'Up', 'Enter']) await tap(page, key);
    await tap(page, 'Up');
    assert.equal((await hostState(page)).simulationRunning, 1);
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('a new build of the page replaces the old cache on the next visit', async () => {
    // A copy of the page, changed as a new build changes it: another page and another digest.
    const copy = join(workDir, 'site-copy');
    cpSync(siteDir, copy, { recursive: true });
    const copied = await servePage(copy);
    const page = await openPhone(copied.url);
    const kept = () => page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      return caches.keys();
    });
    const [oldName] = await kept();
    const html = readFileSync(join(copy, 'vapora.html'), 'utf8');
    writeFileSync(join(copy, 'vapora.html'), html.replace('<title>', '<meta name="build" content="2">\n<title>'));
    const worker = readFileSync(join(copy, 'sw.js'), 'utf8');
    writeFileSync(join(copy, 'sw.js'), worker.replace(/const version = '[0-9a-f]+'/, "const version = '0123456789abcdef'"));
    // The old cache still serves the visit that finds the new build.
    await page.reload();
    await waitIdle(page);
    for (let tries = 0; ; ++tries) {
      const names = await page.evaluate(() => caches.keys());
      if (names.length === 1 && names[0] === 'vapora-0123456789abcdef') break;
      assert.ok(tries < 200, `the caches are still ${names.join(', ')}`);
      await page.waitForTimeout(100);
    }
    assert.notEqual(oldName, 'vapora-0123456789abcdef');
    await page.reload();
    await waitIdle(page);
    assert.equal(await page.evaluate(() => document.querySelector('meta[name="build"]')?.content), '2');
    await page.close();
    copied.server.close();
  });

  test('the manifest names the program, with its icons, colours and a window of its own', async () => {
    const page = await openPhone();
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      return (await fetch(link.href)).json();
    });
    assert.equal(manifest.display, 'standalone');
    assert.match(manifest.name, /^vapora/);
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/i);
    assert.match(manifest.background_color, /^#[0-9a-f]{6}$/i);
    // The icons are the program's own: the favicon that the program draws, larger.
    const icons = await page.evaluate(async (list) => Promise.all(list.map(async (icon) => {
      const bitmap = await createImageBitmap(await (await fetch(icon.src)).blob());
      return { sizes: icon.sizes, size: `${bitmap.width}x${bitmap.height}` };
    })), manifest.icons);
    assert.ok(icons.length >= 2);
    for (const icon of icons) assert.equal(icon.size, icon.sizes);
    assert.ok(icons.some((icon) => parseInt(icon.sizes, 10) >= 192));
    await page.close();
  });
});

describe('the page read aloud', () => {
  test('the screen\'s text is the replay\'s screen 0, with words for its signs; keys announce what they change', async () => {
    const page = await openPhone();
    assert.equal(await screenText(page), screens['agent-menu']);
    for (const key of ['Down', 'Enter', 'Up', 'Enter', 'P']) await tap(page, key);
    assert.equal(await screenText(page), screens['patient-editor']);
    const words = await page.evaluate(() => Array.from(
      document.querySelectorAll('#screen-text [role="img"]'), (sign) => sign.getAttribute('aria-label')));
    for (const word of ['up arrow', 'down arrow', 'left arrow', 'right arrow', 'Enter'])
      assert.ok(words.includes(word), `the word ${word}`);
    // Down highlights the next row, which is announced; Right changes its value, whose line is.
    await tap(page, 'Down');
    await screenText(page);
    assert.match(await page.textContent('#selected-said'), /^Sex male$/);
    await tap(page, 'Right');
    assert.equal(await screenText(page), screens['patient-female']);
    const femaleRow = await page.evaluate(() => Array.from(document.getElementById('screen-text').children)
      .find((row) => row.textContent.includes('female')).getAttribute('aria-live'));
    assert.equal(femaleRow, null, 'a line a key changed is announced');
    assert.deepEqual(page.problems, []);
    await page.close();
  });

  test('a running clock is announced at most once a minute, its line kept silent', async () => {
    const page = await openPhone();
    for (const key of ['Down', 'Enter', 'Up', 'Enter']) await tap(page, key);
    await page.evaluate(() => {
      window.clockSaid = [];
      new MutationObserver(() => window.clockSaid.push(document.getElementById('clock-said').textContent))
        .observe(document.getElementById('clock-said'), { childList: true, characterData: true, subtree: true });
    });
    await tap(page, 'Up');
    await page.waitForFunction(() => window.Module.vapora.clock >= '00:00:04', null, { timeout: 20000 });
    await screenText(page);
    const rowLive = await page.evaluate(() => document.getElementById('screen-text').children[0]
      .getAttribute('aria-live'));
    assert.equal(rowLive, 'off', 'the clock\'s line changes without a key: not announced');
    assert.deepEqual(await page.evaluate(() => window.clockSaid), ['Time 00:00']);
    await page.close();
  });

  test('axe-core finds nothing serious: the phone with the patient editor open, and the desktop', async () => {
    const axe = join(here, 'node_modules/axe-core/axe.min.js');
    for (const options of [phone, { viewport: { width: 1280, height: 1000 } }]) {
      const page = await openPhone(url, options);
      if (options.hasTouch) for (const key of ['Down', 'Enter', 'Up', 'Enter', 'P']) await tap(page, key);
      await screenText(page);
      await page.addScriptTag({ path: axe });
      const violations = await page.evaluate(async () => (await window.axe.run(document))
        .violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
        .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
      assert.deepEqual(violations, []);
      await page.close();
    }
  });
});

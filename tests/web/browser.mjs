// What the browser tests and the page's CPU figures share: Debian's chromium (found on PATH, or
// named by CHROMIUM) driven by playwright-core, the built page served on 127.0.0.1, the program's
// idle points, the canvas's pixels, and the replay driver's pictures of the same keys.
import { execFileSync, execSync } from 'node:child_process';
import { copyFileSync, mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { serve } from '../../tools/static_server.mjs';
import { decodePng } from './png.mjs';

const here = dirname(fileURLToPath(import.meta.url));
// The tests' viewport gives the canvas 1280x960 pixels, the size of the replay's shot43 pictures.
export const screenWidth = 1280;
export const screenHeight = 960;
export const viewport = { width: 1280, height: 1000 };

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execSync(`command -v ${name}`, { shell: '/bin/sh' }).toString().trim();
    } catch {
      // not this name
    }
  }
  throw new Error('no chromium on PATH (Debian: apt-get install chromium), or set CHROMIUM');
}

// Headless chromium without any of its own network traffic; --no-sandbox only for root, where
// chromium will not start without it.
export async function launchBrowser() {
  const { chromium } = await import(join(here, 'node_modules/playwright-core/index.mjs'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumPath(), headless: true, args });
}

// Serves the built page's folder; returns { server, url } with the page's address.
export async function servePage(siteDir) {
  const server = await serve(siteDir, 0);
  return { server, url: `http://127.0.0.1:${server.address().port}/vapora.html` };
}

// Collects the page's uncaught errors and console errors in page.problems, which a test expects
// to stay empty.
export function watchProblems(page) {
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  page.problems = problems;
}

export function hostState(page) {
  return page.evaluate(() => window.Module && window.Module.vapora);
}

// Waits until the program waits for a key with everything drawn on the canvas.
export async function waitIdle(page, timeout = 20000) {
  await page.waitForFunction(() => window.Module?.vapora?.state === 'idle', null, { timeout });
}

export async function waitState(page, state, timeout = 20000) {
  await page.waitForFunction((s) => window.Module?.vapora?.state === s, state, { timeout });
}

// The replay driver's key names and the browser's.
const browserKeys = {
  up: 'ArrowUp', down: 'ArrowDown', left: 'ArrowLeft', right: 'ArrowRight', enter: 'Enter',
  esc: 'Escape', backspace: 'Backspace', tab: 'Tab', space: 'Space', home: 'Home', end: 'End',
  pgup: 'PageUp', pgdn: 'PageDown', ins: 'Insert', del: 'Delete',
};
export function browserKey(name) {
  if (browserKeys[name]) return browserKeys[name];
  if (/^f([1-9]|1[0-2])$/.test(name)) return name.toUpperCase();
  return name;
}

// Presses one key and waits for the program to be idle again.
export async function press(page, name) {
  await page.keyboard.press(browserKey(name));
  await waitIdle(page);
}

// The canvas's own pixels, RGBA, at screenWidth x screenHeight.
export async function readScreen(page) {
  const base64 = await page.evaluate(([width, height]) => {
    const canvas = document.getElementById('screen');
    if (canvas.width !== width || canvas.height !== height)
      throw new Error(`the canvas is ${canvas.width}x${canvas.height}, not ${width}x${height}`);
    const bytes = canvas.getContext('2d').getImageData(0, 0, width, height).data;
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, [screenWidth, screenHeight]);
  return Buffer.from(base64, 'base64');
}

// Pixels that differ between two RGBA pictures of the screen: the count and the first one.
// `skipped` lists text cells { row, column, rows, columns } (25 rows of 80 columns on the page)
// left out of the comparison, for what depends on elapsed time.
export function compareScreens(actual, expected, skipped = []) {
  let count = 0;
  let first = null;
  const cellWidth = screenWidth / 80;
  const cellHeight = screenHeight / 25;
  const left = (x, y) => skipped.some((c) => x >= c.column * cellWidth &&
    x < (c.column + c.columns) * cellWidth && y >= c.row * cellHeight &&
    y < (c.row + c.rows) * cellHeight);
  for (let i = 0; i < screenWidth * screenHeight; ++i) {
    const o = i * 4;
    if (skipped.length && left(i % screenWidth, Math.floor(i / screenWidth))) continue;
    if (actual[o] !== expected[o] || actual[o + 1] !== expected[o + 1] ||
        actual[o + 2] !== expected[o + 2] || actual[o + 3] !== expected[o + 3]) {
      if (!first) first = { x: i % screenWidth, y: Math.floor(i / screenWidth) };
      ++count;
    }
  }
  return { count, first };
}

// Runs the replay driver with the same keys: each step { key, wait, shot } types its key (if
// any), lets WAIT milliseconds pass (if given) and then, at the next idle point, writes the visual page at 1280x960 as SHOT.png (shot43, the
// picture that the canvas shows at that size). Returns the pictures by name.
export function replayShots(replay, dataDir, workDir, steps, options = []) {
  mkdirSync(workDir, { recursive: true });
  for (const file of ['test.tst', 'vapora.txt']) copyFileSync(join(dataDir, file), join(workDir, file));
  const lines = ['# written by the browser tests: the keys they press, and their shots'];
  for (const step of steps) {
    if (step.key) lines.push(`key ${step.key}`);
    if (step.wait) lines.push(`wait ${step.wait}`);
    if (step.shot) lines.push(`shot43 visual ${step.shot}.png`);
  }
  const script = join(workDir, 'shots.script');
  writeFileSync(script, lines.join('\n') + '\n');
  execFileSync(replay, ['--dir', workDir, ...options, script],
    { stdio: ['ignore', 'ignore', 'inherit'] });
  const shots = {};
  for (const step of steps)
    if (step.shot) shots[step.shot] = decodePng(readFileSync(join(workDir, `${step.shot}.png`))).rgba;
  return shots;
}

// Runs the replay driver with the same keys and prints `screen 0` where a step asks: each step
// { key, screen } types its key (if any) and then keeps the page's 25 lines under SCREEN. Returns
// the lines, joined by line feeds, by name.
export function replayScreens(replay, dataDir, workDir, steps) {
  mkdirSync(workDir, { recursive: true });
  for (const file of ['test.tst', 'vapora.txt']) copyFileSync(join(dataDir, file), join(workDir, file));
  const lines = ['# written by the browser tests: the keys they press, and their screens'];
  for (const step of steps) {
    if (step.key) lines.push(`key ${step.key}`);
    if (step.screen) lines.push('screen 0');
  }
  const script = join(workDir, 'screens.script');
  writeFileSync(script, lines.join('\n') + '\n');
  const output = execFileSync(replay, ['--dir', workDir, script], { stdio: ['ignore', 'pipe', 'inherit'] })
    .toString('utf8').split('\n');
  const screens = {};
  let at = 0;
  for (const step of steps)
    if (step.screen) {
      screens[step.screen] = output.slice(at, at + 25).join('\n');
      at += 25;
    }
  return screens;
}

// CPU time of chromium, every process that descends from this one (playwright starts chromium
// as its child), in seconds, from the scheduler's nanosecond counts of every thread (utime +
// stime, in 10 ms ticks, where those cannot be read): { all, rendererMain, renderer, gpu,
// browser }, the renderers' main threads (where the page's script runs) and the rest of them
// apart.
export function chromiumCpuSeconds() {
  const ticksPerSecond = Number(execSync('getconf CLK_TCK').toString().trim()) || 100;
  const processes = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      processes.push({ pid: Number(entry), parent: Number(fields[1]),
        ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {
      // the process has ended
    }
  }
  const family = new Set([process.pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of processes)
      if (!family.has(p.pid) && family.has(p.parent)) {
        family.add(p.pid);
        grew = true;
      }
  }
  const seconds = { all: 0, rendererMain: 0, renderer: 0, gpu: 0, browser: 0 };
  for (const p of processes) {
    if (!family.has(p.pid) || p.pid === process.pid) continue;
    let kind = 'browser';
    try {
      const type = readFileSync(`/proc/${p.pid}/cmdline`, 'utf8').match(/--type=([a-z-]+)/);
      if (type) kind = type[1] === 'renderer' ? 'renderer' : type[1] === 'gpu-process' ? 'gpu' : 'browser';
    } catch {
      continue;
    }
    let own = 0;
    let main = 0;
    try {
      for (const task of readdirSync(`/proc/${p.pid}/task`)) {
        const ns = Number(readFileSync(`/proc/${p.pid}/task/${task}/schedstat`, 'utf8').split(' ')[0]);
        own += ns / 1e9;
        if (Number(task) === p.pid) main = ns / 1e9;
      }
    } catch {
      own = p.ticks / ticksPerSecond; // no schedstat here
      main = 0;
    }
    seconds.all += own;
    seconds[kind] += own;
    if (kind === 'renderer') {
      seconds.rendererMain += main;
      seconds.renderer -= main;
    }
  }
  return seconds;
}

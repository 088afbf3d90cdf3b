// The browser build in Debian's headless Chromium, served as a static site:
//   1. a fresh visitor's first frame (timed) and the page's transfer size;
//   2. a clinic e2e script played in the page (passed in its address), its
//      analytics checked against the script's .expect file;
//   3. a reload: every stored preference survived (coins, first-launch keys),
//      touch starts the sound, the browser's back button reaches the game;
//   4. offline: the service worker's copy plays with the network cut.
// Screenshots of the treatment the script ends in and of the menu.
//
//   node web-test.mjs --site build/web --script tests/e2e/clinic_chain.txt --shots DIR
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const opts = { site: 'build/web', script: 'tests/e2e/clinic_chain.txt', shots: 'build/web-test',
               chromium: '/usr/bin/chromium', budgetBytes: 4 * 1024 * 1024, firstFrameMs: 2000 };
for (let i = 2; i < process.argv.length; i += 2) opts[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];

let failures = 0;
const fail = (what) => { failures++; console.log('FAIL ' + what); };
const ok = (what) => console.log('ok   ' + what);
const check = (cond, what) => (cond ? ok(what) : fail(what));

// What a browser downloads, compressed as a server would send it.
let transfer = 0;
for (const f of ['tinyvet.wasm', 'tinyvet.data', 'tinyvet.js', 'index.html']) {
  transfer += zlib.gzipSync(fs.readFileSync(path.join(opts.site, f)), { level: 9 }).length;
}
check(transfer < opts.budgetBytes, `transfer ${(transfer / 1048576).toFixed(2)} MB gzip (budget ${(opts.budgetBytes / 1048576).toFixed(0)} MB)`);

const port = await new Promise((resolve) => {
  const s = net.createServer();
  s.listen(0, '127.0.0.1', () => { const p = s.address().port; s.close(() => resolve(p)); });
});
const server = spawn('python3', ['-m', 'http.server', '--bind', '127.0.0.1', String(port)],
                     { cwd: opts.site, stdio: 'ignore' });
const base = `http://127.0.0.1:${port}/`;
for (let i = 0; i < 100; i++) {
  const up = await new Promise((r) => { const c = net.connect(port, '127.0.0.1', () => { c.end(); r(true); }); c.on('error', () => r(false)); });
  if (up) break;
  await new Promise((r) => setTimeout(r, 50));
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tinyvet-web-'));
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
              '--autoplay-policy=user-gesture-required'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: opts.chromium, headless: true, userDataDir: profile, args,
                                         protocolTimeout: 600000 });
const viewport = { width: 1024, height: 768, hasTouch: true, isLandscape: true };
fs.mkdirSync(opts.shots, { recursive: true });

async function open(page, query, log) {
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
  await page.goto(base + query, { waitUntil: 'load' });
}
const waitFor = (page, fn, timeout = 60000) => page.waitForFunction(fn, { timeout, polling: 100 });
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const said = (log, text) => log.some((l) => l.includes(text));
async function waitSaid(log, text, ms = 5000) {
  for (let t = 0; t < ms && !said(log, text); t += 100) await sleep(100);
  return said(log, text);
}
// Opens the page afresh (storage kept) and waits for its first frame.
async function visit(page, query) {
  page.removeAllListeners('console');
  page.removeAllListeners('pageerror');
  const log = [];
  await open(page, query, log);
  await waitFor(page, () => window.tinyvet && (window.tinyvet.firstFrameMs !== null || window.tinyvet.error));
  return { log, ms: await page.evaluate(() => window.tinyvet.firstFrameMs) };
}

try {
  // 1. A fresh visitor (its own storage): how long to the first frame.
  {
    const ctx = await browser.createBrowserContext();
    const page = await ctx.newPage();
    await page.setViewport(viewport);
    const log = [];
    await open(page, '?nosw', log);
    await waitFor(page, () => window.tinyvet && (window.tinyvet.firstFrameMs !== null || window.tinyvet.error));
    const [ms, files, code] = await page.evaluate(() => [window.tinyvet.firstFrameMs, window.tinyvet.preRunMs, window.tinyvet.runtimeMs]);
    check(ms !== null && ms < opts.firstFrameMs, `first frame of a first visit after ${Math.round(ms)} ms (budget ${opts.firstFrameMs} ms;` +
          ` files loaded at ${Math.round(files)} ms, code ready at ${Math.round(code)} ms)`);
    // Headless Chromium lets a page start sound without a gesture; a real
    // tablet's browser holds it suspended, as it is put here, until a touch.
    const sound = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none');
    await page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.suspend());
    const soundBefore = await sound();
    await page.touchscreen.tap(512, 700);
    await sleep(500);
    const soundAfter = await sound();
    check(soundBefore === 'suspended' && soundAfter === 'running', `sound: ${soundBefore} before the first touch, ${soundAfter} after`);
    await ctx.close();
  }

  // 2. The script, from the first launch on.
  const page = await browser.newPage();
  await page.setViewport(viewport);
  const scriptText = fs.readFileSync(opts.script, 'utf8').split('\n')
    .filter((l) => !/^\s*screenshot\b/.test(l)).join('\n');
  const log = [];
  const t0 = Date.now();
  await open(page, '?seed=1&nosw&script=' + encodeURIComponent(scriptText), log);
  await waitFor(page, () => window.tinyvet && (window.tinyvet.scriptResult !== null || window.tinyvet.error), 600000);
  const verdict = await page.evaluate(() => window.tinyvet.scriptResult || window.tinyvet.error);
  check(verdict === 'passed', `${path.basename(opts.script)} played in the page: ${verdict} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  await waitFor(page, () => window.tinyvet.idle());
  await new Promise((r) => setTimeout(r, 500));
  await page.screenshot({ path: path.join(opts.shots, 'web-treatment.png') });

  const analytics = await page.evaluate(() => FS.readFile('/data/analytics.jsonl', { encoding: 'utf8' }));
  const expectFile = opts.script.replace(/\.txt$/, '.expect');
  const expected = fs.existsSync(expectFile) ? fs.readFileSync(expectFile, 'utf8').split('\n') : [];
  const lines = analytics.split('\n').map((l) => l.replace(/"time": [0-9.]+, /, ''));
  let i = 0;
  const wanted = expected.filter((l) => l.startsWith('analytics ')).map((l) => l.slice('analytics '.length));
  for (const l of lines) if (i < wanted.length && l === wanted[i]) i++;
  check(i === wanted.length, `analytics: ${i} of ${wanted.length} expected events, in order` +
        (i < wanted.length ? ` (missing ${wanted[i]})` : ''));
  const echoed = log.filter((l) => l.startsWith('analytics ')).length;
  check(echoed === analytics.trim().split('\n').length, `analytics lines echoed to the console: ${echoed}`);
  const prefsText = await page.evaluate(() => Module.ccall('tinyvet_prefs', 'string', [], []));
  const prefsBefore = Object.fromEntries(prefsText.trim().split('\n').filter(Boolean).map((l) => l.split('=')));
  for (const l of expected.filter((x) => x.startsWith('pref '))) {
    const [k, v] = l.slice(5).split('=');
    check(prefsBefore[k] === v, `pref ${k}=${v} after the script (have ${prefsBefore[k]})`);
  }

  // 3. A reload (the service worker allowed now): the store came back from IndexedDB.
  let v = await visit(page, '?seed=2');
  ok(`first frame after a reload at ${Math.round(v.ms)} ms`);
  const prefsAfterText = await page.evaluate(() => Module.ccall('tinyvet_prefs', 'string', [], []));
  const prefsAfter = Object.fromEntries(prefsAfterText.trim().split('\n').filter(Boolean).map((l) => l.split('=')));
  const lost = Object.keys(prefsBefore).filter((k) => prefsAfter[k] !== prefsBefore[k]);
  check(Object.keys(prefsBefore).length > 0 && lost.length === 0,
        `all ${Object.keys(prefsBefore).length} preferences survived the reload` + (lost.length ? ` (lost: ${lost.join(' ')})` : ''));
  check(!said(v.log, 'First Time Enter in Game'), 'a reload is not a first launch');
  await sleep(3000);
  await page.screenshot({ path: path.join(opts.shots, 'web-menu.png') });

  // The input: the browser's back button and Escape are the back key; mouse and touch press buttons.
  await page.evaluate(() => history.back());
  const logFile = () => page.evaluate(() => FS.readFile('/data/tinyvet.log', { encoding: 'utf8' }));
  check(await waitSaid(v.log, 'Exit Button Pressed'), "the browser's back button reached the game as the back key");
  check((await logFile()).includes('Exit Button Pressed'), 'the log is written to the data directory as well as the console');
  v = await visit(page, '?seed=2');
  await sleep(2500);
  await page.keyboard.press('Escape');
  check(await waitSaid(v.log, 'Exit Button Pressed'), 'Escape reached the game as the back key');
  v = await visit(page, '?seed=2');
  await sleep(2500);
  await page.mouse.click(512, 368);  // Play, at 1024x768
  check(await waitSaid(v.log, 'PlayButtonClicked'), 'a mouse click pressed Play');

  // 4. Offline, from the service worker's cache; a touch this time.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.setOfflineMode(true);
  v = await visit(page, '?seed=3');
  check(v.ms !== null, `offline: the installed copy played (first frame at ${Math.round(v.ms)} ms)`);
  await sleep(2500);
  await page.touchscreen.tap(512, 368);
  check(await waitSaid(v.log, 'PlayButtonClicked'), 'a touch pressed Play');
  await page.setOfflineMode(false);

  // 5. A rotation: the canvas follows the page's new shape.
  v = await visit(page, '?seed=4');
  await sleep(2500);
  for (const [w, h] of [[768, 1024], [1024, 768]]) {
    await page.setViewport({ width: w, height: h, hasTouch: true, isLandscape: w > h });
    await sleep(700);
    const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height,
                                           Math.round(innerWidth * devicePixelRatio), Math.round(innerHeight * devicePixelRatio)]);
    check(size[0] === size[2] && size[1] === size[3], `turned to ${w}x${h}: the canvas is ${size[0]}x${size[1]}`);
    if (w < h) await page.screenshot({ path: path.join(opts.shots, 'web-portrait.png') });
  }
  // A high-density screen: the canvas has its pixels, a touch still lands on Play.
  await page.setViewport({ ...viewport, deviceScaleFactor: 2 });
  v = await visit(page, '?seed=5');
  const dense = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  check(dense[0] === 2048 && dense[1] === 1536, `at 2 device pixels a point the canvas is ${dense[0]}x${dense[1]}`);
  await sleep(2500);
  await page.touchscreen.tap(512, 368);
  check(await waitSaid(v.log, 'PlayButtonClicked'), 'a touch pressed Play on the high-density screen');
} catch (e) {
  fail('the browser test stopped: ' + (e && e.stack || e));
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(profile, { recursive: true, force: true });
}
console.log(failures ? `web-test: ${failures} failed` : 'web-test: all passed');
console.log(`screenshots: ${path.join(opts.shots, 'web-treatment.png')}, ${path.join(opts.shots, 'web-menu.png')}`);
process.exit(failures ? 1 : 0);

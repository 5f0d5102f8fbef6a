// Headless Chromium against the browser build served on 127.0.0.1: a fresh profile per browser,
// the page's console kept, waits on the game's own lines.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

import {serve} from './serve.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repo = path.resolve(here, '../..');
export const buildDir = process.env.SWINGSHOT_WEB_BUILD || path.join(repo, 'build-web');

// The browser: SWINGSHOT_CHROMIUM, else chromium on PATH.
export function chromiumPath() {
  if (process.env.SWINGSHOT_CHROMIUM) return process.env.SWINGSHOT_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, 'chromium');
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch {}
  }
  throw new Error('chromium is not on PATH (install Debian\'s chromium, or set SWINGSHOT_CHROMIUM)');
}

export async function startServer() {
  if (!fs.existsSync(path.join(buildDir, 'index.html'))) {
    throw new Error(`${buildDir}/index.html is missing: build it with scripts/web`);
  }
  return serve(buildDir);
}

// A browser with a profile of its own (its IndexedDB included) that lives until close().
export async function launch(profileDir) {
  const userDataDir = profileDir || fs.mkdtempSync(path.join(os.tmpdir(), 'swingshot-chromium-'));
  // Without a GPU the page's WebGL runs on Chromium's software GL, which it gives only on request.
  const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic', '--enable-unsafe-swiftshader'];
  // Chromium will not start as root without it; users are not root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    userDataDir,
    args,
  });
  return {browser, userDataDir};
}

// Opens the page at the game's size (414 x 736 CSS pixels, one device pixel each unless
// deviceScaleFactor says more) and keeps its console; before(page) runs ahead of the navigation.
export async function openGame(browser, url, {before, deviceScaleFactor = 1} = {}) {
  const page = await browser.newPage();
  await page.setViewport({width: 414, height: 736, deviceScaleFactor, hasTouch: true, isMobile: false});
  const log = {lines: [], errors: [], listeners: new Set()};
  const told = () => log.listeners.forEach((listener) => listener());
  page.on('console', (message) => {
    const text = message.text();
    log.lines.push(text);
    if (message.type() === 'error') log.errors.push(text);
    if (process.env.SWINGSHOT_WEB_VERBOSE) console.log(`[page ${message.type()}] ${text}`);
    told();
  });
  page.on('pageerror', (error) => {
    log.errors.push(`page error: ${error.message}`);
    told();
  });
  page.on('requestfailed', (request) => {
    log.errors.push(`request failed: ${request.url()} (${request.failure() ? request.failure().errorText : '?'})`);
    told();
  });
  if (before) await before(page);
  page.gameLog = log;
  await page.goto(url);
  return page;
}

// Waits until the page's console has a line matching pattern (after the first `after` lines);
// answers the match. Fails at once when the page reports an error, and after `timeout` ms.
export function waitForLine(page, pattern, {timeout = 30000, after = 0} = {}) {
  const log = page.gameLog;
  return new Promise((resolve, reject) => {
    let seen = after;
    const done = (settle, value) => {
      clearTimeout(timer);
      log.listeners.delete(check);
      settle(value);
    };
    const check = () => {
      for (; seen < log.lines.length; ++seen) {
        const match = log.lines[seen].match(pattern);
        if (match) return done(resolve, match);
      }
      if (log.errors.length > 0) done(reject, new Error(`the page reported: ${log.errors.join(' | ')}`));
    };
    const timer = setTimeout(() => done(reject, new Error(`no console line like ${pattern} in ${timeout} ms; ` +
      `last lines: ${log.lines.slice(-5).join(' | ')}`)), timeout);
    log.listeners.add(check);
    check();
  });
}

// Waits until the game has run its frame number `frame` (the page counts them in swingshotTimes.frame).
export async function waitForFrame(page, frame, {timeout = 60000} = {}) {
  await page.waitForFunction((n) => (window.swingshotTimes.frame || 0) >= n, {polling: 'raf', timeout}, frame);
}

// A design point (1242 x 2208, y up) as CSS pixels on the page's canvas.
export async function pagePoint(page, designX, designY) {
  return page.evaluate((x, y) => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    const scale = Math.min(box.width / 1242, box.height / 2208);
    const left = box.left + (box.width - 1242 * scale) / 2;
    const top = box.top + (box.height - 2208 * scale) / 2;
    return {x: left + x * scale, y: top + (2208 - y) * scale};
  }, designX, designY);
}

// The canvas's pixels as {width, height, rgba}, read through a PNG of it.
export async function canvasPicture(page) {
  const {decodePng} = await import('./png.mjs');
  const url = await page.evaluate(() => document.getElementById('canvas').toDataURL('image/png'));
  return decodePng(Buffer.from(url.slice(url.indexOf(',') + 1), 'base64'));
}

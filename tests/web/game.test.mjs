// The browser build in headless Chromium, against the page served on 127.0.0.1:
//   node --test tests/web/      (after scripts/web and, for the picture, the native build)
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {buildDir, canvasPicture, launch, openGame, pagePoint, repo, startServer, waitForFrame, waitForLine} from './browser.mjs';
import {comparePictures, parityTolerance, writeFailureImages} from './parity.mjs';
import {serve} from './serve.mjs';

// A new save opens on the daily reward (30 gold on the first day); its plain collect button, where
// a finger holds the fire (low in the middle, clear of the buttons) and the won stage's plain
// collect button, in design points.
const LOGIN_COLLECT = {x: 288, y: 132};
const LOGIN_GOLD = 30;
const FIRE = {x: 621, y: 773};
const STAGE_COLLECT = {x: 621, y: 558};
const SEED = 7;
const READY = /^swingshot: battle ready at frame \d+, stage (\d+), gold (\d+)$/;

const frameNow = (page) => page.evaluate(() => window.swingshotTimes.frame || 0);

// Taps a point until the page writes a save (a button that takes touches only after its popup's
// entrance ignores the early taps); a tap waits 15 frames for its save before the next one.
async function tapUntilSaved(page, point) {
  const saves = await page.evaluate(() => window.swingshotTimes.saves || 0);
  for (let tries = 0; tries < 40; ++tries) {
    await page.touchscreen.tap(point.x, point.y);
    const until = (await frameNow(page)) + 15;
    const answer = await page.waitForFunction((n, last) => {
      const t = window.swingshotTimes;
      if ((t.saves || 0) > n) return 'saved';
      return t.frame >= last ? 'not yet' : false;
    }, {polling: 'raf', timeout: 30000}, saves, until);
    if ((await answer.jsonValue()) === 'saved') return;
  }
  assert.fail(`40 taps at ${point.x},${point.y} wrote no save`);
}

let server;
before(async () => {
  server = await startServer();
});
after(() => server && server.close());

function gameUrl(query) {
  return `${server.url}?${query}`;
}

// A browser with a fresh profile for one test, closed and removed after it.
async function withBrowser(body) {
  const session = await launch();
  try {
    await body(session.browser);
  } finally {
    await session.browser.close();
    fs.rmSync(session.userDataDir, {recursive: true, force: true});
  }
}

// Runs body(db) on a page of the game's origin that does not start the game, with the game's
// database open (made as the page makes it when new); answers what body answers.
async function withStorage(browser, body, arg) {
  const page = await browser.newPage();
  try {
    await page.goto(`${server.url}no-game-here`);
    return await page.evaluate(`new Promise((resolve, reject) => {
      const open = indexedDB.open('swingshot', 1);
      open.onupgradeneeded = () => open.result.createObjectStore('files');
      open.onerror = () => reject(open.error);
      open.onsuccess = () => Promise.resolve((${body})(open.result, ${JSON.stringify(arg)})).then((answer) => {
        open.result.close();
        resolve(answer);
      }, reject);
    })`);
  } finally {
    await page.close();
  }
}

// Every stored key with its value described: {key: {type, bytes | json}}.
const storedValues = (browser) => withStorage(browser, (db) => new Promise((resolve) => {
  const describe = (v) => (v instanceof Uint8Array ? {type: 'Uint8Array', bytes: Array.from(v)}
    : {type: Object.prototype.toString.call(v), json: JSON.stringify(v)});
  const files = db.transaction('files').objectStore('files');
  const keys = files.getAllKeys();
  const values = files.getAll();
  values.onsuccess = () => resolve(Object.fromEntries(keys.result.map((k, i) => [k, describe(values.result[i])])));
}));

// The stored save's bytes, or null.
async function storedSave(browser) {
  const stored = (await storedValues(browser))['settings.db'];
  return stored && stored.type === 'Uint8Array' ? stored.bytes : null;
}

describe('a new player in the browser', () => {
  test('loads without a console error, shows the progress bar, reaches the battle', async () => {
    await withBrowser(async (browser) => {
      const page = await openGame(browser, gameUrl(`seed=${SEED}`));
      await waitForLine(page, /^swingshot: running \(webgl drawing, 414x736\)$/);
      const ready = await waitForLine(page, READY);
      assert.equal(ready[1], '1');
      const state = await page.evaluate(() => ({
        loadingHidden: document.getElementById('loading').hidden,
        barFull: document.getElementById('bar-fill').style.width,
        notice: document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent,
      }));
      assert.deepEqual(state, {loadingHidden: true, barFull: '100%', notice: ''});

      assert.deepEqual(page.gameLog.errors, []);
    });
  });

  // A small window takes the half set: the page fetches its first pack and the shared one before the
  // game starts, and the rest only after the first battle frame.
  test('the first battle frame needs only the first packs of its set; the rest comes after it', async () => {
    await withBrowser(async (browser) => {
      const page = await openGame(browser, gameUrl(`seed=${SEED}`));
      await waitForLine(page, READY);
      await waitForLine(page, /^swingshot: every asset is in$/);
      const fetched = await page.evaluate(() => {
        const ready = window.swingshotTimes.battleReady;
        return performance.getEntriesByType('resource').filter((e) => /\.pack$/.test(e.name))
          .map((e) => [e.name.slice(e.name.lastIndexOf('/') + 1), e.responseEnd <= ready, e.startTime >= ready]);
      });
      // The offline copy fetches every pack again later on: only the page's own requests count here.
      const first = fetched.filter(([, before]) => before).map(([name]) => name).sort();
      assert.deepEqual(first, ['assets-common-first.pack', 'assets-half-first.pack']);
      const after = [...new Set(fetched.filter(([, , later]) => later).map(([name]) => name))].sort();
      assert.ok(after.includes('assets-common-later.pack') && after.includes('assets-half-later.pack'), String(after));
      const sounds = await page.evaluate(() => Module.FS.stat('/assets/sound/state_main.mp3').size);
      assert.ok(sounds > 0, 'the music is in');
      assert.deepEqual(page.gameLog.errors, []);
    });
  });

  test('a held touch wins stage 1; the save survives a tab closed right after a flush, and a reload', async () => {
    await withBrowser(async (browser) => {
      const url = gameUrl(`seed=${SEED}`);
      const page = await openGame(browser, url);
      const first = await waitForLine(page, READY);
      assert.equal(first[1], '1');
      // The daily reward's popup slides in over the battle (90 frames), then a tap collects it.
      await waitForFrame(page, (await page.evaluate(() => window.swingshotTimes.battleReadyFrame)) + 90);
      await tapUntilSaved(page, await pagePoint(page, LOGIN_COLLECT.x, LOGIN_COLLECT.y));
      // Once the popup has gone (60 frames), a finger held on the battle fires until the stage is won.
      await waitForFrame(page, (await frameNow(page)) + 60);
      const fire = await pagePoint(page, FIRE.x, FIRE.y);
      await page.touchscreen.touchStart(fire.x, fire.y);
      const result = await waitForLine(page, /^stage (\d+) (won|lost)(?:, (\d+) gold)?$/, {timeout: 120000});
      await page.touchscreen.touchEnd();
      assert.deepEqual([result[1], result[2]], ['1', 'won']);
      // The stage's analytics went to the console, one JSON line each.
      const events = page.gameLog.lines.filter((l) => l.startsWith('{')).map((l) => JSON.parse(l));
      assert.ok(events.length > 0, 'a played stage records analytics');
      for (const event of events) assert.deepEqual(Object.keys(event), ['time', 'event', 'value']);

      // Collecting the stage's gold is saved (the plain collect button takes touches 2 s after the
      // popup opens); the tab goes the moment that save is handed over.
      await tapUntilSaved(page, await pagePoint(page, STAGE_COLLECT.x, STAGE_COLLECT.y));
      await page.close();
      assert.deepEqual(page.gameLog.errors, []);

      const again = await openGame(browser, url);
      const reopened = await waitForLine(again, READY);
      assert.equal(reopened[1], '2', 'a tab opened after the closed one goes on at stage 2');
      const gold = Number(reopened[2]);
      const expected = Number(first[2]) + LOGIN_GOLD + Number(result[3]);
      assert.ok(gold >= expected, `gold ${gold} keeps the collected stage gold (at least ${expected})`);
      const lines = again.gameLog.lines.length;
      await again.reload();
      const reloaded = await waitForLine(again, READY, {after: lines});
      assert.deepEqual([reloaded[1], reloaded[2]], ['2', reopened[2]], 'after a reload: stage 2, the same gold');
      assert.deepEqual(again.gameLog.errors, []);
    });
  });

  test('a browser that refuses storage shows one line and play goes on unsaved', async () => {
    await withBrowser(async (browser) => {
      const page = await openGame(browser, gameUrl(`seed=${SEED}`), {
        before: (p) => p.evaluateOnNewDocument(() => {
          // As a private window with storage turned off answers.
          Object.defineProperty(window, 'indexedDB', {
            get() {
              return {open() { throw new DOMException('refused', 'SecurityError'); }};
            },
          });
        }),
      });
      await waitForLine(page, /^swingshot: battle ready/);
      const notice = await page.evaluate(() => {
        const n = document.getElementById('notice');
        return n.hidden ? '' : n.textContent;
      });
      assert.match(notice, /^Progress is not saved in this tab \(storage refused\); play goes on\.$/);
      assert.equal(page.gameLog.lines.filter((l) => l.startsWith('save: ')).length, 1);
      // The line covers the bottom buttons until a tap puts it away.
      await page.click('#notice');
      assert.equal(await page.evaluate(() => document.getElementById('notice').hidden), true);
      // Play goes on: frames keep coming.
      await waitForFrame(page, (await frameNow(page)) + 30);
      assert.deepEqual(page.gameLog.errors, []);
    });
  });

  test('a storage open that never answers: play starts unsaved after the limit, a late answer writes nothing', async () => {
    await withBrowser(async (browser) => {
      const url = gameUrl(`seed=${SEED}&autoplay`);
      // A player with a save: one stage-1 start kept.
      const first = await openGame(browser, url);
      await waitForLine(first, READY);
      await first.waitForFunction(() => (window.swingshotTimes.saves || 0) > 0, {polling: 'raf'});
      await first.close();
      const kept = await storedSave(browser);
      assert.ok(kept.length > 0);

      // The open's answers are held until the test lets them through.
      const page = await openGame(browser, url, {
        before: (p) => p.evaluateOnNewDocument(() => {
          const real = window.indexedDB;
          const held = [];
          window.releaseStorage = () => held.splice(0).forEach((deliver) => deliver());
          Object.defineProperty(window, 'indexedDB', {
            get() {
              return {
                open(name, version) {
                  const request = real.open(name, version);
                  const answer = {get result() { return request.result; }, get error() { return request.error; }};
                  for (const type of ['success', 'error', 'blocked']) {
                    request.addEventListener(type, (event) => held.push(() => answer[`on${type}`] && answer[`on${type}`](event)));
                  }
                  return answer;
                },
              };
            },
          });
        }),
      });
      await waitForLine(page, /^save: storage did not answer in 5 s$/);
      await waitForLine(page, READY);
      const shown = await page.evaluate(() => ({
        notice: document.getElementById('notice').textContent,
        after: window.swingshotTimes.notice - window.swingshotTimes.downloaded,
      }));
      assert.equal(shown.notice, 'Progress is not saved in this tab (storage refused); play goes on.');
      assert.ok(shown.after >= 5000, `the notice came ${shown.after} ms after the download`);
      // The open answers now; the game goes on committing (the built-in player collects the reward).
      const commits = await page.evaluate(() => {
        window.releaseStorage();
        return window.swingshotTimes.commits || 0;
      });
      await page.waitForFunction((n) => window.swingshotTimes.commits > n, {polling: 'raf', timeout: 30000}, commits);
      assert.equal(await page.evaluate(() => window.swingshotTimes.saves || 0), 0);
      assert.equal(page.gameLog.lines.filter((l) => l.startsWith('save: ')).length, 1);
      assert.deepEqual(page.gameLog.errors, []);
      await page.close();
      assert.deepEqual(await storedSave(browser), kept, 'the stored save is as the first tab left it');
    });
  });

  test('a held fire vibrates at most once every 24 frames, as the desktop shakes', async () => {
    await withBrowser(async (browser) => {
      const page = await openGame(browser, gameUrl(`seed=${SEED}&autoplay`), {
        before: (p) => p.evaluateOnNewDocument(() => {
          // Every call the game makes, with the frame it came in (the page vibrates only after a touch).
          window.vibrations = [];
          Object.defineProperty(navigator, 'userActivation', {get: () => ({hasBeenActive: true, isActive: true})});
          navigator.vibrate = (ms) => {
            window.vibrations.push({frame: (window.swingshotTimes || {}).frame, ms});
            return true;
          };
        }),
      });
      const ready = await waitForLine(page, READY);
      assert.equal(ready[1], '1');
      // Eight seconds of the built-in player firing at the first stage.
      const start = await page.evaluate(() => window.swingshotTimes.frame);
      await waitForFrame(page, start + 480);
      const calls = await page.evaluate((from, to) =>
        window.vibrations.filter((v) => v.frame >= from && v.frame < to), start, start + 480);
      assert.ok(calls.length >= 5, `the fire vibrates (${calls.length} calls)`);
      const gaps = calls.slice(1).map((v, i) => v.frame - calls[i].frame);
      assert.ok(Math.min(...gaps) >= 24, `gaps in frames: ${gaps.join(' ')}`);
      for (const call of calls) assert.ok(call.ms === 30 || call.ms === 120, `a ${call.ms} ms buzz`);
      assert.deepEqual(page.gameLog.errors, []);
    });
  });

  test('a second tab shows the saved progress but keeps nothing while the first one plays', async () => {
    await withBrowser(async (browser) => {
      const url = gameUrl(`seed=${SEED}`);
      const first = await openGame(browser, url);
      await waitForLine(first, READY);
      const second = await openGame(browser, url);
      await waitForLine(second, READY);
      const notices = await Promise.all([first, second].map((p) => p.evaluate(() => {
        const n = document.getElementById('notice');
        return n.hidden ? '' : n.textContent;
      })));
      assert.deepEqual(notices, ['', 'Progress is not saved in this tab (the game is open in another tab); play goes on.']);
      assert.deepEqual(await second.evaluate(() => window.swingshotTimes.saves || 0), 0);
      assert.deepEqual([...first.gameLog.errors, ...second.gameLog.errors], []);
    });
  });

  test('a dense screen gets a sharp canvas, a landscape window a portrait one in the middle', async () => {
    await withBrowser(async (browser) => {
      const page = await openGame(browser, gameUrl(`seed=${SEED}`), {deviceScaleFactor: 2});
      await waitForLine(page, /^swingshot: running \(webgl drawing, 828x1472\)$/);
      await page.setViewport({width: 1024, height: 640, deviceScaleFactor: 1, hasTouch: true});
      const box = await page.waitForFunction(() => {
        const c = document.getElementById('canvas');
        const r = c.getBoundingClientRect();
        // The drawing buffer follows at the next frame.
        return c.width === 360 ? {left: r.left, width: r.width, height: r.height, buffer: [c.width, c.height]} : null;
      }, {polling: 'raf', timeout: 5000}).then((h) => h.jsonValue());
      assert.deepEqual(box, {left: 332, width: 360, height: 640, buffer: [360, 640]});
      assert.deepEqual(page.gameLog.errors, []);
    });
  });

  test('the page hidden is the background: frames stop, and come back when it is shown', async () => {
    await withBrowser(async (browser) => {
      const page = await openGame(browser, gameUrl(`seed=${SEED}`));
      await waitForLine(page, /^swingshot: battle ready/);
      const setHidden = (hidden) => page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
        Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (h ? 'hidden' : 'visible')});
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      // The game's frames over some of the browser's own (which go on: the page is only told it
      // is hidden).
      const gameFramesOver = (browserFrames) => page.evaluate((n) => new Promise((resolve) => {
        const start = window.swingshotTimes.frame;
        const next = (left) => (left === 0 ? resolve(window.swingshotTimes.frame - start)
          : requestAnimationFrame(() => next(left - 1)));
        next(n);
      }), browserFrames);
      assert.ok(await gameFramesOver(60) > 10, 'frames run while shown');
      await setHidden(true);
      await gameFramesOver(2);
      assert.equal(await gameFramesOver(60), 0, 'no frame runs while hidden');
      await setHidden(false);
      assert.ok(await gameFramesOver(60) > 10, 'frames run again once shown');
      assert.deepEqual(page.gameLog.errors, []);
    });
  });
});

// Stored values that are no save this page wrote (JavaScript expressions, made in the page).
const NOT_SAVES = [
  ['a string', "'not a save'"],
  ['an empty byte array', 'new Uint8Array(0)'],
  ['an empty array', '[]'],
  ['a number', '42'],
  ['an object', '({gold: 1e9})'],
  ['bytes that are no database', 'new Uint8Array(8192).fill(0x5a)'],
  ['a database header over damaged pages',
   "(() => { const b = new Uint8Array(8192).fill(0xa5); b.set(new TextEncoder().encode('SQLite format 3\\0')); return b; })()"],
];

describe('a stored value that is not a save', () => {
  for (const [name, value] of NOT_SAVES) {
    test(`${name}: kept under its own key and named on the page; a new game is saved beside it`, async () => {
      await withBrowser(async (browser) => {
        await withStorage(browser, (db, expression) => new Promise((resolve, reject) => {
          const tx = db.transaction('files', 'readwrite');
          tx.objectStore('files').put((0, eval)(expression), 'settings.db');
          tx.oncomplete = resolve;
          tx.onabort = () => reject(tx.error);
        }), value);
        const before = await storedValues(browser);

        const page = await openGame(browser, gameUrl(`seed=${SEED}`));
        const ready = await waitForLine(page, READY);
        assert.equal(ready[1], '1', 'a new game');
        await page.waitForFunction(() => (window.swingshotTimes.saves || 0) > 0, {polling: 'raf'});
        const notice = await page.evaluate(() => document.getElementById('notice').textContent);
        const kept = notice.match(/^The stored save could not be read: it is kept in this browser as (settings\.db\.corrupt-\d{8}-\d{6}), and a new game starts\.$/);
        assert.ok(kept, `the notice: ${notice}`);

        const after = await storedValues(browser);
        assert.deepEqual(Object.keys(after).sort(), [kept[1], 'settings.db'].sort());
        assert.deepEqual(after[kept[1]], before['settings.db'], 'the stored value, unchanged, under its own key');
        assert.equal(after['settings.db'].type, 'Uint8Array');
        assert.ok(after['settings.db'].bytes.length > 0, 'the new game is saved');
        assert.deepEqual(page.gameLog.errors, []);

        // The kept value stays where it is; the next start reads the new game without a notice.
        const lines = page.gameLog.lines.length;
        await page.reload();
        await waitForLine(page, READY, {after: lines});
        assert.equal(await page.evaluate(() => document.getElementById('notice').hidden), true);
        assert.deepEqual(Object.keys(await storedValues(browser)).sort(), Object.keys(after).sort());
      });
    });
  }
});

const OFFLINE = /^swingshot: kept for offline play$/;

// A server of the test's own for a folder: its stop is the network cut.
async function ownServer(folder) {
  const own = await serve(folder);
  own.cut = () => {
    own.closeAllConnections();
    return new Promise((resolve) => own.close(resolve));
  };
  return own;
}

describe('installed and offline', () => {
  test('the page is installable: a manifest for a portrait game in full screen, with its icons', async () => {
    await withBrowser(async (browser) => {
      const page = await openGame(browser, gameUrl(`seed=${SEED}`));
      await waitForLine(page, OFFLINE);
      const client = await page.createCDPSession();
      const manifest = await client.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
      const data = JSON.parse(manifest.data);
      assert.deepEqual([data.display, data.orientation, data.start_url], ['fullscreen', 'portrait', './']);
      assert.deepEqual((await client.send('Page.getInstallabilityErrors')).installabilityErrors, []);
      // Each icon is a PNG of the size it claims.
      const {decodePng} = await import('./png.mjs');
      for (const icon of data.icons) {
        const png = decodePng(fs.readFileSync(path.join(buildDir, icon.src)));
        assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
      }
    });
  });

  test('after its first load the page reloads and reaches the battle with the network cut', async () => {
    const own = await ownServer(buildDir);
    try {
      await withBrowser(async (browser) => {
        const page = await openGame(browser, `${own.url}?seed=${SEED}`);
        const first = await waitForLine(page, READY);
        await waitForLine(page, OFFLINE);
        await page.waitForFunction(() => (window.swingshotTimes.saves || 0) > 0, {polling: 'raf'});
        await own.cut();

        // A request that reached for the network would fail, and fail the wait.
        const lines = page.gameLog.lines.length;
        await page.reload();
        const again = await waitForLine(page, READY, {after: lines});
        assert.deepEqual([again[1], again[2]], [first[1], first[2]], 'the saved game, offline');
        const state = await page.evaluate(() => ({
          controlled: !!navigator.serviceWorker.controller,
          notice: document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent,
        }));
        assert.deepEqual(state, {controlled: true, notice: ''});
        assert.deepEqual(page.gameLog.errors, []);
      });
    } finally {
      await own.cut();
    }
  });
});

// The native software picture of a seeded run's frame with an asset set, or null (the test skipped)
// when the native build is missing.
async function nativePicture(t, set, frames) {
  const native = process.env.SWINGSHOT_NATIVE || path.join(repo, 'build', 'swingshot');
  if (!fs.existsSync(native)) {
    t.skip(`${native} is not built`);
    return null;
  }
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'swingshot-parity-'));
  try {
    const nativePng = path.join(work, 'native.png');
    execFileSync(native, ['--headless', '--autoplay', '--seed', String(SEED), '--frames', String(frames),
      '--size', '414x736', '--asset-set', set, '--save-dir', path.join(work, 'save'), '--screenshot', nativePng,
      '--quiet']);
    const {decodePng} = await import('./png.mjs');
    return decodePng(fs.readFileSync(nativePng));
  } finally {
    fs.rmSync(work, {recursive: true, force: true});
  }
}

// Waits for the page's run to stop after `frames` and compares its canvas with the native picture.
async function assertStoppedPictureMatches(page, name, frames, expected) {
  await waitForLine(page, new RegExp(`^swingshot: stopped after ${frames} frames`), {timeout: 90000});
  const actual = await canvasPicture(page);
  const {channel, share} = parityTolerance();
  const result = comparePictures(expected, actual, channel);
  if (result.share > share) {
    const dir = writeFailureImages(name, expected, actual);
    assert.fail(`${(result.share * 100).toFixed(2)} % of the pixels differ by more than ${channel} ` +
      `(worst ${result.worst}); pictures in ${dir}`);
  }
}

describe('the picture', () => {
  // With each asset set: 414x736 takes the half one, the full one is asked for.
  for (const set of ['half', 'full']) test(`a fixed frame of a seeded run with the ${set} asset set, drawn with WebGL, matches the native software picture`, async (t) => {
    // The built-in player collects the reward and fires, so the frame is a battle in full swing.
    const frames = 900;
    const expected = await nativePicture(t, set, frames);
    if (!expected) return;
    await withBrowser(async (browser) => {
      const page = await openGame(browser, gameUrl(`seed=${SEED}&autoplay&frames=${frames}&asset-set=${set}`));
      await waitForLine(page, /^swingshot: running \(webgl drawing/);
      await assertStoppedPictureMatches(page, `web_frame_${set}`, frames, expected);
      assert.deepEqual(page.gameLog.errors, []);
    });
  });

  // A slow network: the later packs are held until stage 2 is under way, so its background and
  // enemies are read before their files are in; once in, they draw as the native run does.
  test('pictures read before their pack is in are drawn once it is', async (t) => {
    const frames = 1900;
    const releaseAt = 1750; // stage 2's battle has begun
    const expected = await nativePicture(t, 'half', frames);
    if (!expected) return;
    await withBrowser(async (browser) => {
      const held = [];
      let holding = true;
      const page = await openGame(browser, gameUrl(`seed=${SEED}&autoplay&frames=${frames}&asset-set=half`), {
        before: async (p) => {
          await p.setRequestInterception(true);
          p.on('request', (request) => {
            if (holding && /-later\.pack$/.test(request.url())) held.push(request);
            else request.continue();
          });
        },
      });
      await waitForFrame(page, releaseAt, {timeout: 90000});
      await waitForLine(page, /^stage 1 won/);
      assert.equal(held.length, 2, 'both later packs were held');
      holding = false;
      held.forEach((request) => request.continue());
      await waitForLine(page, /^swingshot: every asset is in$/);
      assert.ok((await frameNow(page)) < frames - 60, 'the packs came in while the stage went on');
      await assertStoppedPictureMatches(page, 'web_frame_late_packs', frames, expected);
      assert.deepEqual(page.gameLog.lines.filter((line) => /cannot|missing/.test(line)), []);
      assert.deepEqual(page.gameLog.errors, []);
    });
  });
});

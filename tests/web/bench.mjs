// Measures the browser build in headless Chromium (a benchmark, not a test):
//   node tests/web/bench.mjs [--runs N]
// 1. Page load to the first interactive battle frame (the battle on stage and taking touches),
//    from the navigation's start, each run in a fresh profile: with the simulated advertisement
//    announced at once (ad-seconds=0, what the native start-up benchmark measures) and with the
//    default 1.5 s it takes to load; unthrottled, and with the network held to 40 and 10 Mbit/s
//    (20 ms round trips) by the browser's own throttling. The server compresses what it sends, as a
//    web server is set up to; the bytes counted are those that came over the wire before that frame.
// 2. The frames of the first stage after its first second, played by the built-in player: the
//    time the game's frame took in the page, and the time between frames shown.
import fs from 'node:fs';

import {launch, openGame, startServer, waitForLine} from './browser.mjs';

const runsAt = process.argv.indexOf('--runs');
const runs = runsAt > 0 ? Number(process.argv[runsAt + 1]) : 5;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

const ms = (v) => `${v.toFixed(1)} ms`;

// Megabits a second, or none for the machine's own speed.
async function throttle(page, mbits) {
  if (!mbits) return;
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 20, downloadThroughput: (mbits * 1e6) / 8, uploadThroughput: (mbits * 1e6) / 8,
  });
}

async function loadToBattle(server, query, mbits) {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const session = await launch();
    try {
      const page = await openGame(session.browser, `${server.url}?${query}`, {before: (p) => throttle(p, mbits)});
      await waitForLine(page, /^swingshot: battle ready/);
      const t = await page.evaluate(() => {
        const ready = window.swingshotTimes.battleReady;
        const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
        const before = entries.filter((e) => e.responseEnd <= ready);
        return {...window.swingshotTimes, bytes: before.reduce((sum, e) => sum + e.transferSize, 0)};
      });
      times.push(t);
    } finally {
      await session.browser.close();
      fs.rmSync(session.userDataDir, {recursive: true, force: true});
    }
  }
  return times;
}

async function firstStageFrames(server) {
  const session = await launch();
  try {
    const page = await openGame(session.browser, `${server.url}?seed=7&autoplay&ad-seconds=0`);
    await waitForLine(page, /^swingshot: battle ready/);
    const ready = await page.evaluate(() => {
      window.swingshotFrameLog = [];
      const previous = Module.onFrame;
      Module.onFrame = (frame, work) => {
        window.swingshotFrameLog.push([frame, work, performance.now()]);
        if (previous) previous(frame, work);
      };
      return window.swingshotTimes.battleReady;
    });
    await waitForLine(page, /^stage 1 (won|lost)/, {timeout: 180000});
    const log = await page.evaluate(() => window.swingshotFrameLog);
    const steady = log.filter(([, , at]) => at > ready + 1000);
    const work = steady.map(([, w]) => w);
    const gaps = [];
    for (let i = 1; i < steady.length; ++i) gaps.push(steady[i][2] - steady[i - 1][2]);
    return {frames: steady.length, work, gaps};
  } finally {
    await session.browser.close();
    fs.rmSync(session.userDataDir, {recursive: true, force: true});
  }
}

const server = await startServer();
try {
  for (const mbits of [0, 40, 10]) {
    for (const [label, query] of [['advertisement at once', 'seed=7&ad-seconds=0'], ['advertisement after 1.5 s', 'seed=7']]) {
      const times = await loadToBattle(server, query, mbits);
      const ready = times.map((t) => t.battleReady);
      const downloaded = times.map((t) => t.downloaded);
      const started = times.map((t) => t.started);
      const bytes = times.map((t) => t.bytes);
      console.log(`load to the first interactive battle frame (${label}, ${mbits ? `${mbits} Mbit/s` : 'unthrottled'}), ` +
        `${runs} runs: median ${ms(median(ready))} (min ${ms(Math.min(...ready))}, max ${ms(Math.max(...ready))}); ` +
        `downloaded at ${ms(median(downloaded))}, running at ${ms(median(started))}; ` +
        `${(median(bytes) / 1e6).toFixed(2)} MB over the wire before it`);
    }
  }
  const {frames, work, gaps} = await firstStageFrames(server);
  console.log(`first stage after its first second, ${frames} frames: frame work median ${ms(median(work))}, ` +
    `95th ${ms(percentile(work, 0.95))}, max ${ms(Math.max(...work))}; between frames median ${ms(median(gaps))}, ` +
    `95th ${ms(percentile(gaps, 0.95))}, max ${ms(Math.max(...gaps))}, ${gaps.filter((g) => g > 33).length} over 33 ms`);
} finally {
  server.close();
}

// The README's picture of the page: a desktop window, the game letter-boxed in it, the first
// stage under fire.   node tests/web/screenshot.mjs docs/web.png
import fs from 'node:fs';

import {launch, openGame, pagePoint, startServer, waitForFrame, waitForLine} from './browser.mjs';

const out = process.argv[2] || 'docs/web.png';
const server = await startServer();
const session = await launch();
try {
  const page = await openGame(session.browser, `${server.url}?seed=7`);
  await page.setViewport({width: 1024, height: 640, deviceScaleFactor: 1, hasTouch: true});
  await waitForLine(page, /^swingshot: battle ready/);
  // In game frames (60 a second): the reward popup slides in, goes, and the fire goes on a while.
  const after = async (frames) => waitForFrame(page, (await page.evaluate(() => window.swingshotTimes.frame)) + frames);
  await after(90);
  const collect = await pagePoint(page, 288, 132);
  await page.mouse.click(collect.x, collect.y);
  await after(60);
  const fire = await pagePoint(page, 621, 773);
  await page.mouse.move(fire.x, fire.y);
  await page.mouse.down();
  await after(150);
  await page.screenshot({path: out});
  await page.mouse.up();
  console.log(`wrote ${out}`);
} finally {
  await session.browser.close();
  fs.rmSync(session.userDataDir, {recursive: true, force: true});
  server.close();
}

// Compares two pictures per channel with the tolerance the GPU renderer's parity table uses.
import fs from 'node:fs';
import path from 'node:path';

import {buildDir, repo} from './browser.mjs';
import {encodePng} from './png.mjs';

// The native parity table's numbers, read from its header so that both stay one rule; the
// defaults are the same numbers for a tree without it.
export function parityTolerance() {
  const tolerance = {channel: 24, share: 0.004};
  const header = path.join(repo, 'tests', 'support', 'GpuParity.h');
  if (!fs.existsSync(header)) return tolerance;
  const text = fs.readFileSync(header, 'utf8');
  const channel = text.match(/kChannelTolerance\s*=\s*(\d+)/);
  const share = text.match(/kDifferingShare\s*=\s*([0-9.eE+-]+)/);
  if (channel) tolerance.channel = Number(channel[1]);
  if (share) tolerance.share = Number(share[1]);
  return tolerance;
}

// A pixel differs when one of its colour channels is further apart than channelTolerance. Alpha is
// left out: the page's canvas is opaque, so what a player sees is the colour alone (the software
// surface keeps the blended alpha, WebGL's drawing buffer has none).
export function comparePictures(a, b, channelTolerance) {
  if (a.width !== b.width || a.height !== b.height) {
    return {differing: a.width * a.height, share: 1, worst: 255, sizes: `${a.width}x${a.height} vs ${b.width}x${b.height}`};
  }
  let differing = 0;
  let worst = 0;
  for (let i = 0; i < a.rgba.length; i += 4) {
    let pixelWorst = 0;
    for (let c = 0; c < 3; ++c) pixelWorst = Math.max(pixelWorst, Math.abs(a.rgba[i + c] - b.rgba[i + c]));
    worst = Math.max(worst, pixelWorst);
    if (pixelWorst > channelTolerance) ++differing;
  }
  return {differing, share: differing / (a.width * a.height), worst};
}

// Writes NAME_native.png, NAME_web.png and NAME_diff.png (differences in red over a dimmed copy of
// the native picture) into build-web/parity-failures; answers the folder.
export function writeFailureImages(name, native, web) {
  const dir = path.join(buildDir, 'parity-failures');
  fs.mkdirSync(dir, {recursive: true});
  fs.writeFileSync(path.join(dir, `${name}_native.png`), encodePng(native));
  fs.writeFileSync(path.join(dir, `${name}_web.png`), encodePng(web));
  if (native.width === web.width && native.height === web.height) {
    const diff = new Uint8Array(native.rgba.length);
    for (let i = 0; i < diff.length; i += 4) {
      let d = 0;
      for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(native.rgba[i + c] - web.rgba[i + c]));
      diff[i] = d > 0 ? Math.min(255, 64 + d * 4) : native.rgba[i] >> 2;
      diff[i + 1] = d > 0 ? 0 : native.rgba[i + 1] >> 2;
      diff[i + 2] = d > 0 ? 0 : native.rgba[i + 2] >> 2;
      diff[i + 3] = 255;
    }
    fs.writeFileSync(path.join(dir, `${name}_diff.png`), encodePng({width: native.width, height: native.height, rgba: diff}));
  }
  return dir;
}

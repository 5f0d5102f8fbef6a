// Packs the asset folder for the page: for each set (full, half) the files the first screens read
// and the rest, and the files both sets share likewise; the page downloads the shared and its set's
// first packs before the game starts and the others once the battle is on. Writes packs.json
// (every pack's files, and the pixel size of each picture in a later pack, which the game may read
// before the pack is in) beside them.
//   node host/web/page/make-packs.mjs ASSETS FOLDER
// A pack is a 32-bit little-endian length, that many bytes of JSON ([[name, size], ...], names
// relative to the asset folder), then the files' bytes in that order.
import fs from 'node:fs';
import path from 'node:path';

const [assets, folder] = process.argv.slice(2);
if (!assets || !folder) {
  console.error('make-packs: usage: make-packs.mjs ASSETS FOLDER');
  process.exit(2);
}

function walk(dir, prefix = '') {
  return fs.readdirSync(dir, {withFileTypes: true}).sort((a, b) => (a.name < b.name ? -1 : 1)).flatMap((e) =>
    e.isDirectory() ? walk(path.join(dir, e.name), `${prefix}${e.name}/`) : [`${prefix}${e.name}`]);
}

const HALF = 'half/';
// What the first screens read (the logo, the battle and a new player's daily reward), beyond the
// tables, skeletons, atlases, sheets and particle files, which are all read as the game starts.
const firstPictures = new Set(['bg/map_1.png', 'logo.png', 'shake.png', 'batchRope.png', 'art_0.png',
  'loginRewardBg.png', '2001.png', 'goldDrop.png', 'Winner.png', 'win_boss_stay.png', 'ui_meiri_guang.png']);
// The sheets' lists are all read as the battle is built; of their pages, only those of the battle,
// the hero a new player has, the obstacles and the popups are drawn first.
const laterPages = /^TP\/(Attackers100[2-6]|commonUI)\.sst$/;
const isFirst = (name) => !laterPages.test(name) && (/^json\//.test(name) || /^effect\//.test(name) ||
  /^TP\//.test(name) || /\.(json|atlas|fnt)$/.test(name) || firstPictures.has(name));

const files = walk(assets).filter((name) => name !== 'manifest.txt');
const halfNames = new Set(files.filter((n) => n.startsWith(HALF)).map((n) => n.slice(HALF.length)));
const packs = {'common-first': [], 'common-later': [], 'full-first': [], 'full-later': [], 'half-first': [],
  'half-later': []};
for (const name of files) {
  // A file of the full set that the half one has too belongs to the full set; the rest is shared.
  const set = name.startsWith(HALF) ? 'half' : halfNames.has(name) ? 'full' : 'common';
  const own = set === 'half' ? name.slice(HALF.length) : name;
  packs[`${set}-${isFirst(own) ? 'first' : 'later'}`].push(name);
}

// A PNG's size is in its header; a sheet's archived page has it in the list beside it.
function pictureSize(name) {
  const full = path.join(assets, name);
  if (name.endsWith('.png')) {
    const head = fs.readFileSync(full).subarray(0, 24);
    if (head.length === 24 && head.toString('latin1', 12, 16) === 'IHDR') {
      return [head.readUInt32BE(16), head.readUInt32BE(20)];
    }
  } else if (name.endsWith('.sst')) {
    const list = full.slice(0, -'.sst'.length) + '.plist';
    const sizes = fs.existsSync(list) ? [...fs.readFileSync(list, 'utf8').matchAll(
      /<key>size<\/key>\s*<string>\{(\d+),(\d+)\}<\/string>/g)] : [];
    if (sizes.length) return [Number(sizes.at(-1)[1]), Number(sizes.at(-1)[2])];
  }
  return null;
}
const isPicture = (name) => /\.(png|sst|jpe?g|tiff?)$/i.test(name);

const index = {};
for (const [pack, names] of Object.entries(packs)) {
  const sizes = {};
  if (pack.endsWith('-later')) {
    for (const name of names.filter(isPicture)) {
      sizes[name] = pictureSize(name);
      if (!sizes[name]) {
        console.error(`make-packs: the size of ${name} is unknown; the game could not draw it before its pack is in`);
        process.exit(1);
      }
    }
  }
  const head = Buffer.from(JSON.stringify(names.map((n) => [n, fs.statSync(path.join(assets, n)).size])));
  const length = Buffer.alloc(4);
  length.writeUInt32LE(head.length);
  const body = Buffer.concat([length, head, ...names.map((n) => fs.readFileSync(path.join(assets, n)))]);
  fs.writeFileSync(path.join(folder, `assets-${pack}.pack`), body);
  index[pack] = {file: `assets-${pack}.pack`, bytes: body.length, files: names, sizes};
  console.log(`assets-${pack}.pack: ${names.length} files, ${(body.length / 1048576).toFixed(2)} MB`);
}
fs.writeFileSync(path.join(folder, 'packs.json'), JSON.stringify(index));

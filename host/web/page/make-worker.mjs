// Writes a build folder's service worker from worker.js beside this file: the build's id and its
// files, each with its SHA-256. The id is made from the files, so an unchanged build keeps its id.
//   node host/web/page/make-worker.mjs FOLDER FILE...
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const [folder, ...names] = process.argv.slice(2);
if (!folder || names.length === 0) {
  console.error('make-worker: usage: make-worker.mjs FOLDER FILE...');
  process.exit(2);
}
const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');
const files = names.map((name) => {
  const file = path.join(folder, name);
  if (!fs.existsSync(file)) {
    console.error(`make-worker: ${file} is missing`);
    process.exit(1);
  }
  return {name, sha256: sha256(fs.readFileSync(file))};
});
const build = sha256(files.map((f) => `${f.sha256}  ${f.name}\n`).join('')).slice(0, 16);

const template = fs.readFileSync(path.join(path.dirname(fileURLToPath(import.meta.url)), 'worker.js'), 'utf8');
const marks = ["'@BUILD@'", "'@FILES@'"];
for (const mark of marks) {
  if (template.split(mark).length !== 2) {
    console.error(`make-worker: worker.js must hold ${mark} once`);
    process.exit(1);
  }
}
const worker = template.replace(marks[0], () => JSON.stringify(build)).replace(marks[1], () => JSON.stringify(files, null, 2));
fs.writeFileSync(path.join(folder, 'worker.js'), worker);
console.log(`build ${build}: ${files.length} files kept for offline play`);

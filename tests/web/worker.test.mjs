// The page's service worker (host/web/page/worker.js as scripts/web writes it) run in node against
// stand-ins for the browser's caches and network: what it keeps, what it drops, what it answers.
//   node --test tests/web/
import {describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import vm from 'node:vm';

import {repo} from './browser.mjs';

const SCOPE = 'https://game.example/play/';
const BUILD = {'index.html': '<!doctype html>', 'page.js': 'page();', 'swingshot.wasm': 'wasm bytes'};

// Writes a build's files and its worker; answers the worker's source.
function writeBuild(files) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'swingshot-worker-'));
  try {
    for (const [name, text] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), text);
    execFileSync(process.execPath, [path.join(repo, 'host/web/page/make-worker.mjs'), folder, ...Object.keys(files)]);
    return fs.readFileSync(path.join(folder, 'worker.js'), 'utf8');
  } finally {
    fs.rmSync(folder, {recursive: true, force: true});
  }
}

const buildId = (source) => source.match(/const BUILD = "([0-9a-f]+)";/)[1];

// The browser's cache storage, shared by the workers of one test.
function cacheStorage() {
  const stores = new Map();
  const open = async (name) => {
    if (!stores.has(name)) stores.set(name, new Map());
    const entries = stores.get(name);
    return {
      put: async (key, response) => void entries.set(new URL(key, SCOPE).href, await response.arrayBuffer()),
      match: async (key) => {
        const body = entries.get(new URL(key, SCOPE).href);
        return body === undefined ? undefined : new Response(body);
      },
    };
  };
  return {
    stores,
    caches: {open, keys: async () => [...stores.keys()], delete: async (name) => stores.delete(name)},
  };
}

// Runs a worker's source; answers a function dispatching one event and waiting for what it awaits.
function startWorker(source, storage, network) {
  const listeners = {};
  const self = {
    registration: {scope: SCOPE},
    addEventListener: (type, listener) => void (listeners[type] = listener),
    skipWaiting: async () => {},
    clients: {claim: async () => {}},
  };
  const fetched = [];
  const fetch = async (input) => {
    const url = new URL(input instanceof Request ? input.url : input, SCOPE).href;
    fetched.push(url);
    return url in network ? new Response(network[url]) : new Response('not found', {status: 404});
  };
  vm.runInNewContext(source, {self, caches: storage.caches, fetch, crypto: globalThis.crypto, URL, Set, Promise, Uint8Array, Array, Error});
  const dispatch = async (type, fields = {}) => {
    let waited = null;
    let answer;
    const event = {...fields, waitUntil: (p) => void (waited = p), respondWith: (p) => void (answer = p)};
    listeners[type](event);
    if (waited) await waited;
    return answer === undefined ? undefined : await answer;
  };
  return {dispatch, fetched};
}

const served = (files) => Object.fromEntries(Object.entries(files).map(([name, text]) => [new URL(name, SCOPE).href, text]));
const text = (store, name) => Buffer.from(store.get(new URL(name, SCOPE).href)).toString();

describe('the page\'s service worker', () => {
  test('a build\'s id follows its files: the same files the same id, one changed file a new one', () => {
    const first = buildId(writeBuild(BUILD));
    assert.equal(buildId(writeBuild(BUILD)), first);
    assert.notEqual(buildId(writeBuild({...BUILD, 'page.js': 'page(2);'})), first);
  });

  test('install keeps every file of the build; the next build replaces it and foreign caches stay', async () => {
    const storage = cacheStorage();
    storage.stores.set('another-app', new Map());
    const first = writeBuild(BUILD);
    await startWorker(first, storage, served(BUILD)).dispatch('install');
    const firstCache = `swingshot-${buildId(first)}`;
    assert.deepEqual([...storage.stores.keys()], ['another-app', firstCache]);
    for (const [name, content] of Object.entries(BUILD)) assert.equal(text(storage.stores.get(firstCache), name), content);

    const nextFiles = {...BUILD, 'page.js': 'page(2);'};
    const next = startWorker(writeBuild(nextFiles), storage, served(nextFiles));
    await next.dispatch('install');
    assert.equal(storage.stores.size, 3, 'the old build stays while the new one installs');
    await next.dispatch('activate');
    const nextCache = `swingshot-${buildId(writeBuild(nextFiles))}`;
    assert.deepEqual([...storage.stores.keys()], ['another-app', nextCache]);
    assert.equal(text(storage.stores.get(nextCache), 'page.js'), 'page(2);');
  });

  test('a file that is not the build\'s (cut short, or already the next build) fails the install and keeps nothing', async () => {
    for (const [why, network] of [
      ['changed on the server', served({...BUILD, 'swingshot.wasm': 'next build'})],
      ['cut short', served({...BUILD, 'swingshot.wasm': 'wasm'})],
      ['missing', served({'index.html': BUILD['index.html'], 'page.js': BUILD['page.js']})],
    ]) {
      const storage = cacheStorage();
      storage.stores.set('swingshot-0000000000000000', new Map());
      await assert.rejects(startWorker(writeBuild(BUILD), storage, network).dispatch('install'), why);
      assert.deepEqual([...storage.stores.keys()], ['swingshot-0000000000000000'], `${why}: the kept build alone`);
    }
  });

  test('every address of the page is the kept page; other requests go to the network as usual', async () => {
    const storage = cacheStorage();
    const source = writeBuild(BUILD);
    await startWorker(source, storage, served(BUILD)).dispatch('install');
    // Offline from here: the network knows nothing.
    const worker = startWorker(source, storage, {});
    const cases = [
      ['GET', `${SCOPE}`, 'index.html'],
      ['GET', `${SCOPE}?seed=7&autoplay`, 'index.html'],
      ['GET', `${SCOPE}index.html`, 'index.html'],
      ['GET', `${SCOPE}swingshot.wasm`, 'swingshot.wasm'],
      ['GET', `${SCOPE}other.txt`, null],
      ['GET', 'https://elsewhere.example/play/page.js', null],
      ['GET', 'https://game.example/page.js', null],
      ['POST', `${SCOPE}page.js`, null],
    ];
    for (const [method, url, kept] of cases) {
      const answer = await worker.dispatch('fetch', {request: new Request(url, {method})});
      if (kept === null) {
        assert.equal(answer, undefined, `${method} ${url} is left to the network`);
      } else {
        assert.equal(await answer.text(), BUILD[kept], `${method} ${url}`);
      }
    }
    assert.deepEqual(worker.fetched, [], 'nothing answered from the cache reached the network');
  });
});

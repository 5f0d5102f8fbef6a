// The page's service worker: keeps one build's files and serves them from there, so the game
// loads and plays without a network once it has loaded. scripts/web writes the build's copy of
// this file with the build's id and its files (each with its SHA-256); a new build is a new worker,
// which fetches the new files beside the old ones and, once all are in, takes over and drops the
// old build's files. Pages already running keep what they loaded.
'use strict';

const BUILD = '@BUILD@';
const FILES = '@FILES@'; // [{name, sha256}], names relative to this file
const PREFIX = 'swingshot-';
const CACHE = PREFIX + BUILD;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

// Every file, checked against the build's digest: a download cut short, or a server that already
// has the next build, fails the install (the old build stays) instead of keeping a mixed set.
async function keepBuild() {
  const cache = await caches.open(CACHE);
  await Promise.all(FILES.map(async (file) => {
    // Revalidated with the server: a stale copy from the browser's own cache is never taken.
    const response = await fetch(file.name, {cache: 'no-cache'});
    if (!response.ok) throw new Error(`${file.name}: ${response.status}`);
    const body = await response.clone().arrayBuffer();
    const digest = hex(await crypto.subtle.digest('SHA-256', body));
    if (digest !== file.sha256) throw new Error(`${file.name} is not the one of build ${BUILD}`);
    await cache.put(file.name, response);
  }));
}

self.addEventListener('install', (event) => {
  event.waitUntil(keepBuild().then(() => self.skipWaiting(), async (error) => {
    await caches.delete(CACHE);
    throw error;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names.filter((n) => n.startsWith(PREFIX) && n !== CACHE).map((n) => caches.delete(n)));
    await self.clients.claim();
  })());
});

const kept = new Set(FILES.map((file) => file.name));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  // The address's query is the game's options: every address of the page is the page.
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!kept.has(name)) return;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(name)).then((hit) => hit || fetch(request)));
});

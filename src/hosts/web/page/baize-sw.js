// SPDX-License-Identifier: MIT
// The page's service worker: the page's files kept in one cache named after the build, so that
// the game starts and plays with the network gone. tools/web.sh writes the build's id and its
// files into the copy in build-web/site/ (docs/web.md, "Offline").
//
// The rule: a build's files go into the cache "baize-<build id>" at install, all or none, each
// revalidated with the host (never a stale copy from the HTTP cache); the
// new worker waits until a page that has all of its own files loaded asks it to take over
// (message "activate"), and activating deletes every other cache of the page; a request is
// answered from the current cache only, and from the network only for a file not in it. A page
// never gets files of two builds.
'use strict';
const BUILD = '@BAIZE_BUILD_ID@';
const FILES = [@BAIZE_FILES@];
const CACHE = 'baize-' + BUILD;

self.addEventListener('install', (e) => {
  e.waitUntil(caches.open(CACHE).then((c) =>
    c.addAll(FILES.map((f) => new Request(f, { cache: 'no-cache' })))));
});

self.addEventListener('message', (e) => {
  if (e.data === 'activate') self.skipWaiting();
});

self.addEventListener('activate', (e) => {
  e.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('baize-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (e) => {
  const req = e.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  e.respondWith(caches.open(CACHE).then((c) => c.match(req, { ignoreSearch: true }))
    .then((hit) => hit || fetch(req)));
});

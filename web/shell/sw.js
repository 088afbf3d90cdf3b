// Keeps this build of the page for offline play: every file it needs is
// cached when the worker installs, and served from the cache first. A new
// build has a new cache name; the old cache goes when the new worker takes over.
'use strict';
var CACHE = 'tinyvet-@VERSION@';
var FILES = ['./', 'index.html', 'tinyvet.js', 'tinyvet.wasm', 'tinyvet.data', 'manifest.webmanifest', 'icon.svg'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (c) { return c.addAll(FILES); }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf('tinyvet-') === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  if (event.request.method !== 'GET') return;
  // The query (?chain=farm, a script) chooses what the page does, not which file it is.
  event.respondWith(caches.open(CACHE).then(function (c) {
    return c.match(event.request, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(event.request);
    });
  }));
});

// The site's copy in the browser, so that a second visit, and one without a
// network, load from it. Each build has a copy of its own (the version is a
// digest of the site's files), and the copies of older builds go.
'use strict';
const cacheName = 'kelmorandite-@SITE_VERSION@';
const siteFiles = ['index.html', 'page.css', 'picture.js', 'page.js', 'touch_bar.js', 'kelmorandite.js', 'kelmorandite.wasm',
                   'manifest.webmanifest', 'kelmorandite-192.png', 'kelmorandite-512.png'];
const sitePaths = new Set(siteFiles.map(file => new URL(file, self.location.href).pathname));
const scopePath = new URL('./', self.location.href).pathname;

self.addEventListener('install', event => {
  // Past the browser's own cache: the copy is of the files as served now.
  event.waitUntil(caches.open(cacheName)
    .then(cache => cache.addAll(siteFiles.map(file => new Request(file, {cache: 'reload'}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(name => name.startsWith('kelmorandite-') && name !== cacheName)
      .map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The site's own files come from the copy; everything else (a replay's
// script above all) from the network, as it is now.
self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const page = request.mode === 'navigate' && (url.pathname === scopePath || url.pathname === scopePath + 'index.html');
  if (!page && !sitePaths.has(url.pathname)) return;
  event.respondWith(caches.open(cacheName)
    .then(cache => cache.match(page ? 'index.html' : request, {ignoreSearch: true}))
    .then(copy => copy || fetch(request)));
});

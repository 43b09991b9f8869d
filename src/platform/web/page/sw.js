// The page's service worker: the page's files are cached when it is installed, so the game plays
// offline once loaded; music is cached the first time each track is heard. A new build (a new cache
// name) replaces the old cache.
"use strict";
const CACHE = "warpslide-@BUILD@";
const PAGE = ["./", "index.html", "shell.js", "manifest.webmanifest", "icon.svg", "warpslide.js", "warpslide.wasm", "warpslide.data"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(PAGE)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("warpslide-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  const music = new URL(request.url).pathname.includes("/music/");
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const cached = await cache.match(request.url, {ignoreSearch: true});
    if (cached) return cached;
    // A track streams by ranges from the network the first time; the whole file is cached beside it.
    if (music) event.waitUntil(cache.add(request.url).catch(() => {}));
    return fetch(request);
  }));
});

// Keeps the page, its script and its program so that the editor starts
// without the network. The network comes first, so that a new version is
// taken whole as soon as it can be fetched; the copies answer only when it
// cannot.
"use strict";
const CACHE = "tesselyn";
const NEEDED = ["./", "index.html", "tesselyn.css", "screen.js", "page.js", "store.js", "tesselyn.js",
  "tesselyn.wasm", "manifest.webmanifest", "favicon.ico"];
const WANTED = ["icon-192.png", "icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then(async (cache) => {
    await cache.addAll(NEEDED);
    await Promise.all(WANTED.map((name) => cache.add(name).catch(() => {})));
  }).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      caches.open(CACHE).then((cache) => cache.put(request, copy)).catch(() => {});
    }
    return response;
  }).catch(() => caches.match(request, {ignoreSearch: true}).then((kept) => kept || Response.error())));
});

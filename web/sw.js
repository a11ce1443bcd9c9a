// Keeps the page, its scripts and its program so that the editor starts
// without the network, always from one consistent set of files: a new
// version is taken only once all of its files have arrived, and a start
// waits for the network at most a few seconds before it takes the kept set.
"use strict";
const SETS = "tesselyn-set-";    // each set a cache of its own
const CURRENT = "tesselyn-current";  // which set the page starts from
const NEEDED = ["./", "index.html", "tesselyn.css", "first-screen.png", "screen.js", "page.js", "store.js", "tesselyn.js", "tesselyn.wasm",
  "manifest.webmanifest", "favicon.ico"];
const WANTED = ["icon-192.png", "icon-512.png"];
const WAIT_MS = 3000;

const scoped = (name) => new URL(name, self.registration.scope).href;

const pointers = () => caches.open(CURRENT);
async function pointer(key) {
  const p = await (await pointers()).match(key);
  return p ? p.text() : null;
}
const pointTo = async (key, name) => (await pointers()).put(key, new Response(name));

async function currentSet() {
  const name = await pointer("set");
  return name ? caches.open(name) : null;
}

// Fetches every file afresh into a new set, which is whole or not kept.
async function fetchSet() {
  const responses = await Promise.all(NEEDED.map((name) => fetch(scoped(name), {cache: "no-cache"})));
  if (!responses.every((r) => r.ok)) throw new Error("an incomplete set");
  const name = SETS + Date.now();
  const set = await caches.open(name);
  await Promise.all(responses.map((r, i) => set.put(scoped(NEEDED[i]), r)));
  await Promise.all(WANTED.map((w) => fetch(scoped(w), {cache: "no-cache"})
    .then((r) => (r.ok ? set.put(scoped(w), r) : null)).catch(() => null)));
  return name;
}

async function prune() {
  const keep = [await pointer("set"), await pointer("next")];
  for (const name of await caches.keys()) if (name.startsWith(SETS) && !keep.includes(name)) await caches.delete(name);
}

// At each start: the new set if the network brings it whole in time, else
// the kept one; a new set that comes too late is the next start's.
async function setForStart() {
  const next = await pointer("next");
  if (next) {
    await pointTo("set", next);
    await (await pointers()).delete("next");
  }
  const kept = await pointer("set");
  let late = false;
  const fresh = fetchSet().then(async (name) => {
    await pointTo(late ? "next" : "set", name);
    await prune();
    return name;
  });
  if (!kept) return caches.open(await fresh);
  const chosen = await Promise.race([fresh.catch(() => kept), new Promise((r) => setTimeout(() => r(kept), WAIT_MS))]);
  late = chosen === kept;
  fresh.catch(() => {});
  return caches.open(chosen);
}

self.addEventListener("install", (event) => event.waitUntil(fetchSet().then((name) => pointTo("set", name))
  .then(prune).then(() => self.skipWaiting())));
self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

self.addEventListener("fetch", (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== "GET" || url.origin !== location.origin) return;
  const start = request.mode === "navigate";
  event.respondWith((async () => {
    const set = await (start ? setForStart() : currentSet()).catch(() => null);
    const kept = set && await set.match(start ? scoped("./") : request, {ignoreSearch: true});
    return kept || fetch(request);
  })());
});

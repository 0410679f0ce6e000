// Keeps a page's files so that it opens and works offline: the student's
// page and the teacher's each have a worker of their own, written from this
// one. The build writes the cache's name from the files' bytes: a changed
// page gives a new worker, which fills a new cache and drops its own old ones
// (and those of the single worker before the pages were two), never the
// other page's.
const cacheName = "@QUEST_CACHE_NAME@";
const ownCaches = (name) => name.startsWith("@QUEST_CACHE_PREFIX@") || /^quest-[0-9a-f]{16}$/.test(name);
const files = [@QUEST_CACHED_FILES@];

// The folder and its index.html are one page, kept under the folder's
// address, which is where a visitor opens it.
const key = (url) => (/\/(index\.html)?$/.test(url.pathname) ? new URL("./", url).href : url.href);
const addresses = files.map((file) => key(new URL(file, self.location)));

// The worker's own file names the build (the cache's name is made from the
// page's bytes). Kept beside the page, it tells whether the server now
// serves another build than the one kept.
const build = new URL("@QUEST_WORKER@", self.location).href;

// Fetched again only if changed ("no-cache" revalidates what the browser has
// just loaded), so that the first visit does not download the page twice.
self.addEventListener("install", (event) => {
  const requests = [...addresses, build].map((address) => new Request(address, {cache: "no-cache"}));
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => ownCaches(name) && name !== cacheName).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

const sameBytes = async (one, other) => {
  const [a, b] = await Promise.all([one.clone().arrayBuffer(), other.clone().arrayBuffer()]);
  const [x, y] = [new Uint8Array(a), new Uint8Array(b)];
  return x.length === y.length && x.every((byte, i) => byte === y[i]);
};

// After the kept page is shown, the server is asked whether it changed, so
// that a returning visitor has a changed page on the next visit. The
// worker's file is fetched whole (it is small): a server that answers by
// the file's time alone (python3 -m http.server) calls an older build put
// back "not modified". When it names another build than the kept one,
// newer or older, the page's files are fetched whole too, and the browser
// is told to take up that build's worker, which finds them in its HTTP
// cache; else they are only revalidated ("no-cache": a page edited in
// place on the server). The build is kept last, so that a refresh cut
// short is done again.
async function refresh() {
  const served = await fetch(build, {cache: "reload"});
  if (!served.ok) return;
  const cache = await caches.open(cacheName);
  const keptBuild = await cache.match(build);
  const rebuilt = !(keptBuild && (await sameBytes(keptBuild, served)));
  await Promise.all(addresses.map(async (address) => {
    const fresh = await fetch(address, {cache: rebuilt ? "reload" : "no-cache"});
    const kept = await cache.match(address);
    if (fresh.ok && !(kept && (await sameBytes(kept, fresh)))) await cache.put(address, fresh);
  }));
  if (!rebuilt) return;
  await cache.put(build, served);
  await self.registration.update();
}

// The kept file first, at once and offline; whatever the cache lacks goes
// to the network. Opening the page asks for changes in the background.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(key(new URL(event.request.url)), {ignoreSearch: true}))
    .then((cached) => cached || fetch(event.request)));
  if (event.request.mode === "navigate") event.waitUntil(refresh().catch(() => {}));
});

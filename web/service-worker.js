// Keeps the page's files so that it opens and issues sheets offline. The
// build writes the cache's name from the files' bytes: a changed page gives a
// new worker, which fills a new cache and drops the old one.
const cacheName = "@QUEST_CACHE_NAME@";
const files = [@QUEST_CACHED_FILES@];

// The folder and its index.html are one page, kept under the folder's
// address, which is where a visitor opens it.
const key = (url) => (/\/(index\.html)?$/.test(url.pathname) ? new URL("./", url).href : url.href);

// Fetched again only if changed ("no-cache" revalidates what the browser has
// just loaded), so that the first visit does not download the page twice.
self.addEventListener("install", (event) => {
  const requests = files.map((file) => new Request(key(new URL(file, self.location)), {cache: "no-cache"}));
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== cacheName).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The cached file first; whatever the cache lacks goes to the network.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(key(new URL(event.request.url)), {ignoreSearch: true}))
    .then((cached) => cached || fetch(event.request)));
});

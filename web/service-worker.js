// Keeps the page's files so that it opens and issues sheets offline. The
// build writes the cache's name from the files' bytes: a changed page gives a
// new worker, which fills a new cache and drops the old one.
const cacheName = "@QUEST_CACHE_NAME@";
const files = [@QUEST_CACHED_FILES@];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(cacheName).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name !== cacheName).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The cached file first; the folder itself is its index.html. Whatever the
// cache lacks goes to the network.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  const url = new URL(event.request.url);
  const request = url.pathname.endsWith("/") ? new URL("index.html", url).href : event.request;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(request, {ignoreSearch: true}))
    .then((cached) => cached || fetch(event.request)));
});

// What the page's browser tests and benchmarks share: puppeteer-core and
// fflate from web/node_modules (web/package-lock.json), the system's
// Chromium, never a downloaded one, and the page served on 127.0.0.1 as a
// static server serves it.
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import {createRequire} from 'node:module';
import path from 'node:path';
import zlib from 'node:zlib';

const require = createRequire(new URL('../../web/package.json', import.meta.url));
export const puppeteer = require('puppeteer-core');
export const fflate = require('fflate');

const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.svg': 'image/svg+xml',
               '.webmanifest': 'application/manifest+json'};

// Serves folder on 127.0.0.1 at a free port; each request's file name goes
// to seen(name, sent), sent false when the browser's copy was still good (304).
// options.host answers as a static host does: gzip -9 when the browser takes
// it, an ETag, and 304 for If-None-Match too. options.hold(name) may give
// {at, until}: the file's first at bytes are sent at once, the rest when the
// promise until settles (a slow link's pause, uncompressed). Gives the server
// and the page's address.
export async function servePage(folder, seen = () => {}, options = {}) {
  const root = path.resolve(folder);
  const zipped = new Map();
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    const file = path.join(root, url.pathname === '/' ? 'index.html' : path.normalize(url.pathname));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404);
      response.end();
      return;
    }
    const modified = new Date(Math.floor(fs.statSync(file).mtimeMs / 1000) * 1000);
    const since = Date.parse(request.headers['if-modified-since'] ?? '');
    let bytes = fs.readFileSync(file);
    const tag = `"${crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 16)}"`;
    const fresh = options.host && request.headers['if-none-match'] ? request.headers['if-none-match'] === tag
                                                                    : since >= modified.getTime();
    seen(path.basename(file), !fresh);
    if (fresh) {
      response.writeHead(304);
      response.end();
      return;
    }
    const headers = {'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
                     'Last-Modified': modified.toUTCString()};
    const held = options.hold?.(path.basename(file));
    if (held) {
      response.writeHead(200, headers);
      response.write(bytes.subarray(0, held.at));
      held.until.finally(() => response.end(bytes.subarray(held.at)));
      return;
    }
    if (options.host) {
      headers.ETag = tag;
      headers.Vary = 'Accept-Encoding';
      if (/\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
        // Compressed once, as a host keeps its .gz files.
        if (!zipped.has(tag)) zipped.set(tag, zlib.gzipSync(bytes, {level: 9}));
        bytes = zipped.get(tag);
        headers['Content-Encoding'] = 'gzip';
      }
      headers['Content-Length'] = bytes.length;
    }
    response.writeHead(200, headers);
    response.end(bytes);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {server, address: `http://127.0.0.1:${server.address().port}/`};
}

// The downloads of page into folder, as the browser reports them done: a
// download's file is there under its name before all its bytes are, so the
// file's presence tells nothing. next() gives the path of the next one done,
// or null when it was canceled or none came within ms.
export async function catchDownloads(page, folder) {
  const cdp = await page.target().createCDPSession();
  const done = [];
  let wake = () => {};
  cdp.on('Browser.downloadProgress', (event) => {
    if (event.state === 'completed' || event.state === 'canceled') {
      done.push(event);
      wake();
    }
  });
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: folder, eventsEnabled: true});
  let taken = 0;
  return {
    async next(ms = 120000) {
      if (done.length === taken) {
        let timer;
        await new Promise((resolve) => {
          wake = resolve;
          timer = setTimeout(resolve, ms);
        });
        clearTimeout(timer);
      }
      if (done.length === taken) return null;
      const event = done[taken++];
      if (event.state !== 'completed') return null;
      if (event.filePath) return event.filePath;
      const names = fs.readdirSync(folder);
      return names.length === 1 ? path.join(folder, names[0]) : null;
    },
    get count() { return done.length; },
    close: () => cdp.detach(),
  };
}

// Headless Chromium with a profile of its own in scratch, quiet on the network.
export function launchChromium(scratch, options = {}) {
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', `--user-data-dir=${path.join(scratch, 'profile')}`],
    ...options,
  });
}

// What the page's browser tests and benchmarks share: puppeteer-core and
// fflate from web/node_modules (web/package-lock.json), the system's
// Chromium, never a downloaded one, and the page served on 127.0.0.1 as a
// static server serves it.
import {execFileSync} from 'node:child_process';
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

// The words of a PDF as pdftotext places them, page by page: {text, x, y,
// right, bottom} in points from the page's top-left corner, and each
// page's size.
export function pdfWords(file) {
  const html = execFileSync('pdftotext', ['-bbox', file, '-'], {encoding: 'utf8', maxBuffer: 1 << 28});
  const entities = {'&lt;': '<', '&gt;': '>', '&amp;': '&', '&quot;': '"', '&apos;': "'"};
  return html.split('<page ').slice(1).map((part) => ({
    width: Number(part.match(/width="([\d.]+)"/)[1]),
    height: Number(part.match(/height="([\d.]+)"/)[1]),
    words: [...part.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)]
      .map(([, x, y, right, bottom, text]) => ({x: +x, y: +y, right: +right, bottom: +bottom,
                                                text: text.replace(/&[a-z]+;/g, (entity) => entities[entity] ?? entity)})),
  }));
}

// How a page's print to PDF (printed) strays from quest-cli print's PDF of
// the same sheets (cli), page by page: every line of each sheet where
// quest-cli sets it and its plans' texts where quest-cli draws them, within
// a point; nothing past the page's edges. Empty when it is the same.
export function unlikeQuestCliPrint(printed, cli) {
  const faults = [];
  const [pages, wanted] = [pdfWords(printed), pdfWords(cli)];
  if (pages.length !== wanted.length) return [`${pages.length} pages, quest-cli print's ${wanted.length}`];
  const near = (a, b) => Math.abs(a - b) <= 1;
  for (const [k, {words, width, height}] of pages.entries()) {
    const where = `page ${k + 1}`;
    const outside = words.filter(({right, bottom}) => right > width + 0.5 || bottom > height + 0.5);
    if (outside.length > 0) faults.push(`${where}: past its edge: ${outside.map(({text}) => text).join(' ')}`);
    // quest-cli sets each of the sheet's lines as one word from x = 50; its
    // plans' texts each as words of their own, below y = 550.
    for (const line of wanted[k].words.filter(({x, y}) => x === 50 && y < 550)) {
      const row = words.filter(({y}) => near(y, line.y)).sort((a, b) => a.x - b.x);
      const text = line.text.trim().split(/\s+/).join(' ');
      if (row.map((word) => word.text).join(' ') !== text) {
        faults.push(`${where}: the line "${text}" printed as "${row.map((word) => word.text).join(' ')}"`);
        continue;
      }
      const advance = (line.right - line.x) / line.text.length;
      const left = line.x + advance * (line.text.length - line.text.trimStart().length);
      if (!near(row[0].x, left)) faults.push(`${where}: "${text}" begins at x = ${row[0].x}, quest-cli's at ${left}`);
    }
    const plans = wanted[k].words.filter(({y}) => y > 550);
    if (plans.filter(({text}) => text === 'сеть').length !== 2) faults.push(`${where}: quest-cli's page has no two plans`);
    for (const mark of plans) {
      if (!words.some(({text, x, y}) => text === mark.text && near(x, mark.x) && near(y, mark.y))) {
        faults.push(`${where}: the plans' "${mark.text}" at (${mark.x}, ${mark.y}) is not where quest-cli prints it`);
      }
    }
  }
  return faults;
}

// The teacher's page served at address, in a browser that prefers language
// ("en" or "ru"), once its core has started; what it throws goes to fail.
export async function openTeacherPage(browser, address, language, fail) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument((preferred) => {
    Object.defineProperty(navigator, 'languages', {get: () => preferred});
  }, language === 'ru' ? ['ru-RU', 'ru', 'en'] : ['en-US', 'en', 'ru']);
  page.on('pageerror', (error) => fail(`the page threw: ${error}`));
  await page.goto(`${address}teacher.html`);
  await page.waitForFunction(() => !document.querySelector('#teacher-issue')?.disabled, {timeout: 30000, polling: 100});
  return page;
}

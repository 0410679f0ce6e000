// The student's page as a person uses it, in the system's headless
// Chromium: served on 127.0.0.1, a surname and a code typed, "Сохранить"
// pressed, and the downloaded "Курсовая.txt" compared byte for byte with the
// sheet quest-cli wrote for the same surname and code; then the same offline,
// from the service worker's cache, and from disk (file://).
// Usage: node browser.mjs PAGE_DIR CASES_FILE
// CASES_FILE: one case a line, surname|code|expected sheet file|expected warning.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import {createRequire} from 'node:module';
import path from 'node:path';

// puppeteer-core lies in web/node_modules, where web/package-lock.json puts it.
const puppeteer = createRequire(new URL('../../web/package.json', import.meta.url))('puppeteer-core');

const [pageDir, casesFile] = process.argv.slice(2);
const cases = fs.readFileSync(casesFile, 'utf8').split('\n').filter(Boolean).map((line) => line.split('|'));

const types = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.svg': 'image/svg+xml',
               '.webmanifest': 'application/manifest+json'};
let served = [];
const sent = [];
const server = http.createServer((request, response) => {
  const url = new URL(request.url, 'http://127.0.0.1');
  const file = path.join(pageDir, url.pathname === '/' ? 'index.html' : path.normalize(url.pathname));
  if (!file.startsWith(pageDir) || !fs.existsSync(file)) {
    response.writeHead(404);
    response.end();
    return;
  }
  served.push(path.basename(file));
  // As a static server does: a file the browser has, unchanged, is not sent again.
  const modified = new Date(Math.floor(fs.statSync(file).mtimeMs / 1000) * 1000);
  const since = Date.parse(request.headers['if-modified-since'] ?? '');
  if (since >= modified.getTime()) {
    response.writeHead(304);
    response.end();
    return;
  }
  sent.push(path.basename(file));
  response.writeHead(200, {'Content-Type': types[path.extname(file)] ?? 'application/octet-stream',
                           'Last-Modified': modified.toUTCString()});
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quest-page-'));
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', `--user-data-dir=${path.join(scratch, 'profile')}`],
});
let failures = 0;
const fail = (text) => { console.error(`FAIL: ${text}`); failures += 1; };
try {
  // Types a case into the page, presses Save and compares the download with
  // quest-cli's sheet; what names the place it is typed in.
  let downloadCount = 0;
  const issue = async (page, [surname, code, expectedFile, expectedWarning], what) => {
    // Each download into a folder of its own: the same name twice is renamed.
    const downloads = path.join(scratch, `download-${downloadCount++}`);
    fs.mkdirSync(downloads);
    const cdp = await page.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
    for (const [field, text] of [['#surname', surname], ['#code', code]]) {
      await page.$eval(field, (input) => { input.value = ''; });
      await page.type(field, text);
    }
    await page.click('#save');
    const target = path.join(downloads, 'Курсовая.txt');
    for (let waited = 0; !fs.existsSync(target) && waited < 100; waited++) await new Promise((r) => setTimeout(r, 100));
    if (!fs.existsSync(target)) {
      fail(`${what}, ${surname} ${code}: nothing downloaded`);
      return;
    }
    if (!fs.readFileSync(target).equals(fs.readFileSync(expectedFile))) fail(`${what}, ${surname} ${code}: not quest-cli's sheet`);
    const warning = await page.$eval('#warning', (p) => (p.hidden ? '' : p.textContent.trim()));
    if (!warning.startsWith(expectedWarning) || (expectedWarning === '' && warning !== '')) {
      fail(`${what}, ${surname} ${code}: warning "${warning}", expected "${expectedWarning}"`);
    }
    const shown = await page.$eval('#sheet', (pre) => pre.textContent);
    if (!shown.includes(surname)) fail(`${what}, ${surname} ${code}: the sheet on the page does not show the surname`);
  };
  const ready = (page) => page.waitForFunction(() => document.querySelector('#save')?.disabled === false, {timeout: 30000})
    .then(() => true, () => false);
  const open = async (url) => {
    const page = await browser.newPage();
    page.on('pageerror', (error) => fail(`${url}: the page threw: ${error}`));
    // Whatever the page leaves out where it is (a worker from disk), it leaves out quietly.
    page.on('console', (message) => message.type() === 'error' && fail(`${url}: ${message.text()}`));
    await page.goto(url);
    if (!(await ready(page))) throw new Error(`${url}: the page did not start`);
    return page;
  };

  const address = `http://127.0.0.1:${server.address().port}/`;
  const page = await open(address);
  for (const entry of cases) await issue(page, entry, 'served');

  // Served, the page installs its service worker, which takes the page over
  // and keeps its files: offline, a reload still issues the same sheets.
  const controlled = await page.waitForFunction(() => navigator.serviceWorker?.controller, {timeout: 30000})
    .then(() => true, () => false);
  if (!controlled) fail('no service worker controls the served page');
  for (const name of ['manifest.webmanifest', 'service-worker.js', 'quest.svg']) {
    if (!served.includes(name)) fail(`the served page never asked for ${name}`);
  }
  // The worker keeps the page the browser has just loaded, without a second download.
  const pagesSent = sent.filter((name) => name === 'index.html').length;
  if (pagesSent !== 1) fail(`the first visit downloaded the page ${pagesSent} times`);
  const {installabilityErrors} = await (await page.target().createCDPSession()).send('Page.getInstallabilityErrors');
  if (installabilityErrors.length > 0) fail(`the page is not installable: ${JSON.stringify(installabilityErrors)}`);
  if (controlled) {
    served = [];
    await page.setOfflineMode(true);
    await page.reload().catch(() => {});
    if (served.length > 0) fail(`offline, the page still asked the server for ${served.join(', ')}`);
    if (await ready(page)) await issue(page, cases[0], 'offline');
    else fail('offline, the reloaded page did not start');
    await page.setOfflineMode(false);
  }

  // Opened from disk: no server, no worker, the same sheets.
  await issue(await open(`file://${path.resolve(pageDir, 'index.html')}`), cases[0], 'from disk');
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
}
if (failures > 0) process.exit(1);
console.log(`page: ${cases.length} sheets typed, saved and downloaded in Chromium, byte for byte quest-cli's, ` +
            'again offline after the first visit and opened from disk');

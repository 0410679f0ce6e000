// The student's page as a person uses it, in the system's headless
// Chromium: served on 127.0.0.1, a surname and a code typed, "Сохранить"
// pressed, and the downloaded "Курсовая.txt" compared byte for byte with the
// sheet quest-cli wrote for the same surname and code.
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

const server = http.createServer((request, response) => {
  const file = path.join(pageDir, request.url === '/' ? 'index.html' : path.normalize(request.url));
  if (!file.startsWith(pageDir) || !fs.existsSync(file)) {
    response.writeHead(404);
    response.end();
    return;
  }
  response.writeHead(200, {'Content-Type': file.endsWith('.html') ? 'text/html; charset=utf-8' : 'text/javascript'});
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
  const page = await browser.newPage();
  page.on('pageerror', (error) => fail(`the page threw: ${error}`));
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => !document.querySelector('#save').disabled, {timeout: 30000});
  for (const [index, [surname, code, expectedFile, expectedWarning]] of cases.entries()) {
    // Each download into a folder of its own: the same name twice is renamed.
    const downloads = path.join(scratch, `download-${index}`);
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
      fail(`${surname} ${code}: nothing downloaded`);
      continue;
    }
    if (!fs.readFileSync(target).equals(fs.readFileSync(expectedFile))) fail(`${surname} ${code}: not quest-cli's sheet`);
    const warning = await page.$eval('#warning', (p) => (p.hidden ? '' : p.textContent.trim()));
    if (!warning.startsWith(expectedWarning) || (expectedWarning === '' && warning !== '')) {
      fail(`${surname} ${code}: warning "${warning}", expected "${expectedWarning}"`);
    }
    const shown = await page.$eval('#sheet', (pre) => pre.textContent);
    if (!shown.includes(surname)) fail(`${surname} ${code}: the sheet on the page does not show the surname`);
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
}
if (failures > 0) process.exit(1);
console.log(`page: ${cases.length} sheets typed, saved and downloaded in Chromium, byte for byte quest-cli's`);

// Measures the built page in headless Chromium (bench/web_page.sh): its
// weight as a server sends it with gzip, its start from navigation to the
// form being ready, and one sheet from "Сохранить" to the download. Each
// start is in a fresh browser context, with nothing cached and no service
// worker yet. Prints medians, the fastest and the slowest.
// Usage: node web_page.mjs PAGE_DIR RUNS
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {launchChromium, servePage} from '../tests/web/chromium.mjs';

const [pageDir, runsText] = process.argv.slice(2);
const runs = Number(runsText);

// What a browser fetches for the page when served, gzip -9 as a server
// would compress it.
const sent = ['index.html', 'manifest.webmanifest', 'quest.svg', 'service-worker.js'];
const weights = sent.map((name) => {
  const bytes = fs.readFileSync(path.join(pageDir, name));
  return {name, bytes: bytes.length, gzip: zlib.gzipSync(bytes, {level: 9}).length};
});

const {server, address} = await servePage(pageDir);

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quest-bench-'));
const browser = await launchChromium(scratch);

// Save no longer described as waiting: the core has started.
const started = () => {
  const save = document.querySelector('#save');
  return Boolean(save) && !save.hasAttribute('aria-describedby') && document.readyState !== 'loading';
};
const ready = (page) => page.waitForFunction(started, {timeout: 30000, polling: 'mutation'});
// Milliseconds from navigation to the form being ready (Save stops saying
// the core is on its way when it has started), and to the document's load
// event. The form takes typing before (bench/web_slow_link.sh).
async function start() {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument((test) => {
    const isReady = new Function(`return (${test})();`);
    new MutationObserver((changes, observer) => {
      if (isReady()) {
        globalThis.questReady = performance.now();
        observer.disconnect();
      }
    }).observe(document, {subtree: true, childList: true, attributes: true});
  }, started.toString());
  await page.goto(address, {waitUntil: 'load'});
  await ready(page);
  const times = await page.evaluate(() => ({
    ready: globalThis.questReady,
    load: performance.getEntriesByType('navigation')[0].loadEventEnd,
    received: performance.getEntriesByType('navigation')[0].responseEnd,
  }));
  return {page, context, ...times};
}

// Milliseconds of one "Сохранить": the core issues the sheet, the page shows
// it and hands it to the browser as a download, all in the click's handler;
// and until the downloaded file is on disk.
async function sheet(page, surname, code, downloads) {
  const target = path.join(downloads, 'Курсовая.txt');
  fs.rmSync(target, {force: true});
  await page.$eval('#surname', (input, text) => { input.value = text; }, surname);
  await page.$eval('#code', (input, text) => { input.value = text; }, code);
  const began = Date.now();
  const handler = await page.$eval('#save', (button) => {
    const before = performance.now();
    button.click();
    return performance.now() - before;
  });
  while (!fs.existsSync(target)) {
    if (Date.now() - began > 10000) throw new Error(`${surname} ${code}: nothing downloaded`);
    await new Promise((r) => setTimeout(r, 1));
  }
  return {handler, onDisk: Date.now() - began};
}

// Further measurements, each {name, run}: run(page) gives the milliseconds of
// one go on a ready page in its own download folder (the teacher's group with
// its ZIP, say).
const measures = [];
const measured = Object.fromEntries(measures.map(({name}) => [name, []]));

const starts = [];
const sheets = [];
const firstSheets = [];
for (let run = 0; run < runs; run++) {
  const {page, context, ready: readyAt, load, received} = await start();
  starts.push({ready: readyAt, afterLoad: readyAt - load, afterReceived: readyAt - received});
  const downloads = path.join(scratch, `downloads-${run}`);
  fs.mkdirSync(downloads);
  const cdp = await page.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads, browserContextId: context.id});
  // The first sheet unpacks the correction table; the others find it ready.
  firstSheets.push(await sheet(page, 'Иванов', String(23 + run), downloads));
  for (let i = 0; i < 5; i++) sheets.push(await sheet(page, 'Петрова', String(4783117 + 1000 * run + i), downloads));
  for (const {name, run: measure} of measures) measured[name].push(await measure(page, downloads));
  await context.close();
}
await browser.close();
server.close();
fs.rmSync(scratch, {recursive: true, force: true});

const summary = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted.length % 2 ? sorted[(sorted.length - 1) / 2]
                                   : (sorted[sorted.length / 2 - 1] + sorted[sorted.length / 2]) / 2;
  return `${median.toFixed(1)} ms (${sorted[0].toFixed(1)} to ${sorted.at(-1).toFixed(1)}, ${sorted.length} runs)`;
};
const total = weights.reduce((sum, w) => sum + w.gzip, 0);
console.log(`weight with gzip -9: ${total} bytes (${(total / 1048576).toFixed(3)} MiB)`);
for (const w of weights) console.log(`  ${w.name}: ${w.bytes} bytes, ${w.gzip} with gzip`);
console.log(`ready from navigation: ${summary(starts.map((s) => s.ready))}`);
console.log(`ready after the document arrived: ${summary(starts.map((s) => s.afterReceived))}`);
console.log(`ready after the load event: ${summary(starts.map((s) => s.afterLoad))}`);
console.log(`first sheet, "Сохранить" handler: ${summary(firstSheets.map((s) => s.handler))}`);
console.log(`first sheet, click to file on disk: ${summary(firstSheets.map((s) => s.onDisk))}`);
console.log(`one sheet, "Сохранить" handler: ${summary(sheets.map((s) => s.handler))}`);
console.log(`one sheet, click to file on disk: ${summary(sheets.map((s) => s.onDisk))}`);
for (const {name} of measures) console.log(`${name}: ${summary(measured[name])}`);

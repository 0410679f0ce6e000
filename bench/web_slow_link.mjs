// The student's page on slow links and a slow processor, in headless
// Chromium (bench/web_slow_link.sh): served as a static host serves it (gzip,
// Content-Type, Last-Modified, ETag), with the network and the processor
// slowed through the DevTools protocol. Each run in a fresh browser context,
// nothing cached and no service worker. For each condition it gives the
// bytes transferred, when the form is usable (the surname's field laid out
// and able to take the focus), when the core has started (Save ready), and
// when the first sheet is on the screen, the surname and code typed as soon
// as the form was usable and Save pressed. Prints the medians as a table.
// Usage: node web_slow_link.mjs PAGE_DIR RUNS
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {launchChromium, servePage} from '../tests/web/chromium.mjs';

const [pageDir, runsText] = process.argv.slice(2);
const runs = Number(runsText);

// Throughputs in bit/s, latency in ms, as the issue of this page states them
// (DevTools' own presets take a little off each).
const conditions = [
  {name: 'unthrottled', cpu: 1},
  {name: 'CPU ×4 (a cheap phone)', cpu: 4},
  {name: '"Fast 3G" (1.6 Mbit/s, 150 ms)', cpu: 1, link: {down: 1.6e6, up: 750e3, latency: 150}},
  {name: '"Slow 3G" (0.4 Mbit/s, 400 ms) + CPU ×4', cpu: 4, link: {down: 0.4e6, up: 0.4e6, latency: 400}},
];

const {server, address} = await servePage(pageDir, () => {}, {host: true});
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quest-bench-'));
const browser = await launchChromium(scratch);

// In the page, from its first moment: no service worker, and the times (ms
// from navigation) at which the surname's field is first laid out and
// focusable in a frame, and at which Save stops saying the core is on its way.
const watch = () => {
  ServiceWorkerContainer.prototype.register = () => Promise.reject(new Error('no worker in the benchmark'));
  const frame = () => {
    const input = document.querySelector('#surname');
    if (input && !input.disabled && input.tabIndex >= 0 && input.getClientRects().length > 0 &&
        getComputedStyle(input).visibility !== 'hidden') {
      globalThis.questUsable = performance.now();
    } else {
      requestAnimationFrame(frame);
    }
  };
  requestAnimationFrame(frame);
  new MutationObserver((changes, observer) => {
    const save = document.querySelector('#save');
    if (save && !save.hasAttribute('aria-describedby') && document.readyState !== 'loading') {
      globalThis.questStarted = performance.now();
      observer.disconnect();
    }
  }).observe(document, {subtree: true, childList: true, attributes: true});
};

async function run(condition) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  // A tab in the background gets no frames, and the form's first frame is
  // what is timed.
  await page.bringToFront();
  const cdp = await page.target().createCDPSession();
  // What came over the network, headers with it; the core's data: address
  // of its WebAssembly is no transfer.
  let bytes = 0;
  const sent = new Set();
  cdp.on('Network.requestWillBeSent', (event) => event.request.url.startsWith('http') && sent.add(event.requestId));
  cdp.on('Network.loadingFinished', (event) => { if (sent.has(event.requestId)) bytes += event.encodedDataLength; });
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', {cacheDisabled: true});
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'deny', browserContextId: context.id});
  if (condition.link) {
    const {down, up, latency} = condition.link;
    await cdp.send('Network.emulateNetworkConditions',
                   {offline: false, latency, downloadThroughput: down / 8, uploadThroughput: up / 8});
  }
  await cdp.send('Emulation.setCPUThrottlingRate', {rate: condition.cpu});
  await page.evaluateOnNewDocument(watch);
  const loaded = page.goto(address, {timeout: 120000});
  await page.waitForFunction(() => globalThis.questUsable, {timeout: 120000, polling: 20});
  await page.type('#surname', 'Иванов');
  await page.type('#code', '23');
  await page.click('#save');
  const shown = await page.waitForFunction(
    () => !document.querySelector('#result').hidden && document.querySelector('#sheet').textContent && performance.now(),
    {timeout: 120000, polling: 'raf'});
  const sheet = await shown.jsonValue();
  await loaded;
  const {usable, started} = await page.evaluate(() => ({usable: globalThis.questUsable, started: globalThis.questStarted}));
  await context.close();
  return {bytes, usable, started, sheet};
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const time = (ms) => (ms < 1000 ? `${Math.round(ms)} ms` : `${(ms / 1000).toFixed(2)} s`);

const rows = [];
try {
  for (const condition of conditions) {
    const measured = [];
    for (let i = 0; i < runs; i++) measured.push(await run(condition));
    const of = (key) => median(measured.map((one) => one[key]));
    rows.push(`| ${condition.name} | ${Math.round(of('bytes')).toLocaleString('en')} B | ${time(of('usable'))} | ` +
              `${time(of('started'))} | ${time(of('sheet'))} |`);
    console.error(`${condition.name}: measured`);
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
}
console.log(`the student's page, medians of ${runs} runs, each in a fresh browser context:\n`);
console.log('| condition | transferred | usable form | core started | first sheet shown |');
console.log('|---|---|---|---|---|');
for (const row of rows) console.log(row);

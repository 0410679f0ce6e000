// The teacher's part of the page as a teacher uses it, in the system's
// headless Chromium, in English or Russian: served on 127.0.0.1, a roster
// (and a previous register) chosen, the ZIP caught as it downloads, unzipped
// and compared file by file with the folder quest-cli batch wrote; handed-in
// sheets checked and each verdict's report found in quest-cli verify's.
// Usage: node teacher.mjs PAGE_DIR BATCHES VERIFIES (tests/web/teacher.sh
// writes the two tables and says what their columns are).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {catchDownloads, fflate, launchChromium, servePage} from './chromium.mjs';

const [pageDir, batchesFile, verifiesFile] = process.argv.slice(2);
const table = (file) => fs.readFileSync(file, 'utf8').split('\n').filter(Boolean).map((line) => line.split('|'));

const {server} = await servePage(pageDir);

const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quest-teacher-'));
const browser = await launchChromium(scratch, {protocolTimeout: 60000});
let failures = 0;
const fail = (text) => { console.error(`FAIL: ${text}`); failures += 1; };
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
let downloads = 0;

// A page whose browser prefers language ("en" or "ru").
async function openPage(language) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument((preferred) => {
    Object.defineProperty(navigator, 'languages', {get: () => preferred});
  }, language === 'ru' ? ['ru-RU', 'ru', 'en'] : ['en-US', 'en', 'ru']);
  page.on('pageerror', (error) => fail(`the page threw: ${error}`));
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => !document.querySelector('#teacher-issue')?.disabled, {timeout: 30000, polling: 100});
  return page;
}

// Downloads of the next action into a folder of their own.
const catchers = new Map();
async function downloadsInto(page) {
  const folder = path.join(scratch, `download-${downloads++}`);
  fs.mkdirSync(folder);
  catchers.set(folder, await catchDownloads(page, folder));
  return folder;
}

// The one file downloaded into folder, once the browser has it whole; null
// when none came.
async function downloaded(folder) {
  const caught = catchers.get(folder);
  const file = await caught.next();
  await caught.close();
  return file;
}

// A folder's files as one ZIP, for a reissue from the whole earlier folder.
function zipOf(folder) {
  const files = {};
  for (const name of fs.readdirSync(folder)) files[name] = fs.readFileSync(path.join(folder, name));
  const zip = path.join(scratch, `previous-${downloads++}.zip`);
  fs.writeFileSync(zip, fflate.zipSync(files));
  return zip;
}

async function choose(page, selector, files) {
  await page.$eval(selector, (input) => { input.value = ''; });
  if (files.length > 0) await (await page.$(selector)).uploadFile(...files);
}

async function type(page, selector, text) {
  await page.$eval(selector, (input) => { input.value = ''; });
  if (text) await page.type(selector, text);
}

// One batch case through the form; the message shown when nothing came.
async function issue(page, [name, roster, column, firstCode, previous]) {
  const folder = await downloadsInto(page);
  await choose(page, '#teacher-roster', [roster]);
  await type(page, '#teacher-column', column);
  await type(page, '#teacher-first-code', firstCode);
  const before = !previous ? [] : previous.startsWith('zip:') ? [zipOf(previous.slice(4))]
    : previous.startsWith('file:') ? [previous.slice(5)]
    : ['register.csv', 'reference-files.sha256'].map((file) => path.join(previous, file));
  await choose(page, '#teacher-previous', before);
  await page.click('#teacher-issue');
  await page.waitForFunction(() => !document.querySelector('#teacher-issue').disabled, {timeout: 60000, polling: 100});
  const error = await page.$eval('#teacher-batch-error', (p) => (p.hidden ? '' : p.textContent));
  return {folder, error};
}

async function compareZip(name, zipFile, expected) {
  if (!zipFile) return fail(`${name}: nothing downloaded`);
  const files = fflate.unzipSync(fs.readFileSync(zipFile));
  const names = Object.keys(files).sort();
  const wanted = fs.readdirSync(expected).sort();
  if (names.join('|') !== wanted.join('|')) return fail(`${name}: the ZIP holds ${names.join(', ')}; quest-cli wrote ${wanted.join(', ')}`);
  for (const file of wanted) {
    if (!Buffer.from(files[file]).equals(fs.readFileSync(path.join(expected, file)))) fail(`${name}: ${file} is not quest-cli's`);
  }
}

// One page for each language, opened when first asked for.
const pages = {};
const pageIn = async (language) => (pages[language || 'en'] ??= await openPage(language || 'en'));

try {
  const batches = table(batchesFile);
  for (const batch of batches) {
    const [name, , , , , expected, language] = batch;
    const page = await pageIn(language);
    await page.bringToFront();
    if (process.env.VERBOSE) console.error(`batch ${name}`);
    const {folder, error} = await issue(page, batch);
    if (expected.startsWith('!')) {
      if (!error.includes(expected.slice(1))) fail(`${name}: the message "${error}" does not name ${expected.slice(1)}`);
      await pause(300);
      if (fs.readdirSync(folder).length > 0 || catchers.get(folder).count > 0) fail(`${name}: refused, yet something was downloaded`);
      await catchers.get(folder).close();
      continue;
    }
    if (error) fail(`${name}: ${error}`);
    await compareZip(name, await downloaded(folder), expected);
  }

  // Two pages open at once, each issuing the first case in turn: each gets
  // it whole.
  const second = await openPage('en');
  const [first] = batches;
  for (const [index, each] of [second, await pageIn('en')].entries()) {
    await each.bringToFront();
    const {folder, error} = await issue(each, first);
    if (error) fail(`two pages, page ${index + 1}: ${error}`);
    await compareZip(`two pages, page ${index + 1}`, await downloaded(folder), first[5]);
  }
  await second.close();

  for (const [name, folder, register, sheets, expectedReport, language] of table(verifiesFile)) {
    const page = await pageIn(language);
    await page.bringToFront();
    const zipped = sheets === 'zip';
    const files = zipped ? fs.readdirSync(folder).filter((file) => file.endsWith('.txt'))
      : sheets.split(' ').map((sheet) => path.join(folder, sheet));
    await choose(page, '#teacher-sheets', zipped ? [zipOf(folder)]
      : register === '-' ? files : [...files, path.join(folder, register)]);
    await page.click('#teacher-verify');
    await page.waitForFunction(() => !document.querySelector('#teacher-verify').disabled, {timeout: 60000, polling: 100});
    const reports = await page.$$eval('#teacher-verdicts tbody tr pre', (pres) => pres.map((pre) => pre.textContent));
    const cli = fs.readFileSync(expectedReport, 'utf8');
    if (reports.length !== files.length) fail(`verify ${name}: ${reports.length} verdicts for ${files.length} files`);
    for (const report of reports) {
      if (!cli.startsWith(report) && !cli.includes(`\n${report}`)) fail(`verify ${name}: the page reports\n${report}which quest-cli verify does not:\n${cli}`);
    }
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
}
if (failures > 0) process.exit(1);
console.log('teacher: batches and reissues zipped as quest-cli batch writes them, verdicts as quest-cli verify gives them, bad input refused, in Chromium');

// Both pages with the keyboard alone, as someone who uses no mouse works
// them, in the system's headless Chromium: Tab walks every control in the
// order they stand on the page and comes round to the first again (Shift+Tab
// the same way back), nothing holds the focus, and each control the focus
// reaches shows it plainly (an outline at least 2 px wide with a contrast of
// 3:1 or more against what lies around it). Then the work itself: on the
// student's page a surname and a code typed, Save pressed with Enter, the
// sheet downloaded again with Space and printed; on the teacher's page the
// checkboxes ticked with Space, a roster chosen from its file input opened
// with Space, the group issued with Enter and printed, the sheets handed in
// and checked. Every download is held to quest-cli's.
// Usage: node keyboard.mjs PAGE_DIR SHEET SURNAME CODE ROSTER BATCH
// SHEET: quest-cli issue's sheet for SURNAME and CODE; BATCH: the folder
// quest-cli batch wrote from ROSTER with --first-code 100 (in English).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {catchDownloads, fflate, launchChromium, servePage} from './chromium.mjs';

const [pageDir, sheetFile, surname, code, roster, batch] = process.argv.slice(2);
const {server, address} = await servePage(pageDir);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quest-keyboard-'));
const browser = await launchChromium(scratch);
let failures = 0;
const fail = (text) => { console.error(`FAIL: ${text}`); failures += 1; };

// The focused element as the page shows it: its name, whether it is a
// control or a box that scrolls, and what its focus looks like.
const focused = () => {
  const node = document.activeElement;
  // An element without an id by its place among the page's elements.
  const name = node.id ? `#${node.id}` : `${node.tagName.toLowerCase()}@${[...document.querySelectorAll('*')].indexOf(node)}`;
  if (node === document.body || node === null) return {name: 'body'};
  const style = getComputedStyle(node);
  // Relative luminance and contrast, as WCAG defines them.
  const rgb = (colour) => (colour.match(/[\d.]+/g) ?? []).map(Number);
  const luminance = ([r, g, b]) => [r, g, b].map((c) => c / 255)
    .map((c) => (c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4))
    .reduce((sum, c, i) => sum + c * [0.2126, 0.7152, 0.0722][i], 0);
  const contrast = (a, b) => {
    const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (light + 0.05) / (dark + 0.05);
  };
  // What the outline is drawn on: the nearest background around the control.
  let around = node.parentElement;
  while (around && (rgb(getComputedStyle(around).backgroundColor)[3] === 0 ||
                    getComputedStyle(around).backgroundColor === 'transparent')) around = around.parentElement;
  const background = around ? rgb(getComputedStyle(around).backgroundColor).slice(0, 3) : [255, 255, 255];
  // A control, or a box the page makes a stop of the keyboard's (tabindex).
  const control = node.matches('a[href], button, input, select, textarea, summary, [tabindex]:not([tabindex="-1"])');
  return {
    name, control,
    scroller: !control && (node.scrollWidth > node.clientWidth || node.scrollHeight > node.clientHeight),
    visible: node.matches(':focus-visible'),
    outline: `${style.outlineStyle} ${style.outlineWidth} ${style.outlineColor}`,
    shown: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2,
    contrast: contrast(rgb(style.outlineColor).slice(0, 3), background),
  };
};

// The controls a keyboard must reach, in the page's order: those shown and
// enabled.
const controls = () => [...document.querySelectorAll('a[href], button, input, select, textarea, summary, [tabindex]')]
  .filter((node) => !node.disabled && node.tabIndex >= 0 && node.checkVisibility())
  .map((node) => (node.id ? `#${node.id}` : `${node.tagName.toLowerCase()}@${[...document.querySelectorAll('*')].indexOf(node)}`));

async function press(page, key, shift = false) {
  if (shift) await page.keyboard.down('Shift');
  await page.keyboard.press(key);
  if (shift) await page.keyboard.up('Shift');
  return page.evaluate(focused);
}

// Tab from the page itself round to the page again: every control once, in
// the page's order, each showing its focus; Shift+Tab the same way back.
// A trap is focus that never comes back round.
async function walk(page, what, mustHold = []) {
  // From wherever the focus is, on round to the page itself.
  for (let step = 0; step < 80 && (await press(page, 'Tab')).name !== 'body'; step++);
  const forth = [];
  for (let step = 0; ; step++) {
    const now = await press(page, 'Tab');
    if (now.name === 'body') break;
    if (step > 80 || forth.some(({name}) => name === now.name)) {
      return fail(`${what}: the focus goes round ${forth.map(({name}) => name).join(' ')} ${now.name} and never leaves`);
    }
    forth.push(now);
  }
  const names = forth.map(({name}) => name);
  if (process.env.VERBOSE) console.error(`${what}: ${names.join(" ")}`);
  const wanted = await page.evaluate(controls);
  const reached = forth.filter(({control}) => control).map(({name}) => name);
  if (reached.join(' ') !== wanted.join(' ')) fail(`${what}: Tab reaches ${reached.join(' ')}, not ${wanted.join(' ')}`);
  for (const {name, control, scroller} of forth) {
    if (!control && !scroller) fail(`${what}: Tab stops at ${name}, which is no control`);
  }
  let at = -1;
  for (const name of mustHold) {
    const next = names.indexOf(name);
    if (next <= at) fail(`${what}: ${name} is not reached in its place: ${names.join(' ')}`);
    at = Math.max(at, next);
  }
  for (const {name, visible, shown, contrast, outline} of forth) {
    if (!visible || !shown || contrast < 3) {
      fail(`${what}: ${name} shows its focus as ${outline} (contrast ${contrast.toFixed(2)}:1, :focus-visible ${visible})`);
    }
  }
  // Back from the page: the last control first, round to the first, and
  // then out of the page or round to the last again.
  const back = [];
  for (let step = 0; step <= forth.length; step++) {
    const now = await press(page, 'Tab', true);
    if (now.name === 'body' || now.name === back[0]) break;
    back.push(now.name);
  }
  if (back.reverse().join(' ') !== names.join(' ')) fail(`${what}: Shift+Tab walks ${back.join(' ')} backwards, not ${names.join(' ')}`);
}

// Tab until the focus is on the element named; fails when it never comes.
async function tabTo(page, name) {
  for (let step = 0; step < 60; step++) {
    if ((await page.evaluate(focused)).name === name) return true;
    await page.keyboard.press('Tab');
  }
  fail(`Tab never reaches ${name}`);
  return false;
}

async function open(url, ready) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => fail(`${url}: the page threw: ${error}`));
  await page.goto(`${address}${url}`);
  await page.waitForFunction((selector) => document.querySelector(selector)?.disabled === false, {timeout: 30000}, ready);
  // The browser's print dialogue, counted instead of opened.
  await page.evaluate(() => { window.print = () => { window.printed = (window.printed ?? 0) + 1; }; });
  return page;
}

let downloadsMade = 0;
async function downloadOf(page, action) {
  const folder = path.join(scratch, `download-${downloadsMade++}`);
  fs.mkdirSync(folder);
  const caught = await catchDownloads(page, folder);
  await action();
  const file = await caught.next(60000);
  await caught.close();
  return file && fs.readFileSync(file);
}

// A file input opened from the keyboard, and the file chosen in the
// dialogue it opens.
async function chooseWith(page, key, files) {
  const [chooser] = await Promise.all([page.waitForFileChooser({timeout: 10000}), page.keyboard.press(key)]);
  await chooser.accept(files);
}

try {
  {
    const what = 'the student\'s page';
    const page = await open('', '#save');
    await walk(page, what, ['#surname', '#code', '#save', '#references-title', '#teacher-page']);
    if ((await press(page, 'Tab')).name !== '#surname') fail(`${what}: the first Tab does not reach the surname`);
    await page.keyboard.type(surname);
    await press(page, 'Tab');
    await page.keyboard.type(code);
    if ((await press(page, 'Tab')).name !== '#save') fail(`${what}: Tab from the code does not reach Save`);
    const expected = fs.readFileSync(sheetFile);
    const saved = await downloadOf(page, () => page.keyboard.press('Enter'));
    if (!saved?.equals(expected)) fail(`${what}: Enter on Save gave no sheet, or not quest-cli's`);
    await walk(page, `${what} with its sheet`, ['#surname', '#code', '#save', '#download', '#print', '#teacher-page']);
    if (await tabTo(page, '#download')) {
      const again = await downloadOf(page, () => page.keyboard.press('Space'));
      if (!again?.equals(expected)) fail(`${what}: Space on Download gave no sheet, or not quest-cli's`);
    }
    if (await tabTo(page, '#print')) {
      await page.keyboard.press('Enter');
      if ((await page.evaluate(() => window.printed)) !== 1) fail(`${what}: Enter on Print did not print`);
    }
    // The reference files, opened and closed from the keyboard.
    if (await tabTo(page, '#references-title')) {
      await page.keyboard.press('Enter');
      if (!(await page.$eval('#references', (details) => details.open))) fail(`${what}: Enter does not open the reference files`);
      await walk(page, `${what}, its reference files open`, ['#references-title', '#samples', '#download']);
      await tabTo(page, '#references-title');
      await page.keyboard.press('Space');
      if (await page.$eval('#references', (details) => details.open)) fail(`${what}: Space does not close the reference files`);
    }
    await page.close();
  }

  {
    const what = 'the teacher\'s page';
    const page = await open('teacher.html', '#teacher-issue');
    const order = ['#references-title', '#teacher-roster', '#teacher-column', '#teacher-first-code', '#teacher-separator',
                   '#teacher-previous', '#teacher-renumber', '#teacher-respell', '#teacher-force', '#teacher-issue',
                   '#teacher-sheets', '#teacher-register', '#teacher-verify', '#student-page'];
    await walk(page, what, order);
    for (const box of ['#teacher-renumber', '#teacher-respell', '#teacher-force']) {
      if (!(await tabTo(page, box))) continue;
      const ticks = [];
      for (let i = 0; i < 2; i++) {
        await page.keyboard.press('Space');
        ticks.push(await page.$eval(box, (input) => input.checked));
      }
      if (ticks.join() !== 'true,false') fail(`${what}: Space on ${box} gives ${ticks.join(', ')}`);
    }
    // Enter on the button with no roster: it answers, and says what is missing.
    if (await tabTo(page, '#teacher-issue')) {
      await page.keyboard.press('Enter');
      const said = await page.$eval('#teacher-batch-error', (p) => (p.hidden ? '' : p.textContent));
      if (!said) fail(`${what}: Enter on the issue button did nothing`);
    }
    if (await tabTo(page, '#teacher-roster')) await chooseWith(page, 'Space', [roster]);
    if (await tabTo(page, '#teacher-first-code')) await page.keyboard.type('100');
    await tabTo(page, '#teacher-issue');
    const zip = await downloadOf(page, () => page.keyboard.press('Enter'));
    const files = zip ? fflate.unzipSync(new Uint8Array(zip)) : {};
    const wanted = fs.readdirSync(batch).sort();
    if (Object.keys(files).sort().join('|') !== wanted.join('|') ||
        !wanted.every((name) => Buffer.from(files[name]).equals(fs.readFileSync(path.join(batch, name))))) {
      fail(`${what}: Enter on the issue button gave no ZIP, or not quest-cli's folder`);
    }
    await walk(page, `${what} after a batch`, [...order.slice(0, 10), '#teacher-print-group', ...order.slice(10)]);
    if (await tabTo(page, '#teacher-print-group')) {
      await page.keyboard.press('Enter');
      if ((await page.evaluate(() => window.printed)) !== 1) fail(`${what}: Enter on the group's print did not print`);
    }
    // The group's sheets handed in and checked, from the keyboard.
    const sheets = wanted.filter((name) => name.endsWith('.txt')).map((name) => path.join(batch, name));
    if (await tabTo(page, '#teacher-sheets')) await chooseWith(page, 'Enter', sheets);
    if (await tabTo(page, '#teacher-verify')) {
      await page.keyboard.press('Enter');
      await page.waitForFunction(() => !document.querySelector('#teacher-verify').disabled, {timeout: 60000});
    }
    const verdicts = await page.$$eval('#teacher-verdicts tbody tr', (rows) => rows.map((row) => row.dataset.status));
    if (verdicts.length !== sheets.length || verdicts.some((status) => status !== 'matches')) {
      fail(`${what}: the sheets checked from the keyboard give ${verdicts.join(', ')}`);
    }
    // The verdicts' table scrolls in a box of its own, which the keyboard
    // reaches after Check.
    order.splice(order.indexOf('#student-page'), 0, '#teacher-verdicts-box');
    await walk(page, `${what} with its verdicts`, order);
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
}
if (failures > 0) process.exit(1);
console.log('keyboard: both pages walked with Tab and Shift+Tab, their focus shown, worked with Enter and Space alone, ' +
            'every download quest-cli\'s, in Chromium');

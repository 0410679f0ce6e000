// Both pages on a phone's screen and a desktop's, measured: no element
// reaches past the viewport's sides (no sideways scrolling), the sheet's
// longest line lies inside its box, on a narrow screen the two plans stand
// one under the other at the box's width, and every control is at least
// 44 px high; axe-core (web/package-lock.json) finds no violation. The
// teacher's page is measured as a teacher leaves it: a group issued and its
// sheets checked, the verdicts' table shown (a table wider than the screen
// scrolls inside its own box). Each screen is also saved as a screenshot, to
// be looked at.
// Usage: node phone.mjs PAGE_DIR SCREENSHOTS_DIR SURNAME CODE
import fs from 'node:fs';
import {createRequire} from 'node:module';
import os from 'node:os';
import path from 'node:path';

import {catchDownloads, launchChromium, servePage} from './chromium.mjs';

const [pageDir, shots, surname, code] = process.argv.slice(2);
const axe = createRequire(new URL('../../web/package.json', import.meta.url)).resolve('axe-core/axe.min.js');
const {server, address} = await servePage(pageDir);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quest-phone-'));
const browser = await launchChromium(scratch);
// A group with a surname that makes the longest sheet line and the widest
// verdict.
const roster = path.join(scratch, 'group.txt');
fs.writeFileSync(roster, `Иванов\r\n${surname}\r\n${'Константинопольская-Водкина'.repeat(3)}\r\n`);
fs.mkdirSync(shots, {recursive: true});
let failures = 0;
const fail = (text) => { console.error(`FAIL: ${text}`); failures += 1; };

// What the page shows, measured in the page: the elements past either side,
// the controls under 44 px (a checkbox by its label, which takes the tap),
// the sheet's text past its box, and the plans' pictures shown.
const measure = () => {
  const width = document.documentElement.clientWidth;
  const shown = (node) => node.getClientRects().length > 0 && getComputedStyle(node).visibility !== 'hidden';
  const name = (node) => node.id ? `#${node.id}` : `${node.tagName.toLowerCase()}.${node.className?.baseVal ?? node.className}`;
  const scrolled = (node) => node.parentElement?.closest('.verdicts') !== null;
  const wide = [...document.querySelectorAll('body *')].filter(shown).filter((node) => !scrolled(node)).filter((node) => {
    const box = node.getBoundingClientRect();
    return box.left < -0.5 || box.right > width + 0.5;
  }).map(name);
  const controls = [...document.querySelectorAll('button, input, select, summary, a')].filter(shown)
    .map((node) => (node.type === 'checkbox' ? node.closest('label') ?? node : node));
  const low = controls.filter((node) => node.getBoundingClientRect().height < 44 - 0.5)
    .map((node) => `${name(node)} ${node.getBoundingClientRect().height.toFixed(1)} px`);
  const sheet = document.querySelector('#sheet');
  let text = null;
  if (sheet && shown(sheet) && sheet.textContent) {
    const range = document.createRange();
    range.selectNodeContents(sheet);
    const box = sheet.getBoundingClientRect();
    const style = getComputedStyle(sheet);
    const inner = box.right - parseFloat(style.borderRightWidth) - parseFloat(style.paddingRight);
    text = {right: range.getBoundingClientRect().right, inner, scrolls: sheet.scrollWidth > sheet.clientWidth,
            fontSize: parseFloat(style.fontSize)};
  }
  const plans = [...document.querySelectorAll('#plans svg')].filter(shown).map((svg) => {
    const box = svg.getBoundingClientRect();
    return {left: box.left, top: box.top, bottom: box.bottom, width: box.width};
  });
  const box = document.querySelector('#plans')?.getBoundingClientRect();
  return {width, scrollWidth: document.documentElement.scrollWidth, wide, low, text, plans, plansWidth: box?.width};
};

// The group issued on the teacher's page, then its ZIP handed in and checked
// against itself: every control of both parts and the verdicts shown.
async function issueAndCheck(tab, what) {
  const folder = fs.mkdtempSync(path.join(scratch, 'zip-'));
  const downloads = await catchDownloads(tab, folder);
  await (await tab.$('#teacher-roster')).uploadFile(roster);
  await tab.type('#teacher-first-code', '700');
  await tab.click('#teacher-issue');
  const zip = await downloads.next();
  if (!zip) {
    fail(`${what}: the batch gave no ZIP`);
    return;
  }
  await (await tab.$('#teacher-sheets')).uploadFile(zip);
  await (await tab.$('#teacher-register')).uploadFile(zip);
  await tab.waitForFunction(() => !document.querySelector('#teacher-verify').disabled, {timeout: 60000});
  await tab.$eval('#teacher-verify', (button) => button.click());
  await tab.waitForFunction(() => !document.querySelector('#teacher-verdicts').hidden, {timeout: 60000});
  await tab.waitForFunction(() => !document.querySelector('#teacher-verify').disabled, {timeout: 60000});
}

try {
  const screens = [{name: 'phone', width: 375, height: 667, mobile: true}, {name: 'small-phone', width: 320, height: 568, mobile: true},
                   {name: 'desktop', width: 1280, height: 800, mobile: false}];
  for (const page of ['index.html', 'teacher.html']) {
    for (const screen of screens) {
      const what = `${page} at ${screen.width}×${screen.height}`;
      const tab = await browser.newPage();
      tab.on('pageerror', (error) => fail(`${what}: the page threw: ${error}`));
      await tab.setViewport({width: screen.width, height: screen.height, deviceScaleFactor: screen.mobile ? 2 : 1,
                             isMobile: screen.mobile, hasTouch: screen.mobile});
      await tab.goto(address + page);
      const control = page === 'index.html' ? '#save' : '#teacher-issue';
      await tab.waitForFunction((id) => document.querySelector(id)?.disabled === false, {timeout: 30000}, control);
      if (page === 'index.html') {
        await tab.type('#surname', surname);
        await tab.type('#code', code);
        await tab.click('#save');
        await tab.waitForFunction(() => !document.querySelector('#result').hidden, {timeout: 10000});
        await tab.click('#references summary');
      } else {
        await issueAndCheck(tab, what);
      }
      const seen = await tab.evaluate(measure);
      if (seen.scrollWidth > seen.width) fail(`${what}: the page scrolls sideways (${seen.scrollWidth} px wide)`);
      if (seen.wide.length > 0) fail(`${what}: past the screen's sides: ${seen.wide.join(', ')}`);
      if (seen.low.length > 0) fail(`${what}: controls under 44 px: ${seen.low.join(', ')}`);
      if (page === 'index.html') {
        if (!seen.text) fail(`${what}: no sheet shown`);
        else if (seen.text.scrolls || seen.text.right > seen.text.inner + 0.5) {
          fail(`${what}: the sheet's lines reach ${seen.text.right.toFixed(1)} px, its box ends at ${seen.text.inner.toFixed(1)} px`);
        }
        if (screen.mobile) {
          const [one, other] = seen.plans;
          if (seen.plans.length !== 2 || other.top < one.bottom - 0.5 ||
              Math.min(one.width, other.width) < seen.plansWidth - 1) {
            fail(`${what}: the plans are not one under the other at full width: ${JSON.stringify(seen.plans)}`);
          }
        } else if (seen.plans.length !== 1) {
          fail(`${what}: ${seen.plans.length} plans' pictures, not the one of both side by side`);
        }
      }
      await tab.addScriptTag({path: axe});
      const violations = await tab.evaluate(async () => (await globalThis.axe.run(document)).violations
        .map((rule) => `${rule.id} (${rule.nodes.map((node) => node.target.join(' ')).join(', ')})`));
      if (violations.length > 0) fail(`${what}: axe-core finds ${violations.join('; ')}`);
      await tab.screenshot({path: path.join(shots, `${path.basename(page, '.html')}-${screen.name}.png`), fullPage: true});
      await tab.close();
    }
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
}
if (failures > 0) process.exit(1);
console.log(`phone: both pages at 320, 375 and 1280 px wide, measured, no violation axe-core finds; screenshots in ${shots}`);

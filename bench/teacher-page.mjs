// The teacher's part of the page in the system's headless Chromium: the time
// from pressing the button to the ZIP handed to the browser, for a group of
// 30 (roster read, sheets issued, register, checksums, ZIP), median of runs.
// Usage: node bench/teacher-page.mjs [BUILD_DIR]   (after web/build.sh)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {launchChromium} from '../tests/web/chromium.mjs';

const page = path.resolve(process.argv[2] ?? 'build/web-page', 'page/index.html');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quest-teacher-bench-'));
const roster = path.join(scratch, 'group.csv');
const surnames = ['Иванов', 'Петрова', 'Сидоров', 'Кузнецова', 'Смирнов', 'Попова'];
fs.writeFileSync(roster, 'Фамилия;Группа\r\n' +
  Array.from({length: 30}, (_, i) => `${surnames[i % 6]}-${i + 1};41\r\n`).join(''));

const browser = await launchChromium(scratch);
try {
  const tab = await browser.newPage();
  const cdp = await tab.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: scratch});
  await tab.goto(`file://${page}`);
  await tab.waitForFunction(() => !document.querySelector('#teacher-issue')?.disabled, {polling: 50});
  await (await tab.$('#teacher-roster')).uploadFile(roster);
  await tab.type('#teacher-first-code', '1000');
  const times = [];
  for (let run = 0; run < 11; run++) {
    await tab.$eval('#teacher', (section) => { delete section.dataset.elapsed; });
    await tab.click('#teacher-issue');
    await tab.waitForFunction(() => document.querySelector('#teacher').dataset.elapsed, {polling: 20});
    times.push(Number(await tab.$eval('#teacher', (section) => section.dataset.elapsed)));
  }
  times.sort((a, b) => a - b);
  console.log(`a group of 30 with its ZIP: median ${times[5]} ms (fastest ${times[0]}, slowest ${times[10]})`);
} finally {
  await browser.close();
  fs.rmSync(scratch, {recursive: true, force: true});
}

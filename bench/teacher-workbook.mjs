// A roster of 3,000 students as an .xlsx (openpyxl's, by bench/roster_workbook.py,
// the one quest-cli's benchmark reads) on the
// teacher's page in the system's headless Chromium: the workbook's reader
// alone (fflate and the browser's XML parser, to the cells the core takes),
// and the whole batch from pressing the button to the ZIP, from the .xlsx
// and from the same roster as a CSV; the first run and the median of runs.
// Usage: node bench/teacher-workbook.mjs [BUILD_DIR] [STUDENTS]   (after web/build.sh)
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {launchChromium} from '../tests/web/chromium.mjs';

const page = path.resolve(process.argv[2] ?? 'build/web-page', 'page/teacher.html');
const count = Number(process.argv[3] ?? 3000);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quest-workbook-bench-'));
// Debian's python3, where python3-openpyxl is.
execFileSync('/usr/bin/python3', [new URL('roster_workbook.py', import.meta.url).pathname, 'roster', String(count), scratch]);
const workbook = path.join(scratch, 'roster.xlsx');
const csv = path.join(scratch, 'roster.csv');
const median = (times) => times.sort((a, b) => a - b)[times.length >> 1];

const browser = await launchChromium(scratch, {protocolTimeout: 600000});
try {
  const tab = await browser.newPage();
  const cdp = await tab.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: scratch});
  await tab.goto(`file://${page}`);
  await tab.waitForFunction(() => !document.querySelector('#teacher-issue')?.disabled, {polling: 50});
  const reading = await tab.evaluate((bytes) => {
    const file = new Uint8Array(bytes);
    const times = [];
    let cells = 0;
    for (let run = 0; run < 7; run++) {
      const started = performance.now();
      const answer = globalThis.questWorkbook.read(file, 0, '67108864,167772160,10000,1048576,65536,1048576,16384,4194304');
      times.push(performance.now() - started);
      cells = answer.split('\x02').length - 2;
    }
    return {times, cells};
  }, [...fs.readFileSync(workbook)]);
  console.log(`${count} students as .xlsx (${fs.statSync(workbook).size} bytes), the page's reader: ` +
              `median ${median(reading.times).toFixed(0)} ms for ${reading.cells} cells`);
  await tab.type('#teacher-first-code', '1');
  for (const roster of [workbook, csv]) {
    await (await tab.$('#teacher-roster')).uploadFile(roster);
    const times = [];
    for (let run = 0; run < 3; run++) {
      await tab.$eval('#teacher', (section) => { delete section.dataset.elapsed; });
      await tab.click('#teacher-issue');
      await tab.waitForFunction(() => document.querySelector('#teacher').dataset.elapsed ||
                                      !document.querySelector('#teacher-batch-error').hidden, {polling: 20, timeout: 600000});
      const error = await tab.$eval('#teacher-batch-error', (p) => (p.hidden ? '' : p.textContent));
      if (error) throw new Error(error);
      times.push(Number(await tab.$eval('#teacher', (section) => section.dataset.elapsed)));
    }
    // The first run reads the file; the page keeps the last workbook's rows.
    console.log(`${count} students from ${path.basename(roster)}, the batch with its ZIP: first ${times[0]} ms, ` +
                `median ${median(times)} ms`);
  }
} finally {
  await browser.close();
  fs.rmSync(scratch, {recursive: true, force: true});
}

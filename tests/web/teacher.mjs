// The teacher's page (teacher.html) as a teacher uses it, in the system's
// headless Chromium, in English or Russian: served on 127.0.0.1, a roster
// (and a previous register) chosen, the ZIP caught as it downloads, unzipped
// and compared file by file with the folder quest-cli batch wrote; handed-in
// sheets checked and each verdict's report found in quest-cli verify's.
// Then handed-in ZIPs as a student may make them: forged registers, names no
// folder can hold, names that try to pass for a report's line, one name
// thrice, names from Windows' own ZIP tool, bombs and lies about sizes.
// Then a batch printed as the group's print: one A4 page a sheet, laid out as
// quest-cli print lays it out.
// Usage: node teacher.mjs PAGE_DIR BATCHES VERIFIES HOSTILE PRINT (tests/web/teacher.sh
// writes the two tables and says what their columns are, the folder of
// the hostile cases' files, and the print's: group.txt, the folder
// quest-cli batch wrote from it, expected/, and quest-cli print's cli.pdf of
// its sheets).
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {catchDownloads, fflate, launchChromium, openTeacherPage, pdfWords, servePage, unlikeQuestCliPrint} from './chromium.mjs';

const [pageDir, batchesFile, verifiesFile, hostile, printDir] = process.argv.slice(2);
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
  return openTeacherPage(browser, `http://127.0.0.1:${server.address().port}/`, language, fail);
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

// A ZIP written byte by byte, as any tool may write one, or a student who
// lies: each entry's name (a string as UTF-8 with the flag that says so,
// bytes without it, unless flags are given), extra fields, method (deflate
// unless 0), declared size and CRC as given, else true.
const u16 = (n) => Buffer.from([n & 0xFF, (n >>> 8) & 0xFF]);
const u32 = (n) => { const b = Buffer.alloc(4); b.writeUInt32LE(n >>> 0); return b; };
function rawZip(entries) {
  const parts = [];
  const directory = [];
  let offset = 0;
  for (const {name, data = Buffer.alloc(0), flags, method = 8, size = data.length, crc = zlib.crc32(data),
              extra = Buffer.alloc(0)} of entries) {
    const nameBytes = Buffer.isBuffer(name) ? name : Buffer.from(name);
    const packed = method === 8 ? zlib.deflateRawSync(data) : data;
    // From "version needed" to the extra field's length, the same in both headers.
    const fields = Buffer.concat([u16(20), u16(flags ?? (!Buffer.isBuffer(name) && /[^\x00-\x7f]/.test(name) ? 0x800 : 0)), u16(method),
                                  u16(0), u16(0x21), u32(crc), u32(packed.length), u32(size),
                                  u16(nameBytes.length), u16(extra.length)]);
    const local = Buffer.concat([u32(0x04034B50), fields, nameBytes, extra, packed]);
    directory.push(Buffer.concat([u32(0x02014B50), u16(20), fields, u16(0), u16(0), u16(0), u32(0), u32(offset),
                                  nameBytes, extra]));
    parts.push(local);
    offset += local.length;
  }
  const central = Buffer.concat(directory);
  return Buffer.concat([...parts, central, u32(0x06054B50), u16(0), u16(0), u16(entries.length), u16(entries.length),
                        u32(central.length), u32(offset), u16(0)]);
}

const written = (name, bytes) => {
  const folder = path.join(scratch, `file-${downloads++}`);
  fs.mkdirSync(folder);
  fs.writeFileSync(path.join(folder, name), bytes);
  return path.join(folder, name);
};
// A name as Windows' own ZIP tool writes it on a Russian Windows: CP866,
// without the UTF-8 flag.
const cp866 = (name) => execFileSync('iconv', ['-f', 'UTF-8', '-t', 'CP866'], {input: name});
const folderEntries = (folder, nameOf = (name) => name) =>
  fs.readdirSync(folder).sort().map((name) => ({name: nameOf(name), data: fs.readFileSync(path.join(folder, name))}));
// An entry that says it is 1 GiB: no sheet, never to be unpacked.
const bomb = (name) => ({name, data: Buffer.alloc(1000), size: 1 << 30});

// The files of a ZIP in the order of its directory, read by node's own
// zlib: a list, so that a file named __proto__ or a name twice is seen.
function unzipList(zip) {
  let end = zip.length - 22;
  while (zip.readUInt32LE(end) !== 0x06054B50) end--;
  const files = [];
  for (let at = zip.readUInt32LE(end + 16), n = zip.readUInt16LE(end + 10); n > 0; n--) {
    const method = zip.readUInt16LE(at + 10);
    const packedSize = zip.readUInt32LE(at + 20);
    const [nameLength, extraLength, commentLength] = [28, 30, 32].map((field) => zip.readUInt16LE(at + field));
    const offset = zip.readUInt32LE(at + 42);
    const name = zip.subarray(at + 46, at + 46 + nameLength).toString('utf8');
    const start = offset + 30 + zip.readUInt16LE(offset + 26) + zip.readUInt16LE(offset + 28);
    const packed = zip.subarray(start, start + packedSize);
    files.push({name, bytes: method === 8 ? zlib.inflateRawSync(packed) : packed});
    at += 46 + nameLength + extraLength + commentLength;
  }
  return files;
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
  const [kind, source] = previous?.includes(':') ? previous.split(/:(.*)/) : [previous ? 'folder' : '', previous];
  const before = {
    '': () => [],
    folder: () => ['register.csv', 'reference-files.sha256'].map((file) => path.join(source, file)),
    zip: () => [zipOf(source)],
    file: () => [source],
    cp866: () => [written('previous.zip', rawZip(folderEntries(source, cp866)))],
    hostile: () => [written('previous.zip', rawZip([{name: '..', data: Buffer.from('x')}, {name: 'x/..', data: Buffer.from('x')},
      bomb('bomb.bin'), ...folderEntries(source), {name: '__proto__', data: Buffer.from('kept\n')},
      {name: 'hasOwnProperty', data: Buffer.from('kept\n')}]))],
    twice: () => [written('previous.zip', rawZip([...folderEntries(source).map((entry) => ({...entry, name: `a/${entry.name}`})),
      {name: 'b/register.csv', data: fs.readFileSync(path.join(source, 'register.csv'))}]))],
  }[kind]();
  await choose(page, '#teacher-previous', before);
  await page.click('#teacher-issue');
  await page.waitForFunction(() => !document.querySelector('#teacher-issue').disabled, {timeout: 60000, polling: 100});
  const error = await page.$eval('#teacher-batch-error', (p) => (p.hidden ? '' : p.textContent));
  return {folder, error};
}

async function compareZip(name, zipFile, expected) {
  if (!zipFile) return fail(`${name}: nothing downloaded`);
  const files = unzipList(fs.readFileSync(zipFile));
  const names = files.map((file) => file.name).sort();
  const wanted = fs.readdirSync(expected).sort();
  if (names.join('|') !== wanted.join('|')) return fail(`${name}: the ZIP holds ${names.join(', ')}; quest-cli wrote ${wanted.join(', ')}`);
  for (const file of files) {
    if (!file.bytes.equals(fs.readFileSync(path.join(expected, file.name)))) fail(`${name}: ${file.name} is not quest-cli's`);
  }
  // Debian's unzip (Info-ZIP) lists the same names, Cyrillic ones included.
  const listed = execFileSync('unzip', ['-Z1', zipFile], {env: {...process.env, LC_ALL: 'C.UTF-8'}, encoding: 'utf8'})
    .split('\n').filter((line) => line !== '').sort();
  if (listed.join('|') !== wanted.join('|')) fail(`${name}: unzip lists ${listed.join(', ')}`);
}

// The handed-in files and the register chosen, "Check" pressed: the table's
// rows, the count and the notes under it, and whether any markup came out of
// a name.
async function verifyOn(page, sheets, register) {
  await choose(page, '#teacher-sheets', sheets);
  await choose(page, '#teacher-register', register);
  await page.click('#teacher-verify');
  await page.waitForFunction(() => !document.querySelector('#teacher-verify').disabled, {timeout: 60000, polling: 100});
  return page.evaluate(() => ({
    rows: [...document.querySelectorAll('#teacher-verdicts tbody tr')].map((row) => ({
      name: row.querySelector('.name').textContent, status: row.dataset.status, surname: row.cells[2].textContent,
      code: row.cells[3].textContent, report: row.querySelector('pre').textContent})),
    error: document.querySelector('#teacher-verify-error').textContent,
    status: document.querySelector('#teacher-verify-status').textContent,
    images: document.querySelectorAll('#teacher img').length,
    title: document.title,
  }));
}

// The group's print: a batch issued on the page, "Print the group"
// pressed, the page printed to PDF as the browser's "Save as PDF" does. One
// page a sheet, in roster order, each with every line of its sheet and its
// plans where quest-cli print puts them, within a point, and
// nothing past the page's edges (a sheet's longest line included).
async function printCase(page, folder, other, refused) {
  await page.bringToFront();
  const expected = path.join(folder, 'expected');
  const sheets = fs.readdirSync(expected).filter((name) => name.endsWith('.txt')).sort();
  const {folder: downloads, error} = await issue(page, ['print', path.join(folder, 'group.txt'), '', '700', '']);
  if (error) return fail(`print: ${error}`);
  await compareZip('print', await downloaded(downloads), expected);
  const before = await page.evaluate(() => ({
    button: !document.querySelector('#teacher-print-group').hidden,
    shown: getComputedStyle(document.querySelector('#teacher-print')).display,
  }));
  if (!before.button) return fail('print: no "Print the group" after the batch');
  if (before.shown !== 'none') fail(`print: the group's print shows on the screen (display: ${before.shown})`);
  await page.evaluate(() => { window.print = () => { window.printed = (window.printed ?? 0) + 1; }; });
  await page.click('#teacher-print-group');
  if ((await page.evaluate(() => window.printed)) !== 1) fail('print: "Print the group" did not open the browser\'s print');
  const pdf = path.join(scratch, 'group.pdf');
  await page.emulateMediaType('print');
  fs.writeFileSync(pdf, await page.pdf({format: 'A4', preferCSSPageSize: true}));
  await page.emulateMediaType(null);
  const pages = Number(execFileSync('pdfinfo', [pdf], {encoding: 'utf8'}).match(/^Pages:\s+(\d+)/m)?.[1]);
  if (pages !== sheets.length) return fail(`print: ${pages} pages for ${sheets.length} sheets`);
  const decode = (file) => new TextDecoder('windows-1251').decode(fs.readFileSync(path.join(expected, file)));
  for (const [k, {words}] of pdfWords(pdf).entries()) {
    const sheet = decode(sheets[k]);
    const [surname, code] = [sheet.match(/курса {2}(.*)\r\n/)[1], sheet.match(/Шифр задания : {2}(\S+)/)[1]];
    const all = words.map(({text}) => text).join(' ');
    if (!all.includes(surname) || !all.includes(code)) fail(`print: page ${k + 1} lacks ${surname} or ${code}`);
  }
  for (const fault of unlikeQuestCliPrint(pdf, path.join(folder, 'cli.pdf'))) fail(`print: ${fault}`);

  // The browser's own print (its menu, Ctrl+P) prints the group too: the
  // last batch's, another group's now. A refused batch leaves none to print.
  const again = await issue(page, other);
  if (again.error) return fail(`print: ${again.error}`);
  await compareZip('print, another group', await downloaded(again.folder), other[5]);
  const others = fs.readdirSync(other[5]).filter((name) => name.endsWith('.txt')).sort();
  fs.writeFileSync(pdf, await page.pdf({format: 'A4', preferCSSPageSize: true}));
  const second = pdfWords(pdf);
  const surnames = others.map((name) => name.replace(/^\d+-|\.txt$/g, ''));
  if (second.length !== others.length ||
      !second.every(({words}, k) => words.some(({text}) => text === surnames[k]))) {
    fail(`print: the browser's own print of another group gives ${second.length} pages, not ${surnames.join(', ')}`);
  }
  const {error: why} = await issue(page, refused);
  if (!why) fail('print: the refused batch was not refused');
  if (!(await page.$eval('#teacher-print-group', (button) => button.hidden))) fail('print: a refused batch still offers a print');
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
      // In the page's terms, its lines kept as lines.
      if (/--[a-z]/.test(error)) fail(`${name}: the message names a command line's option: "${error}"`);
      const lines = await page.$eval('#teacher-batch-error', (p) => p.innerText.split('\n').length);
      if (lines !== error.split('\n').length) fail(`${name}: the message's ${error.split('\n').length} lines shown as ${lines}`);
      await pause(300);
      if (fs.readdirSync(folder).length > 0 || catchers.get(folder).count > 0) fail(`${name}: refused, yet something was downloaded`);
      await catchers.get(folder).close();
      continue;
    }
    if (error) fail(`${name}: ${error}`);
    await compareZip(name, await downloaded(folder), expected);
    // Sheets whose codes were read back, no register among the earlier
    // files, named with their codes, one a line (issued from 100).
    if (name.startsWith('recovered')) {
      const lines = (await page.$eval('#teacher-batch-status', (p) => p.textContent)).split('\n');
      for (const [sheet, code] of [['01-Иванов.txt', 100], ['02-Петрова-Водкина.txt', 101], ['03-Ёлкин.txt', 102]]) {
        if (!lines.includes(`  ${sheet}: ${code}`)) fail(`${name}: the sheet ${sheet} read back is not named:\n${lines.join('\n')}`);
      }
    }
  }

  await printCase(await pageIn('en'), printDir, batches[0], batches.find(([name]) => name === 'binary'));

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
    const files = zipped ? fs.readdirSync(folder) : sheets.split(' ').map((sheet) => path.join(folder, sheet));
    const {rows, status} = await verifyOn(page, zipped ? [zipOf(folder)] : files,
                                  register === '-' ? [] : [register, 'reference-files.sha256'].map((file) => path.join(folder, file)));
    const cli = fs.readFileSync(expectedReport, 'utf8');
    if (rows.length !== files.length) fail(`verify ${name}: ${rows.length} verdicts for ${files.length} files`);
    // Who handed nothing in, a student a line under the count.
    const [, heading, ...absent] = status.split('\n');
    if (name.startsWith('absent') && heading === undefined) fail(`verify ${name}: nobody named as absent:\n${status}`);
    if (heading !== undefined && !(/^(Of the register, no sheet from|Из реестра не сдали):$/.test(heading) &&
                                   absent.length > 0 && absent.every((line) => /^ {2}(line|строка) \d+: \S/.test(line)))) {
      fail(`verify ${name}: those who handed nothing in shown as\n${status}`);
    }
    for (const {report} of rows) {
      if (!cli.startsWith(report) && !cli.includes(`\n${report}`)) fail(`verify ${name}: the page reports\n${report}which quest-cli verify does not:\n${cli}`);
    }
  }

  // Hostile handed-in files, each case with the verdicts it must give, in
  // order: name|verdict|surname|code, the surname and code left out where
  // none is read; how the count under the table begins (files the page
  // refused itself count as the core's verdicts do); what the notes under
  // the table must say; and quest-cli verify's report that holds the sheets'
  // reports.
  const sheet = (name) => fs.readFileSync(path.join(hostile, name));
  const teacherRegister = ['register.csv', 'reference-files.sha256'].map((name) => path.join(hostile, name));
  const zipFile = (name, entries) => written(name, rawZip(entries));
  const petrovZip = () => zipFile('Petrov.zip', [
    {name: 'Petrov.txt', data: sheet('alone/Petrov.txt')},
    {name: 'register.csv', data: sheet('forged/register.csv')},
    {name: '../../register.csv', data: sheet('forged/register.csv')}]);
  const forgedBeside = path.join(hostile, 'forged/register.csv');
  const forgedRows = ['Petrov.txt|differs|Петров|100', 'register.csv|not-a-sheet', '../../register.csv|not-a-sheet',
                      'register.csv|not-a-sheet'];
  const forgedNote = 'Tables among the handed-in files (register.csv, ../../register.csv, register.csv)';
  const forgedNoteReversed = 'Tables among the handed-in files (register.csv, register.csv, ../../register.csv)';
  const mebibyteOfZeros = Buffer.alloc(1 << 20);
  const cases = [
    {name: 'a forged register in the ZIP and beside it, the teacher\'s chosen', register: teacherRegister,
     sheets: () => [petrovZip(), forgedBeside], rows: forgedRows, notes: [forgedNote], cli: 'petrov-with.out',
     status: 'Matching: 0 of 4; differing: 1; not sheets: 3. '},
    {name: 'the same chosen in the other order', register: teacherRegister,
     sheets: () => [forgedBeside, petrovZip()], rows: [forgedRows[3], ...forgedRows.slice(0, 3)],
     notes: [forgedNoteReversed], cli: 'petrov-with.out'},
    {name: 'the register chosen as the ZIP the page issued', sheets: () => [path.join(hostile, 'alone/Petrov.txt')],
     register: [zipFile('issued.zip', ['01-Иванов.txt', 'register.csv', 'reference-files.sha256'].map((name) => ({name, data: sheet(name)})))],
     rows: ['Petrov.txt|differs|Петров|100'], cli: 'petrov-with.out'},
    {name: 'a forged register and no register chosen', register: [],
     sheets: () => [petrovZip(), forgedBeside], rows: ['Petrov.txt|matches|Петров|100', ...forgedRows.slice(1)],
     notes: [forgedNote], cli: 'petrov-without.out'},
    {name: 'names no folder can hold, names that pass for a report or markup', register: teacherRegister,
     sheets: () => [zipFile('names.zip', [
       {name: '..', data: sheet('01-Иванов.txt')}, {name: 'x/..', data: sheet('01-Иванов.txt')},
       {name: '.', data: Buffer.from('x')}, {name: '///', data: Buffer.from('x')}, {name: 'folder/'},
       {name: 'x\nFORGED-Сидоров.txt: matches (Сидоров, code 555)\n', data: sheet('doctored.txt')},
       {name: '<img src=x onerror="document.title=1">.txt', data: Buffer.from('x')},
       {name: '\u202Etxt.exe\u00A0\u200B', data: Buffer.from('x')},
       {name: 'good/01-Иванов.txt', data: sheet('01-Иванов.txt')}])],
     rows: ['..|not-a-sheet', 'x/..|not-a-sheet', '.|not-a-sheet', '///|not-a-sheet',
            'x\\x0AFORGED-Сидоров.txt: matches (Сидоров, code 555)\\x0A|differs|Петрова-Водкина|101',
            '<img src=x onerror="document.title=1">.txt|not-a-sheet', '<U+202E>txt.exe<U+00A0><U+200B>|not-a-sheet',
            'good/01-Иванов.txt|matches|Иванов|100']},
    {name: 'one name thrice, and __proto__', register: teacherRegister,
     sheets: () => [zipFile('same.zip', [
       {name: 'Курсовая.txt', data: sheet('01-Иванов.txt')}, {name: 'Курсовая.txt', data: sheet('02-Петрова-Водкина.txt')},
       {name: 'Курсовая.txt', data: sheet('03-Ёлкин.txt')}, {name: '__proto__', data: sheet('doctored.txt')}])],
     rows: ['Курсовая.txt|matches|Иванов|100', 'Курсовая.txt|matches|Петрова-Водкина|101',
            'Курсовая.txt|matches|Ёлкин|102', '__proto__|differs|Петрова-Водкина|101']},
    {name: 'names from Windows\' own ZIP tool, a Unicode path, the Mac\'s UTF-8 without the flag', register: [],
     sheets: () => [zipFile('windows.zip', [
       {name: cp866('01-Иванов.txt'), data: sheet('01-Иванов.txt')},
       {name: '02-Петрова-Водкина.txt', data: sheet('02-Петрова-Водкина.txt')},
       {name: Buffer.from('x.txt'), data: sheet('03-Ёлкин.txt'),
        extra: Buffer.concat([u16(0x7075), u16(5 + Buffer.byteLength('03-Ёлкин.txt')), Buffer.from([1]),
                              u32(zlib.crc32('x.txt')), Buffer.from('03-Ёлкин.txt')])},
       {name: Buffer.from('y.txt'), data: sheet('doctored.txt'),
        extra: Buffer.concat([u16(0x7075), u16(5 + 4), Buffer.from([1]), u32(zlib.crc32('other')), Buffer.from('fake')])},
       {name: Buffer.from('папка/doctored.txt'), data: sheet('doctored.txt')}])],
     rows: ['01-Иванов.txt|matches|Иванов|100', '02-Петрова-Водкина.txt|matches|Петрова-Водкина|101',
            '03-Ёлкин.txt|matches|Ёлкин|102', 'y.txt|differs|Петрова-Водкина|101',
            'папка/doctored.txt|differs|Петрова-Водкина|101']},
    {name: 'a bomb, a lie about a size, an encrypted and a damaged entry, a ZIP cut short', register: teacherRegister,
     sheets: () => [zipFile('bombs.zip', [
       bomb('bomb.txt'), {name: 'lie.txt', data: Buffer.alloc(64 << 20), size: 2000},
       {name: 'secret.txt', data: sheet('01-Иванов.txt'), flags: 1},
       {name: 'damaged.txt', data: sheet('01-Иванов.txt'), crc: 1234},
       {name: 'stored.txt', data: sheet('03-Ёлкин.txt'), method: 0},
       {name: '01-Иванов.txt', data: sheet('01-Иванов.txt')}]),
       written('cut.zip', ((zip) => zip.subarray(0, zip.length - 30))(rawZip([{name: 'a.txt', data: sheet('01-Иванов.txt')}]))),
       path.join(hostile, '02-Петрова-Водкина.txt')],
     rows: ['bomb.txt|not-a-sheet', 'lie.txt|unreadable', 'secret.txt|unreadable', 'damaged.txt|unreadable',
            'stored.txt|matches|Ёлкин|102', '01-Иванов.txt|matches|Иванов|100', 'cut.zip|unreadable',
            '02-Петрова-Водкина.txt|matches|Петрова-Водкина|101'],
     status: 'Matching: 3 of 8; not sheets: 1; unreadable: 4. Reference files: SHA-256 ',
     statusRu: 'Совпадают: 3 из 8; не задания: 1; не прочитаны: 4. Справочные файлы: SHA-256 ',
     reports: ['bomb.txt: not a sheet (1024.0 MB', 'lie.txt: unreadable: the file in the ZIP unpacks to more',
               'secret.txt: unreadable: the file in the ZIP is encrypted', 'damaged.txt: unreadable: the file in the ZIP is damaged',
               'cut.zip: unreadable: not a ZIP']},
    {name: 'more than a run takes: 130 MiB in entries of 1 MiB', register: [],
     sheets: () => [zipFile('many.zip', Array.from({length: 130}, (_, i) => ({name: `zeros-${i}.txt`, data: mebibyteOfZeros})))],
     rows: Array.from({length: 128}, (_, i) => `zeros-${i}.txt|not-a-sheet`), notes: ['Files not checked: 2.']},
    {name: 'more entries than a run takes', register: [],
     sheets: () => [zipFile('entries.zip', Array.from({length: 20001}, (_, i) => ({name: `${i}.txt`, method: 0}))),
                    path.join(hostile, '01-Иванов.txt')],
     rows: ['entries.zip|unreadable', '01-Иванов.txt|matches|Иванов|100'], status: 'Matching: 1 of 2; unreadable: 1. ',
     reports: ['entries.zip: unreadable: a ZIP of more than 20000 files']},
  ];
  // The page's own words in Russian too: the same verdicts.
  cases.push(...cases.filter(({name}) => /^(names no folder|a bomb)/.test(name))
    .map((each) => ({...each, name: `${each.name}, in Russian`, language: 'ru', reports: [], status: each.statusRu})));
  for (const {name, register, sheets, rows: wanted, status: count, notes = [], cli, reports = [], language} of cases) {
    if (process.env.VERBOSE) console.error(`hostile: ${name}`);
    const page = await pageIn(language);
    await page.bringToFront();
    const started = Date.now();
    const {rows, error, status, images, title} = await verifyOn(page, sheets(), register);
    const got = rows.map((row) => [row.name, row.status, row.surname, row.code].filter(Boolean).join('|'));
    if (got.join('\n') !== wanted.join('\n')) fail(`${name}: the verdicts\n${got.join('\n')}\nnot\n${wanted.join('\n')}`);
    if (count && !status.startsWith(count)) fail(`${name}: the count "${status}" does not begin "${count}"`);
    for (const words of notes) if (!error.includes(words)) fail(`${name}: the notes "${error}" lack "${words}"`);
    for (const words of reports) {
      if (!rows.some(({report}) => report.startsWith(words))) fail(`${name}: no report begins "${words}"`);
    }
    const told = cli && fs.readFileSync(path.join(hostile, cli), 'utf8');
    for (const {report, status} of rows) {
      if (told && ['matches', 'differs'].includes(status) && !told.includes(report)) {
        fail(`${name}: the page reports\n${report}which quest-cli verify does not:\n${told}`);
      }
      if (report.split('\n').some((line) => line.startsWith('FORGED'))) fail(`${name}: a name made a line of its own:\n${report}`);
    }
    if (images > 0 || title === '1') fail(`${name}: a name became markup`);
    if (Date.now() - started > 30000) fail(`${name}: took ${Date.now() - started} ms`);
  }

  // The page on its own: served, its worker (teacher-worker.js, for
  // teacher.html alone) takes it over, it is installable, and offline a
  // reload still starts; opened from disk, it starts without a worker.
  {
    const page = await browser.newPage();
    page.on('pageerror', (error) => fail(`the page threw: ${error}`));
    const ready = () => page.waitForFunction(() => document.querySelector('#teacher-issue')?.disabled === false,
                                             {timeout: 30000, polling: 100}).then(() => true, () => false);
    await page.goto(`http://127.0.0.1:${server.address().port}/teacher.html`);
    if (!(await ready())) fail('served, the teacher\'s page did not start');
    const worker = await page.waitForFunction(() => navigator.serviceWorker?.controller?.scriptURL, {timeout: 30000})
      .then((url) => url.jsonValue(), () => '');
    if (!worker.endsWith('/teacher-worker.js')) fail(`the teacher's page is controlled by "${worker}"`);
    const {installabilityErrors} = await (await page.target().createCDPSession()).send('Page.getInstallabilityErrors');
    if (installabilityErrors.length > 0) fail(`the teacher's page is not installable: ${JSON.stringify(installabilityErrors)}`);
    const pickers = await page.$$eval('#teacher #references input[data-reference]', (inputs) => inputs.length);
    if (pickers !== 4) fail(`the teacher's page has ${pickers} reference files' pickers, not 4`);
    const link = await page.$eval('footer a#student-page', (a) => a.getAttribute('href')).catch(() => null);
    if (link !== 'index.html') fail(`the teacher's page links the student's as ${link}`);
    if (worker) {
      await page.setOfflineMode(true);
      await page.reload().catch(() => {});
      if (!(await ready())) fail('offline, the teacher\'s page did not start');
      await page.setOfflineMode(false);
    }
    await page.goto(`file://${path.resolve(pageDir, 'teacher.html')}`);
    if (!(await ready())) fail('from disk, the teacher\'s page did not start');
    await page.close();
  }
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
}
if (failures > 0) process.exit(1);
console.log('teacher: batches and reissues zipped as quest-cli batch writes them, verdicts as quest-cli verify gives them, bad input refused, in Chromium');

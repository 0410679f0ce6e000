// The teacher's page given workbooks, in the system's headless Chromium,
// against quest-cli: each workbook of the fixtures' table
// (tests/fixtures/workbooks/cases.txt, which quest-cli's tests read too) as
// the roster, its sheet chosen on the page, gives the ZIP of the files
// quest-cli batch writes for the same workbook and for its CSV; a register
// saved as a workbook checks the sheets as quest-cli verify does and
// reissues by them as quest-cli batch does. Then hostile workbooks, made
// here: each refused with quest-cli's own words, or read within the bounds,
// never a hang.
// Usage: node workbook.mjs PAGE_DIR QUEST_CLI DATA_DIR FIXTURES_DIR
import {execFileSync, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

import {catchDownloads, fflate, launchChromium, openTeacherPage, servePage} from './chromium.mjs';

const [pageDir, cli, data, books] = process.argv.slice(2).map((argument) => path.resolve(argument));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'quest-workbook-'));
const {server} = await servePage(pageDir);
const browser = await launchChromium(scratch, {protocolTimeout: 180000});
let failures = 0;
const fail = (text) => { console.error(`FAIL: ${text}`); failures += 1; };
let made = 0;
const fresh = (name) => {
  const folder = path.join(scratch, `${made++}`);
  fs.mkdirSync(folder);
  return name ? path.join(folder, name) : folder;
};

// quest-cli in the page's language, as the page's tests run it.
function questCli(language, ...args) {
  return questCliIn(scratch, language, ...args);
}

function questCliIn(folder, language, ...args) {
  const env = language === 'ru' ? {...process.env, LC_ALL: 'ru_RU.UTF-8', LANGUAGE: 'ru'}
    : {...process.env, LC_ALL: 'C.UTF-8', LANGUAGE: 'C'};
  return spawnSync(cli, args, {env, encoding: 'utf8', cwd: folder});
}

async function openPage(language) {
  return openTeacherPage(browser, `http://127.0.0.1:${server.address().port}/`, language, fail);
}

async function choose(page, selector, files) {
  await page.$eval(selector, (input) => { input.value = ''; });
  if (files.length > 0) await (await page.$(selector)).uploadFile(...files);
}

// The files of a ZIP the page gave, by name, read by node's own zlib.
function unzipped(zip) {
  const files = new Map();
  for (const [name, bytes] of Object.entries(fflate.unzipSync(new Uint8Array(zip)))) files.set(name, Buffer.from(bytes));
  return files;
}

function sameFiles(name, zipFile, folder) {
  if (!zipFile) return fail(`${name}: nothing downloaded`);
  const files = unzipped(fs.readFileSync(zipFile));
  const wanted = fs.readdirSync(folder).sort();
  if ([...files.keys()].sort().join('|') !== wanted.join('|')) {
    return fail(`${name}: the ZIP holds ${[...files.keys()].join(', ')}; quest-cli wrote ${wanted.join(', ')}`);
  }
  for (const [file, bytes] of files) {
    if (!bytes.equals(fs.readFileSync(path.join(folder, file)))) fail(`${name}: ${file} is not quest-cli's`);
  }
}

// A batch through the form: the roster, its sheet (by name or number, as
// --sheet takes it) when given, the previous files; the ZIP downloaded or
// the message shown, and how long it took.
async function issue(page, roster, {sheet = '', previous = [], firstCode = '500'} = {}) {
  const folder = fresh();
  const downloads = await catchDownloads(page, folder);
  await choose(page, '#teacher-roster', [roster]);
  await page.$eval('#teacher-roster', (input) => input.dispatchEvent(new Event('change')));
  if (sheet) {
    const offered = await page.waitForFunction(() => document.querySelector('#teacher-sheet').options.length > 0,
                                               {timeout: 30000, polling: 100}).then(() => true, () => false);
    if (!offered) fail(`${path.basename(roster)}: no sheet offered`);
    const chosen = await page.$eval('#teacher-sheet', (select, wanted) => {
      const byName = [...select.options].find((option) => option.value === wanted);
      const option = byName ?? select.options[Number(wanted) - 1];
      if (option) select.value = option.value;
      return option ? option.value : null;
    }, sheet);
    if (chosen === null) fail(`${path.basename(roster)}: the page offers no sheet ${sheet}`);
  }
  await page.$eval('#teacher-first-code', (input, code) => { input.value = code; }, firstCode);
  await choose(page, '#teacher-previous', previous);
  const started = Date.now();
  await page.click('#teacher-issue');
  // A hang fails here; how fast a refusal comes is the benchmarks' business
  // (the largest parts take seconds on a loaded machine).
  await page.waitForFunction(() => !document.querySelector('#teacher-issue').disabled, {timeout: 300000, polling: 50});
  const elapsed = Date.now() - started;
  const error = await page.$eval('#teacher-batch-error', (p) => (p.hidden ? '' : p.textContent));
  const zip = error ? null : await downloads.next();
  await downloads.close();
  return {zip, error, elapsed};
}

async function verifyOn(page, sheets, register) {
  await choose(page, '#teacher-sheets', sheets);
  await choose(page, '#teacher-register', register);
  await page.click('#teacher-verify');
  await page.waitForFunction(() => !document.querySelector('#teacher-verify').disabled, {timeout: 60000, polling: 100});
  return page.evaluate(() => ({
    rows: [...document.querySelectorAll('#teacher-verdicts tbody tr')].map((row) => ({
      status: row.dataset.status, report: row.querySelector('pre').textContent})),
    error: document.querySelector('#teacher-verify-error').textContent,
  }));
}

// A reissue of group-expected.csv by a previous register given as a
// workbook: what quest-cli batch does with that register in the folder
// (the same files, or the same refusal); kept: whether it must issue.
async function reissueBy(page, name, bytes, extension, kept = false) {
  const reissued = fresh();
  const issuedFirst = questCli('en', 'batch', book('group-expected.csv'), '--data', data, '--first-code', '500', '--out', reissued);
  if (issuedFirst.status !== 0) fail(`${name}: quest-cli's first batch: ${issuedFirst.stderr}`);
  const sheetsBefore = fs.readdirSync(reissued).filter((file) => file.endsWith('.txt'));
  fs.writeFileSync(path.join(reissued, 'register.csv'), bytes);
  const told = questCliIn(books, 'en', 'batch', 'group-expected.csv', '--data', data, '--out', reissued);
  const previous = fresh(`register${extension}`);
  fs.writeFileSync(previous, bytes);
  const beside = sheetsBefore.map((sheet) => path.join(reissued, sheet));
  const {zip, error} = await issue(page, book('group-expected.csv'), {previous: [previous], firstCode: ''});
  if (kept && told.status !== 0) fail(`${name}: quest-cli refuses it: ${told.stderr}`);
  if (told.status === 0) {
    if (error) fail(`${name}: ${error}`);
    else sameFiles(name, zip, reissued);
  } else if (error === '' || !error.includes(told.stderr.split('\n')[0].replace(/^quest-cli: /, ''))) {
    fail(`${name}: the page says\n${error}\nquest-cli says\n${told.stderr}`);
  }
  return beside;
}

const pages = {};
const pageIn = async (language = 'en') => (pages[language] ??= await openPage(language));
const book = (name) => path.join(books, name);


// --- Hostile workbooks ---

function xlsx(sheets, {strings, extra = {}} = {}) {
  const files = {
    'xl/workbook.xml': '<workbook xmlns:r="r"><sheets>' +
      sheets.map((_, i) => `<sheet name="Лист${i + 1}" r:id="rId${i + 1}"/>`).join('') + '</sheets></workbook>',
    'xl/_rels/workbook.xml.rels': '<Relationships>' +
      sheets.map((_, i) => `<Relationship Id="rId${i + 1}" Type="worksheet" Target="worksheets/sheet${i + 1}.xml"/>`).join('') +
      '</Relationships>',
    ...extra,
  };
  sheets.forEach((sheet, i) => { files[`xl/worksheets/sheet${i + 1}.xml`] = sheet; });
  if (strings) files['xl/sharedStrings.xml'] = strings;
  return Buffer.from(fflate.zipSync(Object.fromEntries(Object.entries(files)
    .map(([name, text]) => [name, typeof text === 'string' ? fflate.strToU8(text) : text]))));
}

const sheetOf = (rows) => `<worksheet><sheetData>${rows}</sheetData></worksheet>`;
const cell = (place, text) => `<c r="${place}" t="inlineStr"><is><t>${text}</t></is></c>`;
const header = `<row r="1">${cell('A1', 'Фамилия')}</row>`;

function ods(tables) {
  return Buffer.from(fflate.zipSync({
    mimetype: fflate.strToU8('application/vnd.oasis.opendocument.spreadsheet'),
    'content.xml': fflate.strToU8('<office:document-content xmlns:office="o" xmlns:table="t" xmlns:text="x">' +
      `<office:body><office:spreadsheet>${tables}</office:spreadsheet></office:body></office:document-content>`),
  }));
}

// A ZIP written byte by byte, each entry deflated, its size in the
// directory the one given (a lie, if need be) or else its own.
function rawZip(entries) {
  const u16 = (n) => Buffer.from([n & 0xFF, n >>> 8]);
  const u32 = (n) => { const b = Buffer.alloc(4); b.writeUInt32LE(n >>> 0); return b; };
  const parts = [];
  const directory = [];
  let offset = 0;
  for (const {name, data, size = data.length} of entries) {
    const packed = zlib.deflateRawSync(data, {level: 9});
    const fields = Buffer.concat([u16(20), u16(0), u16(8), u16(0), u16(0x21), u32(zlib.crc32(data)), u32(packed.length),
                                  u32(size), u16(Buffer.byteLength(name)), u16(0)]);
    const local = Buffer.concat([u32(0x04034B50), fields, Buffer.from(name), packed]);
    directory.push(Buffer.concat([u32(0x02014B50), u16(20), fields, u16(0), u16(0), u16(0), u32(0), u32(offset),
                                  Buffer.from(name)]));
    parts.push(local);
    offset += local.length;
  }
  const central = Buffer.concat(directory);
  return Buffer.concat([...parts, central, u32(0x06054B50), u16(0), u16(0), u16(entries.length), u16(entries.length),
                        u32(central.length), u32(offset), u16(0)]);
}

// An .xlsx of one sheet whose directory says it is size bytes.
const lyingXlsx = (sheet, size) => rawZip([
  {name: 'xl/workbook.xml', data: Buffer.from('<workbook xmlns:r="r"><sheets><sheet name="a" r:id="rId1"/></sheets></workbook>')},
  {name: 'xl/_rels/workbook.xml.rels',
   data: Buffer.from('<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>')},
  {name: 'xl/worksheets/sheet1.xml', data: sheet, size}]);

// The archive with one entry changed: a field of both its headers ('crc'
// flipped, 'encrypted' set, 'method' one no reader has), or else ('data') a
// bit of its deflated data flipped, the first whose stream still inflates to
// as many bytes, its CRC-32 left.
function changedEntry(zip, name, change) {
  const out = Buffer.from(zip);
  // Where the field lies in the local header; the directory's record holds it 2 bytes on.
  const field = {crc: [14, (at) => { out[at] ^= 1; }], encrypted: [6, (at) => { out[at] |= 1; }],
                 method: [8, (at) => { out[at] = 98; }]}[change];
  let found = false;
  for (let at = out.indexOf(name); at !== -1; at = out.indexOf(name, at + 1)) {
    for (const [header, signature, shift] of [[at - 30, 0x04034B50, 0], [at - 46, 0x02014B50, 2]]) {
      if (header < 0 || out.readUInt32LE(header) !== signature) continue;
      found = true;
      if (field) {
        field[1](header + field[0] + shift);
        continue;
      }
      if (shift !== 0) continue;
      const start = at + name.length + out.readUInt16LE(header + 28);
      const packed = out.subarray(start, start + out.readUInt32LE(header + 18));
      const size = zlib.inflateRawSync(packed).length;
      for (let i = 0; i < packed.length * 8; i++) {
        const tried = Buffer.from(packed);
        tried[i >> 3] ^= 1 << (i & 7);
        try {
          if (zlib.inflateRawSync(tried).length !== size) continue;
        } catch {
          continue;
        }
        packed[i >> 3] ^= 1 << (i & 7);
        return out;
      }
      throw new Error(`no bit of ${name} flips into another stream as long`);
    }
  }
  if (!found || !field) throw new Error(`no ${name} to change in the archive`);
  return out;
}

async function hostileWorkbooks() {
  const many = (count, each) => Array.from({length: count}, (_, i) => each(i)).join('');
  const laughs = '<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;">' +
    '<!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">]><worksheet><sheetData><row>' +
    '<c t="inlineStr"><is><t>&lol3;</t></is></c></row></sheetData></worksheet>';
  const external = '<?xml version="1.0"?><!DOCTYPE sst [<!ENTITY xxe SYSTEM "file:///etc/passwd">]><sst><si><t>&xxe;</t></si></sst>';
  const ole2 = Buffer.concat([Buffer.from('D0CF11E0A1B11AE1', 'hex'), Buffer.alloc(504)]);
  const someRows = many(3, (i) => `<row r="${i + 2}">${cell(`A${i + 2}`, `Иванов${'а'.repeat(i)}`)}</row>`);
  // name|bytes|what the page's message must hold ('' for whatever quest-cli
  // does: the same files, or the same message)|whether quest-cli words it
  // alike (not where the libraries name the fault: the archive's, the
  // XML's; null: quest-cli not run)
  const cases = [
    ['laughs.xlsx', xlsx([laughs]), 'xl/worksheets/sheet1.xml: its XML declares a document type (DTD)', true],
    ['external.xlsx', xlsx([sheetOf(header)], {strings: external}), 'xl/sharedStrings.xml: its XML declares a document type (DTD)', true],
    ['inflated.xlsx', xlsx([sheetOf(header + `<row r="2">${cell('A2', ' '.repeat(70 << 20))}</row>`)]),
     'xl/worksheets/sheet1.xml inflates to 70 MiB, more than a roster can be (at most 64 MiB)', true],
    ['lie.xlsx', lyingXlsx(Buffer.alloc(1 << 30, 0x20), 1000), 'xl/worksheets/sheet1.xml in the archive is damaged', false],
    ['short.xlsx', lyingXlsx(Buffer.from(sheetOf(header)), 5000), 'xl/worksheets/sheet1.xml in the archive is damaged', false],
    ['strings.xlsx', xlsx([sheetOf(header)], {strings: `<sst>${'<si><t>a</t></si>'.repeat((1 << 20) + 1)}</sst>`}),
     'xl/sharedStrings.xml: more than 1048576 shared strings, not a roster\'s', true],
    ['long.xlsx', xlsx([sheetOf(header + `<row r="2">${cell('A2', 'я'.repeat(32769))}</row>`)]),
     'xl/worksheets/sheet1.xml: a cell of more than 65536 bytes, not a roster\'s', true],
    ['longest.xlsx', xlsx([sheetOf(header + `<row r="2">${cell('A2', 'я'.repeat(32767))}</row>`)]), '', true],
    ['row-past.xlsx', xlsx([sheetOf(header + `<row r="1048577">${cell('A1048577', 'Иванов')}</row>`)]),
     'xl/worksheets/sheet1.xml: a row past row 1048576', true],
    // Read whole, then more students than the page issues at a time (quest-cli
    // would issue them all: not run).
    ['rows.xlsx', xlsx([sheetOf(header + many((1 << 20) - 1, () => '<row><c t="inlineStr"><is><t>И</t></is></c></row>'))]),
     'Students in the list: 1048575', null],
    ['column-past.xlsx', xlsx([sheetOf(`<row>${cell('XFE1', 'Иванов')}</row>`)]), 'xl/worksheets/sheet1.xml: a cell past column 16384', true],
    ['no-string.xlsx', xlsx([sheetOf('<row><c t="s"><v>3</v></c></row>')]),
     'xl/worksheets/sheet1.xml: a cell names shared string 3, which is not there', true],
    ['thousand.xlsx', xlsx(Array.from({length: 1000}, () => sheetOf(header + someRows))), '', true],
    ['entries.xlsx', Buffer.from(fflate.zipSync(Object.fromEntries(many(10001, (i) => `${i}|`).split('|').filter(Boolean)
      .map((name) => [name, new Uint8Array(0)])))), 'a ZIP archive of more than 10000 entries, not a roster', true],
    ['columns.ods', ods('<table:table><table:table-row><table:table-cell table:number-columns-repeated="1000000000">' +
      '<text:p>x</text:p></table:table-cell></table:table-row></table:table>'), 'content.xml: a cell past column 16384', true],
    ['rows.ods', ods('<table:table><table:table-row table:number-rows-repeated="1000000000"><table:table-cell/>' +
      '</table:table-row><table:table-row><table:table-cell><text:p>x</text:p></table:table-cell></table:table-row></table:table>'),
     'content.xml: a row past row 1048576', true],
    ['cells.ods', ods('<table:table><table:table-row table:number-rows-repeated="1000000"><table:table-cell ' +
      'table:number-columns-repeated="16000"><text:p>x</text:p></table:table-cell></table:table-row></table:table>'),
     'content.xml: more than 4194304 cells', true],
    ['old.xls', ole2, 'an old binary Excel workbook (.xls), which is not read; open it in Calc or Excel and save it as .xlsx or CSV (UTF-8)', true],
    ['encrypted.xlsx', Buffer.concat([ole2, Buffer.from('EncryptionInfo'.split('').join('\0') + '\0', 'latin1')]),
     'an encrypted workbook (a password is set)', true],
    ['package.xlsx', Buffer.from(fflate.zipSync({EncryptedPackage: fflate.strToU8('x')})), 'an encrypted workbook', true],
    ['book.numbers', Buffer.from(fflate.zipSync({'Index/Document.iwa': fflate.strToU8('x')})), 'a Numbers spreadsheet', true],
    ['other.xlsx', Buffer.from(fflate.zipSync({'readme.txt': fflate.strToU8('x')})), 'a ZIP archive, not a workbook (.xlsx or .ods)', true],
    ['damaged.xlsx', Buffer.from('PK\x03\x04garbage'), 'damaged.xlsx: a damaged ZIP archive (Not a zip archive)', true],
    // A part changed: its bytes or CRC-32 checked, an encrypted part or one
    // of an unknown method not opened, as quest-cli's library does.
    ...[['flipped.xlsx', 'data', 'xl/worksheets/sheet1.xml in the archive is damaged (CRC error)'],
        ['crc.xlsx', 'crc', 'xl/worksheets/sheet1.xml in the archive is damaged (CRC error)'],
        ['secret.xlsx', 'encrypted', 'cannot open xl/worksheets/sheet1.xml in the archive (No password provided)'],
        ['ppmd.xlsx', 'method', 'cannot open xl/worksheets/sheet1.xml in the archive (Compression method not supported)']]
      .map(([name, change, words]) => [name, changedEntry(xlsx([sheetOf(header + someRows)]), 'xl/worksheets/sheet1.xml', change),
                                       `${name}: ${words}`, true]),
    ['table.xls', Buffer.from('<html><body><table><tr><td>Фамилия</td></tr><tr><td>Иванов</td></tr></table></body></html>'),
     'table.xls: a web page (an HTML table', true],
    ['mac.csv', execFileSync('iconv', ['-f', 'UTF-8', '-t', 'MACCYRILLIC'], {input: 'Фамилия;Имя\r\nИванов;Иван\r\nПетрова;Анна\r\n'}),
     'mac.csv: text in the Mac OS Cyrillic encoding', true],
    ['broken.xlsx', xlsx([sheetOf('<row><c>')]), 'xl/worksheets/sheet1.xml: line 1: broken XML (', false],
  ];
  // Cells of every kind, as other writers write them: read as quest-cli
  // reads them, the same files issued.
  const main = 'xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"';
  const heads = ['Фамилия', 'Имя', 'Текст', 'Число', 'Дата', 'Формула', 'Истина', 'Ошибка'];
  const edgeStrings = `<sst ${main.replace('x:', '')}><si><t>Петров</t></si><si><r><t>Си</t></r><r><t xml:space="preserve">дор ов</t></r>` +
    '<rPh><t>シドロフ</t></rPh></si><si><t>A&amp;B &#1071;</t></si></sst>';
  const edgeSheet = `<x:worksheet ${main}><x:sheetData>` +
    `<x:row r="1">${heads.map((h, i) => `<x:c r="${'ABCDEFGH'[i]}1" t="inlineStr"><x:is><x:t>${h}</x:t></x:is></x:c>`).join('')}</x:row>` +
    '<x:row r="2"><x:c r="A2" t="s"><x:v>0</x:v></x:c><x:c t="inlineStr"><x:is><x:t><![CDATA[<Иван>]]></x:t></x:is></x:c>' +
    '<x:c t="s"><x:v>2</x:v></x:c><x:c s="1"><x:v>123</x:v></x:c><x:c s="2"><x:v>45292</x:v></x:c>' +
    '<x:c t="str"><x:f>B2&amp;"!"</x:f><x:v>сумма</x:v></x:c><x:c t="b"><x:v>1</x:v></x:c><x:c t="e"><x:v>#DIV/0!</x:v></x:c></x:row>' +
    '<x:row><x:c t="s"><x:v>1</x:v></x:c><x:c s="9"><x:v>0.1</x:v></x:c><x:c r="D3" s="3"><x:v>4.5</x:v></x:c>' +
    '<x:c r="E3"><x:v>1.0000000000000002</x:v></x:c><x:c r="G3" t="b"><x:v>0</x:v></x:c></x:row>' +
    '<x:row r="5"><x:c r="A5" t="inlineStr"><x:is><x:r><x:t>Ёлкин</x:t></x:r><x:r><x:t>-Палкин</x:t></x:r></x:is></x:c></x:row>' +
    '</x:sheetData></x:worksheet>';
  const edgeStyles = '<styleSheet><numFmts><numFmt numFmtId="170" formatCode="00000"/><numFmt numFmtId="171" ' +
    'formatCode="[$-419]D MMMM YYYY"/></numFmts><cellXfs><xf numFmtId="0"/><xf numFmtId="170"/><xf numFmtId="14"/>' +
    '<xf numFmtId="2"/></cellXfs></styleSheet>';
  const edgeXlsx = Buffer.from(fflate.zipSync(Object.fromEntries(Object.entries({
    'xl/workbook.xml': '<workbook xmlns:r="r"><sheets><sheet name="Список" r:id="rId7"/></sheets></workbook>',
    'xl/_rels/workbook.xml.rels': '<Relationships><Relationship Id="rId7" Type="x/worksheet" Target="sheets/../worksheets/a.xml"/>' +
      '<Relationship Id="rId8" Type="x/sharedStrings" Target="strings.xml"/><Relationship Id="rId9" Type="x/styles" Target="s.xml"/>' +
      '</Relationships>',
    'xl/worksheets/a.xml': edgeSheet, 'xl/strings.xml': edgeStrings, 'xl/s.xml': edgeStyles,
  }).map(([name, text]) => [name, fflate.strToU8(text)]))));
  const odsCell = (text, attributes = '') => `<table:table-cell${attributes}><text:p>${text}</text:p></table:table-cell>`;
  const edgeOds = ods('<table:table table:name="Первый"><table:table-row table:number-rows-repeated="2"><table:table-cell/></table:table-row>' +
    `<table:table-row>${heads.slice(0, 5).map((h) => odsCell(h)).join('')}</table:table-row>` +
    `<table:table-row>${odsCell('Петров')}${odsCell('Иван<text:s text:c="3"/>Иванович<text:tab/>x')}` +
    '<table:table-cell office:value-type="float" office:value="1.5"><text:p>1,5</text:p></table:table-cell>' +
    '<table:table-cell><text:p>раз</text:p><text:p>два<text:line-break/>три</text:p>' +
    '<office:annotation><text:p>заметка</text:p></office:annotation></table:table-cell>' +
    `<table:covered-table-cell/>${odsCell('последний', ' table:number-columns-repeated="2"')}</table:table-row>` +
    `<table:table-row table:number-rows-repeated="3">${odsCell('Сидоров')}${odsCell('', ' table:number-columns-repeated="3"')}` +
    `${odsCell('Анна')}</table:table-row></table:table>` +
    `<table:table table:name="Второй"><table:table-row>${odsCell('Второй')}</table:table-row></table:table>`);
  // What their registers must hold, checked by hand.
  cases.push(['edge.xlsx', edgeXlsx, '', true, undefined, ['1,2,Петров,1,01-Петров.txt,<Иван>,A&B Я,00123,01.01.2024,сумма,TRUE,#DIV/0!',
                                                           '2,3,Сидор ов,2,02-Сидор ов.txt,0.1,,4.50,1,,FALSE,', '3,5,Ёлкин-Палкин,3,']],
             ['edge.ods', edgeOds, '', true, undefined, ['1,4,Петров,1,01-Петров.txt,Иван   Иванович\tx,"1,5","раз\nдва\nтри",',
                                                         '2,5,Сидоров,2,02-Сидоров.txt,,,,Анна', '4,7,Сидоров,4,']]);
  // In Russian, as quest-cli in a Russian locale; the way forward in Russian
  // too where the archive's library words the fault.
  cases.push(...cases.filter(([name]) => ['old.xls', 'long.xlsx', 'columns.ods', 'table.xls', 'other.xlsx', 'crc.xlsx'].includes(name))
    .map(([name, bytes, , same]) => [name, bytes, '', same, 'ru']),
             ['damaged.xlsx', Buffer.from('PK\x03\x04garbage'),
              'повреждённый ZIP-архив (Not a zip archive); откройте в Calc или Excel и сохраните как .xlsx или CSV (UTF-8)', true, 'ru']);
  for (const [name, bytes, words, same, language, holds = []] of cases) {
    if (process.env.VERBOSE) console.error(`hostile: ${name} ${language ?? ''}`);
    const file = fresh(name);
    fs.writeFileSync(file, bytes);
    if (process.env.KEEP) fs.writeFileSync(path.join(process.env.KEEP, name), bytes);
    const page = await pageIn(language);
    await page.bringToFront();
    const out = fresh();
    const told = same === null ? null
      : questCliIn(path.dirname(file), language, 'batch', name, '--data', data, '--first-code', '1', '--out', out);
    const {zip, error, elapsed} = await issue(page, file, {firstCode: '1'});
    const label = `${name}${language ? ` in ${language}` : ''}`;
    if (process.env.VERBOSE) console.error(`  ${elapsed} ms: ${error.slice(0, 200)}`);
    const register = told?.status === 0 ? fs.readFileSync(path.join(out, 'register.csv'), 'utf8').replace(/\r\n/g, '\n') : '';
    for (const row of holds) if (!register.includes(row)) fail(`${name}: quest-cli's register lacks ${JSON.stringify(row)}:\n${register}`);
    if (words === '' && told.status === 0) {
      if (error) fail(`${label}: ${error}`);
      else sameFiles(label, zip, out);
      continue;
    }
    if (!error.includes(words)) fail(`${label}: the page says "${error.slice(0, 500)}", not "${words}"`);
    if (zip) fail(`${label}: refused, yet a ZIP came`);
    if (!told) continue;
    if (told.status !== 2) fail(`${label}: quest-cli gave ${told.status}: ${told.stdout}`);
    // quest-cli's message, its program's name left out, is the page's.
    const cause = told.stderr.split('\n')[0].replace(/^quest-cli: /, '');
    if (same && !error.includes(cause)) fail(`${label}: the page says\n${error.slice(0, 500)}\nquest-cli says\n${cause}`);
  }
}

try {
  const page = await pageIn('en');
  // The pickers offer workbooks, and the old .xls, whose refusal says what to do.
  for (const picker of ['#teacher-roster', '#teacher-previous', '#teacher-register']) {
    const accept = await page.$eval(picker, (input) => input.accept.split(','));
    for (const kind of ['.xlsx', '.ods', '.xls', 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
                        'application/vnd.oasis.opendocument.spreadsheet']) {
      if (!accept.includes(kind)) fail(`${picker} does not offer ${kind}: ${accept}`);
    }
  }
  const cases = fs.readFileSync(book('cases.txt'), 'utf8').split('\n')
    .filter((line) => line && !line.startsWith('#')).map((line) => line.split('|'));
  if (cases.length < 10) fail(`only ${cases.length} cases in cases.txt`);
  // Each roster as quest-cli batch takes it, the workbook and its CSV.
  for (const [kind, workbook, sheet, csv] of cases.filter(([kind]) => kind === 'roster')) {
    const name = `${workbook}${sheet ? ` (sheet ${sheet})` : ''}`;
    const fromBook = fresh();
    const fromCsv = fresh();
    for (const [roster, out, options] of [[book(workbook), fromBook, sheet ? ['--sheet', sheet] : []],
                                          [book(csv), fromCsv, []]]) {
      const run = questCli('en', 'batch', roster, ...options, '--data', data, '--first-code', '500', '--out', out);
      if (run.status !== 0) fail(`${name}: quest-cli batch ${path.basename(roster)}: ${run.stderr}`);
    }
    const {zip, error} = await issue(page, book(workbook), {sheet});
    if (error) {
      fail(`${name}: ${error}`);
      continue;
    }
    sameFiles(`${name}, as quest-cli batch of the workbook`, zip, fromBook);
    sameFiles(`${name}, as quest-cli batch of ${csv}`, zip, fromCsv);
  }

  // A register saved as a workbook: the sheets of its CSV checked by it as
  // quest-cli verify checks them, and a reissue by it as quest-cli batch
  // reissues (the page names the previous register register.csv, whatever
  // its kind, as a folder's register is named).
  const issued = fresh();
  questCli('en', 'batch', book('group-expected.csv'), '--data', data, '--first-code', '500', '--out', issued);
  const sheets = fs.readdirSync(issued).filter((file) => file.endsWith('.txt')).sort();
  for (const [, workbook] of cases.filter(([kind]) => kind === 'register')) {
    const told = questCli('en', 'verify', '--data', data, '--register', book(workbook),
                          ...sheets.map((sheet) => path.join(issued, sheet)));
    if (told.status !== 0) fail(`${workbook}: quest-cli verify: ${told.stderr}`);
    const {rows, error} = await verifyOn(page, sheets.map((sheet) => path.join(issued, sheet)), [book(workbook)]);
    if (rows.length !== sheets.length || rows.some(({status}) => status !== 'matches')) {
      fail(`${workbook}: the page's verdicts ${rows.map(({status}) => status).join(', ')} ${error}`);
    }
    for (const {report} of rows) {
      if (!told.stdout.includes(report)) fail(`${workbook}: the page reports\n${report}which quest-cli does not:\n${told.stdout}`);
    }
    await reissueBy(page, `the reissue by ${workbook}`, fs.readFileSync(book(workbook)), path.extname(workbook));
  }
  // quest-cli's own register as a spreadsheet saves it with every cell as
  // text: the reissue keeps every code.
  const rows = fs.readFileSync(path.join(issued, 'register.csv'), 'utf8').replace(/^\uFEFF/, '').trim().split(/\r?\n/)
    .map((line) => line.split(','));
  const textCells = rows.map((row, r) => `<row r="${r + 1}">` +
    row.map((text, c) => cell(`${String.fromCharCode(65 + c)}${r + 1}`, text)).join('') + '</row>').join('');
  await reissueBy(page, 'the reissue by quest-cli\'s register as .xlsx', xlsx([sheetOf(textCells)]), '.xlsx', true);

  await hostileWorkbooks();
} finally {
  await browser.close();
  server.close();
  fs.rmSync(scratch, {recursive: true, force: true});
}
if (failures > 0) process.exit(1);
console.log('workbook: the page reads the fixtures\' workbooks as quest-cli does, and refuses hostile ones as it does, in Chromium');

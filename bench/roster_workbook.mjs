// A roster of many students as a spreadsheet saves it, for the benchmarks:
// an .xlsx with a title row above the header, the texts in shared strings,
// record-book numbers as numbers shown with five digits and dates of birth
// as dates, as Excel writes them; and the same roster as the CSV a
// spreadsheet exports (UTF-8, ';'), to compare with.
// Usage: node bench/roster_workbook.mjs OUT.xlsx [STUDENTS] [OUT.csv]
import fs from 'node:fs';
import {createRequire} from 'node:module';
import {fileURLToPath} from 'node:url';

const require = createRequire(new URL('../web/package.json', import.meta.url));
const fflate = require('fflate');

const surnames = ['Иванов', 'Петров', 'Сидоров', 'Кузнецов', 'Смирнов', 'Попов', 'Соколов', 'Лебедев'];
const names = ['Иван', 'Пётр', 'Сергей', 'Анна', 'Мария', 'Ольга'];
const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;');

// The students: surname, name, record-book number, birthday as a
// spreadsheet's serial day (1 is 1900-01-01).
export function students(count) {
  return Array.from({length: count}, (_, i) => ({
    surname: `${surnames[i % surnames.length]}-${i + 1}`, name: names[i % names.length], number: i + 1,
    born: 37500 + (i * 7) % 1500}));
}

// The same roster as a CSV: its title row left blank (a CSV's are not
// skipped), so that each student keeps the line of the workbook's row.
export function rosterCsv(list) {
  const day = (serial) => new Date(Date.UTC(1899, 11, 30 + serial)).toISOString().slice(0, 10).split('-').reverse().join('.');
  return '\r\nФамилия;Имя;Номер зачётки;Дата рождения\r\n' +
    list.map((s) => `${s.surname};${s.name};${String(s.number).padStart(5, '0')};${day(s.born)}\r\n`).join('');
}

export function rosterXlsx(list) {
  const strings = [];
  const index = new Map();
  const shared = (text) => {
    if (!index.has(text)) {
      index.set(text, strings.length);
      strings.push(text);
    }
    return index.get(text);
  };
  const text = (place, value) => `<c r="${place}" t="s"><v>${shared(value)}</v></c>`;
  const rows = [`<row r="1">${text('A1', 'Список группы')}</row>`,
    `<row r="2">${['Фамилия', 'Имя', 'Номер зачётки', 'Дата рождения'].map((h, c) => text(`${'ABCD'[c]}2`, h)).join('')}</row>`,
    ...list.map((s, i) => {
      const r = i + 3;
      return `<row r="${r}">${text(`A${r}`, s.surname)}${text(`B${r}`, s.name)}<c r="C${r}" s="1"><v>${s.number}</v></c>` +
        `<c r="D${r}" s="2"><v>${s.born}</v></c></row>`;
    })];
  const main = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"';
  const relation = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships';
  const files = {
    '[Content_Types].xml': '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>',
    'xl/workbook.xml': `<?xml version="1.0" encoding="UTF-8"?><workbook ${main} xmlns:r="${relation}"><sheets>` +
      '<sheet name="Группа" sheetId="1" r:id="rId1"/></sheets></workbook>',
    'xl/_rels/workbook.xml.rels': '<?xml version="1.0" encoding="UTF-8"?><Relationships ' +
      'xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
      `<Relationship Id="rId1" Type="${relation}/worksheet" Target="worksheets/sheet1.xml"/>` +
      `<Relationship Id="rId2" Type="${relation}/sharedStrings" Target="sharedStrings.xml"/>` +
      `<Relationship Id="rId3" Type="${relation}/styles" Target="styles.xml"/></Relationships>`,
    'xl/styles.xml': `<?xml version="1.0" encoding="UTF-8"?><styleSheet ${main}><numFmts count="1">` +
      '<numFmt numFmtId="164" formatCode="00000"/></numFmts><cellXfs count="3"><xf numFmtId="0"/>' +
      '<xf numFmtId="164" applyNumberFormat="1"/><xf numFmtId="14" applyNumberFormat="1"/></cellXfs></styleSheet>',
    'xl/worksheets/sheet1.xml': `<?xml version="1.0" encoding="UTF-8"?><worksheet ${main}><sheetData>${rows.join('')}` +
      '</sheetData></worksheet>',
  };
  files['xl/sharedStrings.xml'] = `<?xml version="1.0" encoding="UTF-8"?><sst ${main} count="${strings.length}">` +
    strings.map((s) => `<si><t>${escape(s)}</t></si>`).join('') + '</sst>';
  return Buffer.from(fflate.zipSync(Object.fromEntries(Object.entries(files).map(([n, t]) => [n, fflate.strToU8(t)]))));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [out, count = '3000', csv] = process.argv.slice(2);
  if (!out) {
    console.error('usage: node bench/roster_workbook.mjs OUT.xlsx [STUDENTS] [OUT.csv]');
    process.exit(2);
  }
  const list = students(Number(count));
  fs.writeFileSync(out, rosterXlsx(list));
  if (csv) fs.writeFileSync(csv, rosterCsv(list));
}

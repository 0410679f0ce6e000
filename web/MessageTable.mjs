// Writes the core's messages of one language as a C++ table for the page's
// build: the entries of a .po file whose texts come from group/ and common/,
// the only messages the page's core can give, and the language's plural rule
// as a C++ expression. The .po strings are C string literals already, so they are
// copied as they stand.
// Usage: node MessageTable.mjs LANGUAGE.po OUTPUT.cpp NAME [all]
// OUTPUT.cpp defines the TMessageCatalogue NAME of common/MessageCatalogue.h;
// with "all", of every message, for a quest-cli without gettext.
import fs from 'node:fs';

const [poPath, outPath, name, which] = process.argv.slice(2);
const entries = [];
let entry = null;
let field = null;
const finish = () => {
  if (entry && entry.msgid !== undefined) entries.push(entry);
  entry = null;
  field = null;
};
for (const line of fs.readFileSync(poPath, 'utf8').split('\n')) {
  if (line.trim() === '') {
    finish();
    continue;
  }
  entry ??= {references: [], flags: [], forms: []};
  let match;
  if ((match = /^#: (.*)$/.exec(line))) entry.references.push(...match[1].split(/\s+/));
  else if ((match = /^#, (.*)$/.exec(line))) entry.flags.push(...match[1].split(/,\s*/));
  else if (line.startsWith('#')) continue;
  else if ((match = /^(msgid|msgid_plural|msgstr)(?:\[(\d+)\])? "(.*)"$/.exec(line))) {
    field = match[2] === undefined ? {name: match[1]} : {name: 'forms', index: Number(match[2])};
    if (field.name === 'forms') entry.forms[field.index] = match[3];
    else entry[field.name] = match[3];
  } else if ((match = /^"(.*)"$/.exec(line)) && field) {
    if (field.name === 'forms') entry.forms[field.index] += match[1];
    else entry[field.name] += match[1];
  } else {
    throw new Error(`${poPath}: cannot read the line ${JSON.stringify(line)}`);
  }
}
finish();

const header = entries.find((e) => e.msgid === '');
const rule = header && /plural=([^;]*);/.exec(header.msgstr.replaceAll('\\n', '\n'));
if (!rule) throw new Error(`${poPath}: no Plural-Forms in the header`);
const used = entries.filter((e) => e.msgid !== '' && !e.flags.includes('fuzzy') &&
                                   (which === 'all' || e.references.some((r) => r.startsWith('group/') || r.startsWith('common/'))));
const literal = (text) => `"${text}"`;
let out = `// Written by web/MessageTable.mjs from ${poPath.split('/').pop()}; not to be edited.\n`;
out += '#include "common/MessageCatalogue.h"\n\n';
out += `extern const TMessageCatalogue ${name};\n\nnamespace {\n\n`;
out += `unsigned long PluralForm(unsigned long n) { return static_cast<unsigned long>(${rule[1]}); }\n\n`;
out += 'const TCatalogueEntry kEntries[] = {\n';
let count = 0;
for (const e of used) {
  const forms = e.msgid_plural === undefined ? [e.msgstr] : e.forms;
  if (forms.length > 4 || forms.some((form) => !form)) continue;  // untranslated: the English stands
  out += `  {${literal(e.msgid)}, {${forms.map(literal).join(', ')}}},\n`;
  count += 1;
}
out += '};\n\n}  // namespace\n\n';
out += `const TMessageCatalogue ${name}{PluralForm, kEntries, ${count}};\n`;
fs.writeFileSync(outPath, out);

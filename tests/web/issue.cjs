// Issues sheets through the page's core under node, as the page calls it:
// one request a line on stdin, "surname|code|name", and for each
// OUT/name.txt (the sheet's bytes), name.warning, name.code and name.error.
// With a data folder, its four files replace the built-in samples first.
// Usage: node issue.cjs CORE_JS OUT [DATA]
"use strict";
const fs = require("fs");
const path = require("path");

const [corePath, out, data] = process.argv.slice(2);

require(path.resolve(corePath))().then((core) => {
  if (data) {
    for (let which = 0; core._quest_reference_name(which); ++which) {
      const name = core.UTF8ToString(core._quest_reference_name(which));
      const bytes = fs.readFileSync(path.join(data, name));
      const buffer = core._malloc(bytes.length + 1);
      core.HEAPU8.set(bytes, buffer);
      if (core._quest_put_reference(which, buffer, bytes.length) !== 0) throw new Error(`${name} not taken`);
      core._free(buffer);
    }
  }
  for (const line of fs.readFileSync(0, "utf8").split("\n")) {
    if (!line) continue;
    const [surname, code, name] = line.split("|");
    const issued = core.ccall("quest_issue", "number", ["string", "string"], [surname, code]) === 0;
    const text = (fn) => core.UTF8ToString(fn());
    const sheet = core._quest_sheet();
    fs.writeFileSync(path.join(out, `${name}.txt`), core.HEAPU8.slice(sheet, sheet + core._quest_sheet_size()));
    fs.writeFileSync(path.join(out, `${name}.warning`), text(core._quest_warning));
    fs.writeFileSync(path.join(out, `${name}.code`), text(core._quest_code));
    fs.writeFileSync(path.join(out, `${name}.error`), text(core._quest_error));
    if (!issued && !text(core._quest_error)) throw new Error(`${name}: failed without a reason`);
  }
});

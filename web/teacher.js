// The teacher's part of the page: quest-cli batch and verify, run by the core
// (QuestWebGroup.cpp) in its memory file system. This module only moves files
// in and out: the roster and a previous register in, the folder the batch
// wrote out as one ZIP (fflate), handed-in sheets in and verdicts out.

// The page's texts. The core's own messages (a roster's faults, a sheet's
// report, the register's header) come in the page's language from
// quest-cli's catalogue, as quest-cli gives them in that language.
const texts = {
  ru: {
    title: "Для преподавателя: задания группе и проверка",
    batchTitle: "Выдать задания группе",
    batchHint: "Список группы: по фамилии в строке, или таблица CSV/TSV (Windows-1251 или UTF-8), " +
      "где столбец фамилий находится по заголовку или указывается. Получится один архив ZIP: " +
      "задания, register.csv и reference-files.sha256, как их пишет quest-cli batch.",
    roster: "Список группы",
    column: "Столбец фамилий",
    columnHint: "номер или заголовок; пусто: по заголовку",
    firstCode: "Первый код",
    firstCodeHint: "пусто: по часам",
    separator: "Разделитель в register.csv",
    separatorAuto: "как в прежнем реестре, иначе «;»",
    previous: "Для повторной выдачи: прежний register.csv (и reference-files.sha256) или архив ZIP",
    renumber: "сопоставлять с реестром по фамилии, а не по строке",
    respell: "фамилия в строке исправлена: код остаётся",
    force: "переписать задания, которые отличаются",
    issue: "Выдать и скачать ZIP",
    verifyTitle: "Проверить сданные задания",
    verifyHint: "Сданные файлы «Курсовая.txt», архивы ZIP с ними и, если есть, register.csv группы " +
      "(с reference-files.sha256): каждое задание сверяется с тем, что даёт его код, как в quest-cli verify.",
    sheets: "Задания, архивы, реестр",
    verify: "Проверить",
    drop: "или перетащите файлы сюда",
    file: "Файл",
    verdict: "Итог",
    surname: "Фамилия",
    code: "Код",
    report: "Отчёт",
    status: { matches: "совпадает", differs: "ОТЛИЧАЕТСЯ", "not-a-sheet": "не задание", unreadable: "не прочитан" },
    busy: "Работаю…",
    noRoster: "Выберите файл со списком группы.",
    tooLarge: (name, size) => `${name}: ${size} МБ — это не список группы; страница берёт списки до 4 МБ.`,
    tooMany: (count) => `Студентов в списке: ${count}; страница выдаёт не больше 3000 заданий за раз (quest-cli batch — сколько угодно).`,
    badFirstCode: (code) => `Первый код «${code}»: нужен код от 0 до 9999999.`,
    badZip: (name, why) => `${name}: не архив ZIP (${why}).`,
    unreadable: (name) => `${name}: файл не прочитан.`,
    failed: "Задания не выданы, ничего не скачано: ",
    issued: (r) => `Заданий: ${r.sheets}, коды ${r.firstCode}–${r.lastCode}; скачан архив «${r.zip}» (файлов: ${r.files}).`,
    reissued: (r) => `Выдано повторно по реестру заданий: ${r.sheets}` +
      (r.new ? `, из них новых: ${r.new} (коды ${r.firstCode}–${r.lastCode})` : "") +
      `; скачан архив «${r.zip}» (файлов: ${r.files}).`,
    foundColumn: (r) => `Фамилии взяты из столбца ${r.foundColumn} «${r.foundHeader}» (другой можно указать).`,
    fingerprint: (sum) => `Справочные файлы: SHA-256 ${sum}.`,
    changed: (files) => `Справочные файлы не те, что у реестра (изменены: ${files}): задание может отличаться только поэтому.`,
    noSheets: "Выберите сданные задания.",
    absent: (list) => "Из реестра не сдали: " + list.map((row) => `${row.surname} (строка ${row.line})`).join(", ") + ".",
    summary: (counts, total) => `Совпадают: ${counts.matches} из ${total}` +
      (counts.differs ? `; отличаются: ${counts.differs}` : "") +
      (counts["not-a-sheet"] ? `; не задания: ${counts["not-a-sheet"]}` : "") +
      (counts.unreadable ? `; не прочитаны: ${counts.unreadable}` : "") + ".",
  },
  en: {
    title: "For the teacher: a group's sheets and checking them",
    batchTitle: "Issue a group's sheets",
    batchHint: "The group's list: a surname a line, or a CSV/TSV table (Windows-1251 or UTF-8) whose " +
      "surname column is found by its heading or named. You get one ZIP: the sheets, register.csv and " +
      "reference-files.sha256, as quest-cli batch writes them.",
    roster: "The group's list",
    column: "Surname column",
    columnHint: "number or heading; empty: by its heading",
    firstCode: "First code",
    firstCodeHint: "empty: from the clock",
    separator: "Separator in register.csv",
    separatorAuto: "the previous register's, else \",\"",
    previous: "To reissue: the previous register.csv (and reference-files.sha256) or ZIP",
    renumber: "match the register by surname, not by line",
    respell: "a surname's spelling corrected: the code stays",
    force: "rewrite sheets that differ",
    issue: "Issue and download the ZIP",
    verifyTitle: "Check handed-in sheets",
    verifyHint: "Handed-in \"Курсовая.txt\" files, ZIPs of them and, when you have it, the group's register.csv " +
      "(with reference-files.sha256): each sheet is compared with the one its code gives, as quest-cli verify does.",
    sheets: "Sheets, ZIPs, register",
    verify: "Check",
    drop: "or drop the files here",
    file: "File",
    verdict: "Verdict",
    surname: "Surname",
    code: "Code",
    report: "Report",
    status: { matches: "matches", differs: "DIFFERS", "not-a-sheet": "not a sheet", unreadable: "unreadable" },
    busy: "Working…",
    noRoster: "Choose the file with the group's list.",
    tooLarge: (name, size) => `${name}: ${size} MB is not a group's list; the page takes lists of up to 4 MB.`,
    tooMany: (count) => `Students in the list: ${count}; the page issues at most 3000 sheets at a time (quest-cli batch any number).`,
    badFirstCode: (code) => `First code "${code}": a code from 0 to 9999999 is needed.`,
    badZip: (name, why) => `${name}: not a ZIP (${why}).`,
    unreadable: (name) => `${name}: the file could not be read.`,
    failed: "No sheets issued, nothing downloaded: ",
    issued: (r) => `Sheets: ${r.sheets}, codes ${r.firstCode} to ${r.lastCode}; downloaded "${r.zip}" (files: ${r.files}).`,
    reissued: (r) => `Reissued by the register, sheets: ${r.sheets}` +
      (r.new ? `, new among them: ${r.new} (codes ${r.firstCode} to ${r.lastCode})` : "") +
      `; downloaded "${r.zip}" (files: ${r.files}).`,
    foundColumn: (r) => `Surnames from column ${r.foundColumn}, "${r.foundHeader}" (you can name another).`,
    fingerprint: (sum) => `Reference files: SHA-256 ${sum}.`,
    changed: (files) => `The reference files are not the register's (${files} changed): a sheet may differ for that reason alone.`,
    noSheets: "Choose the handed-in sheets.",
    absent: (list) => "Of the register, no sheet from: " + list.map((row) => `${row.surname} (line ${row.line})`).join(", ") + ".",
    summary: (counts, total) => `Matching: ${counts.matches} of ${total}` +
      (counts.differs ? `; differing: ${counts.differs}` : "") +
      (counts["not-a-sheet"] ? `; not sheets: ${counts["not-a-sheet"]}` : "") +
      (counts.unreadable ? `; unreadable: ${counts.unreadable}` : "") + ".",
  },
};

// The page's language, as the student's part chose it from the browser's
// (page.js runs first and sets the shared core's language too).
const language = document.documentElement.lang === "en" ? "en" : "ru";
const text = texts[language];

// A list larger than this is no group's (a group of 3000 takes some 100 kB).
const largestRoster = 4 << 20;
const registerName = "register.csv";
const listingName = "reference-files.sha256";

const core = await (globalThis.questCore ??= globalThis.QuestCore());
const { FS } = core;
const section = document.getElementById("teacher");

function make(tag, properties = {}, ...children) {
  const node = Object.assign(document.createElement(tag), properties);
  node.append(...children);
  return node;
}

function field(label, input) {
  return make("label", {}, label, " ", input);
}

function note(className) {
  return make("p", { className, hidden: true });
}

function say(node, words) {
  node.textContent = words ?? "";
  node.hidden = !words;
}

// The core's outcome of its last call.
function outcome() {
  return JSON.parse(core.UTF8ToString(core._quest_group_text()));
}

// A folder of the core's memory emptied; throws with the core's reason.
function clear(folder) {
  if (core.ccall("quest_group_clear", "number", ["string"], [folder]) !== 0) throw new Error(outcome().message);
}

// A file's name as a folder can hold it.
const plainName = (name) => name.replace(/[/\\]/g, "_") || "_";

async function bytesOf(file) {
  try {
    return new Uint8Array(await file.arrayBuffer());
  } catch {
    throw new Error(text.unreadable(file.name));
  }
}

// The files of a ZIP, by their names without the folders they were in.
function unzipped(name, bytes) {
  let entries;
  try {
    entries = fflate.unzipSync(bytes);
  } catch (error) {
    throw new Error(text.badZip(name, error.message));
  }
  return Object.entries(entries)
    .filter(([path]) => !path.endsWith("/"))
    .map(([path, content]) => ({ name: plainName(path.slice(path.lastIndexOf("/") + 1)), bytes: content }));
}

const isZip = (file) => /\.zip$/i.test(file.name);

function download(bytes, name) {
  const link = make("a", { href: URL.createObjectURL(new Blob([bytes], { type: "application/zip" })), download: name });
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

// Files dropped on a part go to its inputs as if chosen there.
function dropTarget(area, take) {
  area.addEventListener("dragover", (event) => {
    event.preventDefault();
    area.classList.add("dragging");
  });
  area.addEventListener("dragleave", () => area.classList.remove("dragging"));
  area.addEventListener("drop", (event) => {
    event.preventDefault();
    area.classList.remove("dragging");
    take([...event.dataTransfer.files]);
  });
}

// One run at a time: a second click while one works is ignored.
async function running(button, work) {
  if (button.disabled) return;
  button.disabled = true;
  try {
    await work();
  } finally {
    button.disabled = false;
  }
}

// --- Issuing a group's sheets ---------------------------------------------

const rosterInput = make("input", { type: "file", id: "teacher-roster", accept: ".csv,.tsv,.txt,text/csv,text/plain" });
const columnInput = make("input", { id: "teacher-column", placeholder: text.columnHint });
const firstCodeInput = make("input", { id: "teacher-first-code", placeholder: text.firstCodeHint, inputMode: "numeric" });
const separatorInput = make("select", { id: "teacher-separator" },
  make("option", { value: "", textContent: text.separatorAuto }),
  make("option", { value: ";", textContent: ";" }),
  make("option", { value: ",", textContent: "," }),
  make("option", { value: "\t", textContent: "Tab" }));
const previousInput = make("input", { type: "file", id: "teacher-previous", multiple: true, accept: ".csv,.sha256,.zip" });
const flags = [["renumber", 1], ["respell", 2], ["force", 4]].map(([name, bit]) =>
  ({ bit, input: make("input", { type: "checkbox", id: `teacher-${name}` }), name }));
const issueButton = make("button", { type: "button", id: "teacher-issue", textContent: text.issue, disabled: true });
const batchStatus = note("status");
const batchError = note("error");
batchStatus.id = "teacher-batch-status";
batchError.id = "teacher-batch-error";
const batchWarnings = make("ul", { id: "teacher-batch-warnings", hidden: true });

// Where the batch runs: the roster and, beside it, the folder named after it,
// as quest-cli batch makes it; the core's messages name them as there.
const batchFolder = "/group/batch";
const verifyFolder = "/group/verify";

// A folder of the core's memory emptied and made the current one.
function workIn(folder) {
  FS.chdir("/");
  clear(folder);
  FS.chdir(folder);
}

// The previous register, its checksums, or a ZIP of a whole earlier folder,
// put into the folder the batch writes, as quest-cli batch finds them there.
// A browser renames a second download ("register (1).csv"): the file's kind
// decides its name.
async function previousFiles(files) {
  const placed = [];
  for (const file of files) {
    const bytes = await bytesOf(file);
    if (isZip(file)) placed.push(...unzipped(file.name, bytes));
    else placed.push({ name: /\.sha256$/i.test(file.name) ? listingName : registerName, bytes });
  }
  return placed;
}

async function issue() {
  say(batchError, "");
  say(batchStatus, "");
  batchWarnings.hidden = true;
  const roster = rosterInput.files[0];
  if (!roster) return say(batchError, text.noRoster);
  if (roster.size > largestRoster) {
    return say(batchError, text.failed + text.tooLarge(roster.name, (roster.size / 1048576).toFixed(1)));
  }
  say(batchStatus, text.busy);
  const started = performance.now();
  try {
    const rosterBytes = await bytesOf(roster);
    const previous = await previousFiles([...previousInput.files]);
    workIn(batchFolder);
    const rosterPath = plainName(roster.name);
    const stem = rosterPath.replace(/\.[^.]*$/, "");
    const batchOut = stem && stem !== rosterPath ? stem : `${rosterPath}-sheets`;
    FS.writeFile(rosterPath, rosterBytes);
    FS.mkdir(batchOut);
    for (const { name, bytes } of previous) FS.writeFile(`${batchOut}/${name}`, bytes);
    // quest-cli's default separator follows the user's spreadsheet: ';'
    // where the decimal point is a comma, as in Russian.
    const hasRegister = previous.some(({ name }) => name === registerName);
    const separator = separatorInput.value || (hasRegister ? "" : language === "ru" ? ";" : ",");
    const bits = flags.reduce((sum, { bit, input }) => sum | (input.checked ? bit : 0), 0);
    const done = core.ccall("quest_group_batch", "number", ["string", "string", "string", "string", "number", "number"],
      [rosterPath, columnInput.value.trim(), batchOut, firstCodeInput.value.trim(),
       separator ? separator.charCodeAt(0) : 0, bits]) === 0;
    const result = outcome();
    if (result.warnings.length > 0) {
      batchWarnings.replaceChildren(...result.warnings.map((warning) => make("li", { textContent: warning })));
      batchWarnings.hidden = false;
    }
    if (!done) {
      const why = { "first-code": text.badFirstCode, "too-many": text.tooMany }[result.failure];
      say(batchStatus, "");
      return say(batchError, text.failed + (why ? why(result.message) : result.message));
    }
    // The folder as the batch left it, every file under its own name.
    const files = {};
    for (const name of FS.readdir(batchOut).filter((entry) => entry !== "." && entry !== "..").sort()) {
      files[name] = FS.readFile(`${batchOut}/${name}`);
    }
    const zip = fflate.zipSync(files, { level: 6 });
    const zipName = `${batchOut}.zip`;
    download(zip, zipName);
    section.dataset.elapsed = String(Math.round(performance.now() - started));
    const summary = { ...result, zip: zipName, files: Object.keys(files).length };
    say(batchStatus, [result.foundColumn ? text.foundColumn(result) : "",
                      (result.reissued ? text.reissued : text.issued)(summary),
                      text.fingerprint(result.fingerprint)].filter(Boolean).join(" "));
  } catch (error) {
    say(batchStatus, "");
    say(batchError, text.failed + error.message);
  } finally {
    // The memory the files took goes back; the page keeps working either way.
    try {
      workIn(batchFolder);
    } catch {}
  }
}

// --- Checking handed-in sheets --------------------------------------------

const sheetsInput = make("input", { type: "file", id: "teacher-sheets", multiple: true, accept: ".txt,.csv,.sha256,.zip" });
const verifyButton = make("button", { type: "button", id: "teacher-verify", textContent: text.verify, disabled: true });
const verifyStatus = note("status");
const verifyError = note("error");
verifyStatus.id = "teacher-verify-status";
verifyError.id = "teacher-verify-error";
const verdicts = make("table", { id: "teacher-verdicts", hidden: true },
  make("thead", {}, make("tr", {}, ...[text.file, text.verdict, text.surname, text.code, text.report]
    .map((heading) => make("th", { textContent: heading })))),
  make("tbody"));

async function verify() {
  say(verifyError, "");
  say(verifyStatus, "");
  verdicts.hidden = true;
  const chosen = [...sheetsInput.files];
  if (chosen.length === 0) return say(verifyError, text.noSheets);
  say(verifyStatus, text.busy);
  try {
    // Sheets in folders of their own, so that two of one name both count;
    // the register and its checksums beside each other.
    // The register is the .csv file, the one named "register…" among
    // several; any other file is checked as a sheet, and told if it is none.
    const files = [];
    for (const file of chosen) {
      const bytes = await bytesOf(file);
      files.push(...(isZip(file) ? unzipped(file.name, bytes) : [{ name: file.name, bytes }]));
    }
    const tables = files.filter(({ name }) => /\.csv$/i.test(name));
    const registerFile = tables.length === 1 ? tables[0] : tables.find(({ name }) => /^register/i.test(name));
    const register = registerFile?.bytes;
    const listing = files.find(({ name }) => /\.sha256$/i.test(name))?.bytes;
    const sheets = files.filter((file) => file !== registerFile && !/\.sha256$/i.test(file.name));
    if (sheets.length === 0) return say(verifyError, text.noSheets);
    workIn(verifyFolder);
    if (register) FS.writeFile(registerName, register);
    if (register && listing) FS.writeFile(listingName, listing);
    if (core.ccall("quest_group_verify_begin", "number", ["string"], [register ? registerName : ""]) !== 0) {
      say(verifyStatus, "");
      return say(verifyError, outcome().message);
    }
    const begun = outcome();
    const rows = [];
    const counts = { matches: 0, differs: 0, "not-a-sheet": 0, unreadable: 0 };
    for (const [index, sheet] of sheets.entries()) {
      const folder = String(index);
      FS.mkdir(folder);
      FS.writeFile(`${folder}/${plainName(sheet.name)}`, sheet.bytes);
      const checked = core.ccall("quest_group_verify_sheet", "number", ["string", "string"],
                                 [`${folder}/${plainName(sheet.name)}`, sheet.name]) === 0;
      const check = outcome();
      if (!checked) throw new Error(check.message);
      counts[check.status] += 1;
      const row = make("tr", { className: check.status },
        make("td", { textContent: sheet.name }),
        make("td", { textContent: text.status[check.status] }),
        make("td", { textContent: check.surname }),
        make("td", { textContent: check.code }),
        make("td", {}, make("pre", { textContent: check.report })));
      row.dataset.status = check.status;
      rows.push(row);
    }
    core._quest_group_verify_end();
    const { absent } = outcome();
    verdicts.tBodies[0].replaceChildren(...rows);
    verdicts.hidden = false;
    say(verifyStatus, [text.summary(counts, sheets.length), absent.length ? text.absent(absent) : "",
                       text.fingerprint(begun.fingerprint)].filter(Boolean).join(" "));
    say(verifyError, begun.changed !== null ? text.changed(begun.changed) : "");
  } catch (error) {
    say(verifyStatus, "");
    say(verifyError, error.message);
  } finally {
    try {
      workIn(verifyFolder);
    } catch {}
  }
}

// --- The part on the page --------------------------------------------------

const batchPart = make("fieldset", { id: "teacher-batch" },
  make("legend", { textContent: text.batchTitle }),
  make("p", { className: "hint", textContent: text.batchHint }),
  field(text.roster, rosterInput),
  field(text.column, columnInput),
  field(text.firstCode, firstCodeInput),
  field(text.separator, separatorInput),
  field(text.previous, previousInput),
  ...flags.map(({ name, input }) => make("label", { className: "flag" }, input, " ", text[name])),
  make("p", { className: "drop", textContent: text.drop }),
  issueButton, batchStatus, batchError, batchWarnings);
const verifyPart = make("fieldset", { id: "teacher-check" },
  make("legend", { textContent: text.verifyTitle }),
  make("p", { className: "hint", textContent: text.verifyHint }),
  field(text.sheets, sheetsInput),
  make("p", { className: "drop", textContent: text.drop }),
  verifyButton, verifyStatus, verifyError, verdicts);

// Dropped on the batch: a register, checksums and ZIPs are the previous
// folder, anything else the roster.
const previousKind = /^register\b.*\.csv$|\.sha256$|\.zip$/i;
dropTarget(batchPart, (files) => {
  const previous = new DataTransfer();
  for (const file of files) {
    if (previousKind.test(file.name)) previous.items.add(file);
    else {
      const roster = new DataTransfer();
      roster.items.add(file);
      rosterInput.files = roster.files;
    }
  }
  if (previous.items.length > 0) previousInput.files = previous.files;
});
dropTarget(verifyPart, (files) => {
  const chosen = new DataTransfer();
  for (const file of files) chosen.items.add(file);
  sheetsInput.files = chosen.files;
});
issueButton.addEventListener("click", () => running(issueButton, issue));
verifyButton.addEventListener("click", () => running(verifyButton, verify));

section.lang = language;
section.replaceChildren(make("h2", { textContent: text.title }), batchPart, verifyPart);
section.hidden = false;
issueButton.disabled = false;
verifyButton.disabled = false;

// The teacher's page: quest-cli batch and verify, run by the core
// (QuestWebGroup.cpp) in its memory file system. This module only moves files
// in and out: the roster and a previous register in, the folder the batch
// wrote out as one ZIP (fflate), handed-in sheets in and verdicts out.

// One code is named as one, not as a range from it to itself.
const codesRu = (count, r) => (count === 1 ? `шифр ${r.firstCode}` : `шифры ${r.firstCode}–${r.lastCode}`);
const codesEn = (count, r) => (count === 1 ? `code ${r.firstCode}` : `codes ${r.firstCode} to ${r.lastCode}`);

// The page's texts. The core's own messages (a roster's faults, a sheet's
// report, the register's header) come in the page's language from
// quest-cli's catalogue, as quest-cli gives them in that language.
const texts = {
  ru: {
    title: "Для преподавателя: задания группе и проверка",
    studentPage: "Задание на курсовой проект (страница студента)",
    batchTitle: "Выдать задания группе",
    batchHint: "Список группы: по фамилии в строке, таблица CSV/TSV (Windows-1251 или UTF-8) или книга .xlsx, .ods, " +
      "где столбец фамилий находится по заголовку или указывается. Получится один архив ZIP: " +
      "задания, register.csv и reference-files.sha256, как их пишет quest-cli batch.",
    roster: "Список группы",
    column: "Столбец фамилий",
    columnHint: "пусто: найти по заголовку",
    sheet: "Лист книги",
    firstCode: "Первый шифр",
    firstCodeHint: "пусто: по часам",
    separator: "Разделитель в register.csv",
    separatorAuto: "как в прежнем реестре, иначе «,»",
    previous: "Для повторной выдачи: прежний register.csv (и reference-files.sha256) или архив ZIP",
    renumber: "сопоставлять с реестром по фамилии, а не по строке",
    respell: "фамилия в строке исправлена: шифр остаётся",
    force: "переписать задания, которые отличаются",
    issue: "Выдать и скачать ZIP",
    printGroup: "Печать группы",
    plans: "Планы сетей",
    verifyTitle: "Проверить сданные задания",
    verdictsLabel: "Итоги проверки сданных заданий",
    verifyHint: "Сданные файлы «Курсовая.txt» и архивы ZIP с ними: каждое задание сверяется с тем, что даёт " +
      "его код, как в quest-cli verify. Реестр группы берётся только из своего поля: register.csv " +
      "(с reference-files.sha256) или архив, который выдала страница; среди сданных файлов реестра не ищется.",
    sheets: "Сданные задания и архивы",
    register: "Реестр группы (register.csv, reference-files.sha256 или архив выдачи)",
    verify: "Проверить",
    drop: "или перетащите файлы сюда",
    file: "Файл",
    verdict: "Итог",
    surname: "Фамилия",
    code: "Шифр",
    report: "Отчёт",
    status: { matches: "совпадает", differs: "ОТЛИЧАЕТСЯ", "not-a-sheet": "не задание", unreadable: "не прочитан" },
    inZip: (zip) => `в архиве ${zip}`,
    busy: "Работаю…",
    noRoster: "Выберите файл со списком группы.",
    tooLarge: (name, size) => `${name}: ${size} МБ — это не список группы; страница берёт списки до 4 МБ.`,
    tooMany: (count) => `Студентов в списке: ${count}; страница выдаёт не больше 3000 заданий за раз (quest-cli batch — сколько угодно).`,
    badFirstCode: (code) => `Первый шифр «${code}»: нужно число от 0 до 9999999.`,
    badZip: (name, why) => `${name}: ${why}.`,
    unreadable: (name) => `${name}: файл не прочитан.`,
    zip: {
      noEnd: "не архив ZIP или обрезанный архив (нет его конца)",
      damaged: "повреждённый архив ZIP",
      split: "архив ZIP из нескольких частей",
      outside: "повреждённый архив ZIP (оглавление указывает за его конец)",
      directory: "архив ZIP с оглавлением больше, чем у любого архива заданий",
      tooMany: (most) => `архив ZIP из более чем ${most} файлов, а страница берёт за раз не больше`,
    },
    entry: {
      badName: (name) => `не задание: имя «${name}» не может быть именем файла, файл не проверен`,
      tooLarge: (size) => `не задание (${size} МБ, а задание не больше 1 МБ), файл не распакован`,
      encrypted: "не прочитан: файл в архиве зашифрован",
      method: (method) => `не прочитан: неизвестный способ сжатия (${method})`,
      damaged: "не прочитан: файл в архиве повреждён",
      lies: "не прочитан: файл в архиве распаковывается больше, чем указано в архиве",
      unreadable: "не прочитан: файл не читается",
      notZip: (why) => `не прочитан: ${why}`,
    },
    tooManyFiles: (count, most, megabytes) => `Не проверено файлов: ${count}. Страница проверяет за раз не больше ` +
      `${most} файлов и ${megabytes} МБ; проверьте остальные отдельно (или quest-cli verify), а список не сдавших ` +
      "считайте без них.",
    registerAmongSheets: (names) => `Среди сданных файлов есть таблицы (${names}): реестром они не считаются, ` +
      "реестр берётся только из своего поля.",
    oneRegister: (names) => `Реестров выбрано несколько (${names}): выберите один.`,
    oneListing: (names) => `Файлов reference-files.sha256 выбрано несколько (${names}): выберите один.`,
    listingAlone: "Выбран reference-files.sha256 без register.csv: выберите и реестр.",
    registerTooLarge: (name) => `${name}: не реестр (больше 64 МБ).`,
    leftOut: (name, why) => `${name}: не взят из прежнего архива — ${why}.`,
    twice: (name, paths) => `В прежних файлах дважды файл ${name} (${paths}): оставьте один.`,
    previousTooLarge: (most, megabytes) => `Прежние файлы больше, чем страница берёт за раз (${most} файлов, ${megabytes} МБ).`,
    failed: "Задания не выданы, ничего не скачано: ",
    issued: (r) => `Заданий: ${r.sheets}, ${codesRu(r.sheets, r)}; скачан архив «${r.zip}» (файлов: ${r.files}).`,
    reissued: (r) => `Выдано повторно по реестру заданий: ${r.sheets}` +
      (r.new ? `, из них новых: ${r.new} (${codesRu(r.new, r)})` : "") +
      `; скачан архив «${r.zip}» (файлов: ${r.files}).`,
    recovered: (r) => `Заданий: ${r.sheets}` + (r.new ? `, из них новых: ${r.new} (${codesRu(r.new, r)})` : "") +
      `; скачан архив «${r.zip}» (файлов: ${r.files}).`,
    recoveredList: (list) => [`Реестра среди прежних файлов нет: шифры заданий, которые там уже были (${list.length}), ` +
      "прочитаны из самих заданий:", ...list.map(({ file, code }) => `  ${shown(file)}: ${code}`)].join("\n"),
    foundColumn: (r) => `Фамилии взяты из столбца ${r.foundColumn} «${r.foundHeader}» (другой можно указать).`,
    fingerprint: (sum) => `Справочные файлы: SHA-256 ${sum}.`,
    changed: (files) => `Справочные файлы не те, что у реестра (изменены: ${files}): задание может отличаться только поэтому.`,
    noSheets: "Выберите сданные задания.",
    absent: (list) => ["Из реестра не сдали:", ...list.map((row) => `  строка ${row.line}: ${row.surname}`)].join("\n"),
    summary: (counts, total) => `Совпадают: ${counts.matches} из ${total}` +
      (counts.differs ? `; отличаются: ${counts.differs}` : "") +
      (counts["not-a-sheet"] ? `; не задания: ${counts["not-a-sheet"]}` : "") +
      (counts.unreadable ? `; не прочитаны: ${counts.unreadable}` : "") + ".",
  },
  en: {
    title: "For the teacher: a group's sheets and checking them",
    studentPage: "Course project task (the student's page)",
    batchTitle: "Issue a group's sheets",
    batchHint: "The group's list: a surname a line, a CSV/TSV table (Windows-1251 or UTF-8) or an .xlsx or .ods workbook, whose " +
      "surname column is found by its heading or named. You get one ZIP: the sheets, register.csv and " +
      "reference-files.sha256, as quest-cli batch writes them.",
    roster: "The group's list",
    column: "Surname column",
    columnHint: "empty: found by its heading",
    sheet: "Workbook sheet",
    firstCode: "First code",
    firstCodeHint: "empty: from the clock",
    separator: "Separator in register.csv",
    separatorAuto: "the previous register's, else \",\"",
    previous: "To reissue: the previous register.csv (and reference-files.sha256) or ZIP",
    renumber: "match the register by surname, not by line",
    respell: "a surname's spelling corrected: the code stays",
    force: "rewrite sheets that differ",
    issue: "Issue and download the ZIP",
    printGroup: "Print the group",
    plans: "Network plans",
    verifyTitle: "Check handed-in sheets",
    verdictsLabel: "The handed-in sheets' verdicts",
    verifyHint: "Handed-in \"Курсовая.txt\" files and ZIPs of them: each sheet is compared with the one its code " +
      "gives, as quest-cli verify does. The group's register comes only from its own field: register.csv (with " +
      "reference-files.sha256) or the ZIP the page issued; nothing among the handed-in files is taken for it.",
    sheets: "Handed-in sheets and ZIPs",
    register: "The group's register (register.csv, reference-files.sha256 or the issued ZIP)",
    verify: "Check",
    drop: "or drop the files here",
    file: "File",
    verdict: "Verdict",
    surname: "Surname",
    code: "Code",
    report: "Report",
    status: { matches: "matches", differs: "DIFFERS", "not-a-sheet": "not a sheet", unreadable: "unreadable" },
    inZip: (zip) => `in ${zip}`,
    busy: "Working…",
    noRoster: "Choose the file with the group's list.",
    tooLarge: (name, size) => `${name}: ${size} MB is not a group's list; the page takes lists of up to 4 MB.`,
    tooMany: (count) => `Students in the list: ${count}; the page issues at most 3000 sheets at a time (quest-cli batch any number).`,
    badFirstCode: (code) => `First code "${code}": a code from 0 to 9999999 is needed.`,
    badZip: (name, why) => `${name}: ${why}.`,
    unreadable: (name) => `${name}: the file could not be read.`,
    zip: {
      noEnd: "not a ZIP, or one cut short (no end record)",
      damaged: "a damaged ZIP",
      split: "a ZIP of several parts",
      outside: "a damaged ZIP (its directory points past its end)",
      directory: "a ZIP with a directory larger than any ZIP of sheets has",
      tooMany: (most) => `a ZIP of more than ${most} files, the most the page takes at a time`,
    },
    entry: {
      badName: (name) => `not a sheet: "${name}" cannot be a file's name, the file is not checked`,
      tooLarge: (size) => `not a sheet (${size} MB, and no sheet is over 1 MB), not unpacked`,
      encrypted: "unreadable: the file in the ZIP is encrypted",
      method: (method) => `unreadable: an unknown compression method (${method})`,
      damaged: "unreadable: the file in the ZIP is damaged",
      lies: "unreadable: the file in the ZIP unpacks to more than the ZIP says",
      unreadable: "unreadable: the file cannot be read",
      notZip: (why) => `unreadable: ${why}`,
    },
    tooManyFiles: (count, most, megabytes) => `Files not checked: ${count}. The page checks at most ${most} files ` +
      `and ${megabytes} MB at a time; check the rest separately (or with quest-cli verify), and count the students ` +
      "who handed nothing in without them.",
    registerAmongSheets: (names) => `Tables among the handed-in files (${names}) are not taken for the register: ` +
      "it comes only from its own field.",
    oneRegister: (names) => `Several registers chosen (${names}): choose one.`,
    oneListing: (names) => `Several reference-files.sha256 chosen (${names}): choose one.`,
    listingAlone: "reference-files.sha256 chosen without register.csv: choose the register too.",
    registerTooLarge: (name) => `${name}: not a register (larger than 64 MB).`,
    leftOut: (name, why) => `${name}: not taken from the earlier ZIP: ${why}.`,
    twice: (name, paths) => `The earlier files hold ${name} twice (${paths}): keep one.`,
    previousTooLarge: (most, megabytes) => `The earlier files are more than the page takes at a time (${most} files, ${megabytes} MB).`,
    failed: "No sheets issued, nothing downloaded: ",
    issued: (r) => `Sheets: ${r.sheets}, ${codesEn(r.sheets, r)}; downloaded "${r.zip}" (files: ${r.files}).`,
    reissued: (r) => `Reissued by the register, sheets: ${r.sheets}` +
      (r.new ? `, new among them: ${r.new} (${codesEn(r.new, r)})` : "") +
      `; downloaded "${r.zip}" (files: ${r.files}).`,
    recovered: (r) => `Sheets: ${r.sheets}` + (r.new ? `, new among them: ${r.new} (${codesEn(r.new, r)})` : "") +
      `; downloaded "${r.zip}" (files: ${r.files}).`,
    recoveredList: (list) => [`No register among the earlier files: the codes of the sheets already there ` +
      `(${list.length}) were read back from the sheets themselves:`, ...list.map(({ file, code }) => `  ${shown(file)}: ${code}`)]
      .join("\n"),
    foundColumn: (r) => `Surnames from column ${r.foundColumn}, "${r.foundHeader}" (you can name another).`,
    fingerprint: (sum) => `Reference files: SHA-256 ${sum}.`,
    changed: (files) => `The reference files are not the register's (${files} changed): a sheet may differ for that reason alone.`,
    noSheets: "Choose the handed-in sheets.",
    absent: (list) => ["Of the register, no sheet from:", ...list.map((row) => `  line ${row.line}: ${row.surname}`)].join("\n"),
    summary: (counts, total) => `Matching: ${counts.matches} of ${total}` +
      (counts.differs ? `; differing: ${counts.differs}` : "") +
      (counts["not-a-sheet"] ? `; not sheets: ${counts["not-a-sheet"]}` : "") +
      (counts.unreadable ? `; unreadable: ${counts.unreadable}` : "") + ".",
  },
};

const language = globalThis.questPageLanguage(texts);
const text = texts[language];
document.documentElement.lang = language;
document.title = text.title;

// A list larger than this is no group's (a group of 3000 takes some 100 kB).
const largestRoster = 4 << 20;
const registerName = "register.csv";
const listingName = "reference-files.sha256";
// The core's own bounds: it reads no sheet (nor checksums) larger than
// largestSheet and no register larger than largestRegister. What one run
// takes in all is bounded too, so that a ZIP of many entries, each under
// the bound, holds the tab no longer than a large group does.
const largestSheet = 1 << 20;
const largestRegister = 64 << 20;
const mostFiles = 20000;
const largestRun = 128 << 20;

const core = await globalThis.QuestCore();
core.ccall("quest_set_language", null, ["string"], [language]);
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

// A name as the core shows a surname: a control character as \x0A, one
// that prints as nothing, as a mere space or turns the text around as
// <U+202E>, so that no name can pass for a line of a report or hide part of
// itself. Shown as text, never as markup.
const hiddenCharacters = /[\p{Cc}\p{Cf}\p{Co}\p{Cn}\p{Cs}\p{Zl}\p{Zp}]|(?! )\p{Zs}/gu;
const hex = (number, digits) => number.toString(16).toUpperCase().padStart(digits, "0");
const shown = (name) => name.replace(hiddenCharacters, (character) => {
  const code = character.codePointAt(0);
  return code < 0x20 || (code >= 0x7F && code < 0xA0) ? `\\x${hex(code, 2)}` : `<U+${hex(code, 4)}>`;
});

// A file's name as a folder can hold it, shown as the core shows names.
const plainName = (name) => shown(name).replace(/[/\\]/g, "_") || "_";

// The last part of a path, in a ZIP made on any system.
const lastPart = (path) => path.slice(Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\")) + 1);

// What can be a file's name in a folder.
const usableName = (name) => name !== "" && name !== "." && name !== ".." && !name.includes("\0");

async function bytesOf(file) {
  try {
    return new Uint8Array(await file.arrayBuffer());
  } catch {
    throw new Error(text.unreadable(shown(file.name)));
  }
}

const isZip = (file) => /\.zip$/i.test(file.name);

// --- Reading ZIPs -----------------------------------------------------------
// By the page's ZIP reader (zip.js), its faults worded here; an entry is
// never read when larger than the file it could be.

// The entries of a ZIP in the order of its directory, each with the name of
// its file (the path's last part). Throws with the reason when the file is
// no ZIP the page can read.
async function zipEntries(blob) {
  let entries;
  try {
    entries = await questZip.entriesIn(blob, mostFiles);
  } catch (error) {
    if (!(error instanceof questZip.ZipFault)) throw error;
    const words = text.zip[error.kind] ?? text.zip.damaged;
    throw new Error(typeof words === "function" ? words(mostFiles) : words);
  }
  for (const entry of entries) {
    entry.name = lastPart(entry.path);
    // A folder's entry: nothing to check. Any other entry with no usable
    // name ("..", "x/..", "///") is named in a verdict of its own.
    const trimmed = entry.path.replace(/[/\\]+$/, "");
    entry.folder = entry.size === 0 && trimmed !== entry.path && usableName(lastPart(trimmed));
  }
  return entries;
}

// An entry's bytes, at most limit of them: { bytes }, or { why } the page
// does not take it (and tooLarge when for its size alone).
async function entryBytes(blob, entry, limit) {
  if (entry.size > limit || entry.packedSize > limit + (limit >> 6) + 1024) {
    return { why: text.entry.tooLarge((Math.max(entry.size, entry.packedSize) / 1048576).toFixed(1)), tooLarge: true };
  }
  try {
    return { bytes: await questZip.readIn(blob, entry) };
  } catch (error) {
    if (!(error instanceof questZip.ZipFault)) return { why: text.entry.unreadable };
    const words = ["encrypted", "method", "lies"].includes(error.kind) ? text.entry[error.kind] : text.entry.damaged;
    return { why: typeof words === "function" ? words(error.message) : words };
  }
}

// What a run takes in all, files and bytes: false once it would take more.
const newBudget = () => ({ files: 0, bytes: 0 });
function take(budget, size) {
  if (budget.files + 1 > mostFiles || budget.bytes + size > largestRun) return false;
  budget.files += 1;
  budget.bytes += size;
  return true;
}

// A ZIP of files, each under its own name, whatever the name (a list, not
// an object keyed by names: a file named "__proto__" is a file too).
function zipOf(files) {
  const chunks = [];
  const zip = new fflate.Zip((error, chunk) => {
    if (error) throw error;
    chunks.push(chunk);
  });
  for (const { name, bytes } of files) {
    // Made on Unix, a regular file readable by all: Info-ZIP's unzip reads a
    // name with the UTF-8 flag as UTF-8 only from such an entry, not from one
    // that says MS-DOS.
    const entry = new fflate.ZipDeflate(name, { level: 6 });
    entry.os = 3;
    entry.attrs = 0o100644 * 0x10000;
    zip.add(entry);
    entry.push(bytes, true);
  }
  zip.end();
  return new Blob(chunks, { type: "application/zip" });
}

function download(blob, name) {
  const link = make("a", { href: URL.createObjectURL(blob), download: name });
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
    take([...event.dataTransfer.files], event.target);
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

// The group library words its refusals for quest-cli; the page names its
// own fields and checkboxes where quest-cli's options stand.
function inPageTerms(message) {
  const terms = { "--respell": text.respell, "--renumber": text.renumber, "--force": text.force,
                  "--column": text.column, "--first-code": text.firstCode, "--separator": text.separator,
                  "--sheet": text.sheet };
  return message.replace(/--[a-z-]+/g, (option) => (option in terms ? `«${terms[option]}»` : option));
}

// Workbooks are read by workbook.js, which says what a picker offers.
const workbooks = globalThis.questWorkbook.accept;
const rosterInput = make("input", { type: "file", id: "teacher-roster",
                                    accept: `.csv,.tsv,.txt,text/csv,text/plain,${workbooks}` });
const columnInput = make("input", { id: "teacher-column", placeholder: text.columnHint });
const firstCodeInput = make("input", { id: "teacher-first-code", placeholder: text.firstCodeHint, inputMode: "numeric" });
const separatorInput = make("select", { id: "teacher-separator" },
  make("option", { value: "", textContent: text.separatorAuto }),
  make("option", { value: ";", textContent: ";" }),
  make("option", { value: ",", textContent: "," }),
  make("option", { value: "\t", textContent: "Tab" }));
const previousInput = make("input", { type: "file", id: "teacher-previous", multiple: true,
                                      accept: `.csv,.sha256,.zip,${workbooks}` });
// The batch's switches and the bits the core takes them by, as the core
// lists them.
const flags = JSON.parse(core.UTF8ToString(core._quest_group_batch_switches())).map(({ name, bit }) =>
  ({ bit, input: make("input", { type: "checkbox", id: `teacher-${name}` }), name }));
// A workbook's sheets, offered once it is chosen: the first unless another
// is picked, as quest-cli's --sheet; the core names them.
const sheetInput = make("select", { id: "teacher-sheet" });
const sheetField = make("div", { hidden: true }, field(text.sheet, sheetInput));
async function offerSheets() {
  sheetInput.replaceChildren();
  sheetField.hidden = true;
  const roster = rosterInput.files[0];
  const bytes = roster && roster.size <= largestRoster ? await bytesOf(roster).catch(() => null) : null;
  if (!bytes || bytes[0] !== 0x50 || bytes[1] !== 0x4B || rosterInput.files[0] !== roster) return;
  FS.writeFile("/tmp/roster", bytes);
  const read = core.ccall("quest_group_sheets", "number", ["string"], ["/tmp/roster"]) === 0;
  FS.unlink("/tmp/roster");
  const sheets = read ? outcome().sheets : [];
  if (sheets.length < 2) return;
  sheetInput.replaceChildren(...sheets.map((name, i) =>
    make("option", { value: name, textContent: `${i + 1}. ${shown(name)}` })));
  sheetField.hidden = false;
}
// No choice offered when the file cannot be read: the batch says why.
rosterInput.addEventListener("change", () => offerSheets().catch(() => {}));
const issueButton = make("button", { type: "button", id: "teacher-issue", textContent: text.issue, disabled: true });
const batchStatus = note("status");
const batchError = note("error");
batchStatus.id = "teacher-batch-status";
batchError.id = "teacher-batch-error";
const batchWarnings = make("ul", { id: "teacher-batch-warnings", hidden: true });
const printButton = make("button", { type: "button", id: "teacher-print-group", textContent: text.printGroup,
                                     hidden: true });

// --- The group's print ----------------------------------------------------
// Every sheet of the last batch with its plans, a sheet a page, as the
// student's page prints one (page.css lays it out as quest-cli print does);
// only on paper. Made when first printed: a large group's plans are many.
const printPart = make("section", { id: "teacher-print" });
let printable = [];

function forgetPrint() {
  printable = [];
  printPart.replaceChildren();
  printButton.hidden = true;
}

const sheetText = new TextDecoder("windows-1251");

function printedSheet(bytes) {
  const sheet = sheetText.decode(bytes);
  const lines = make("pre", { textContent: sheet });
  lines.style.setProperty("--columns", String(Math.max(1, ...sheet.split("\r\n").map((line) => line.length))));
  core.ccall("quest_group_plans", null, ["array", "number"], [bytes, bytes.length]);
  const { plans, text: words } = outcome();
  // The core's own picture, drawn from the sheet the core wrote.
  const figure = make("figure", { role: "img" });
  figure.innerHTML = plans;
  figure.ariaLabel = [text.plans, ...words.split("\n").filter(Boolean)].join(". ");
  return make("section", { className: "printed-sheet" }, lines, ...(plans ? [figure] : []));
}

function preparePrint() {
  if (printPart.childElementCount === 0) printPart.replaceChildren(...printable.map(printedSheet));
}

function showWarnings(warnings) {
  batchWarnings.replaceChildren(...warnings.map((warning) => make("li", { textContent: warning })));
  batchWarnings.hidden = warnings.length === 0;
}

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
// decides its name. Entries that can be no file (a folder, "..") and files
// larger than any the batch reads are left out, each named in warnings; a
// ZIP the page cannot read, an entry it cannot unpack or two files of one
// name refuse the reissue, since a register or sheet lost would change codes.
async function previousFiles(files, warnings) {
  const placed = [];
  const budget = newBudget();
  const place = (name, path, bytes) => {
    if (!take(budget, bytes.length)) throw new Error(text.previousTooLarge(mostFiles, largestRun >> 20));
    placed.push({ name, path, bytes });
  };
  for (const file of files) {
    const fileName = shown(file.name);
    if (!isZip(file)) {
      const name = /\.sha256$/i.test(file.name) ? listingName : registerName;
      if (file.size > (name === registerName ? largestRegister : largestSheet)) {
        throw new Error(text.registerTooLarge(fileName));
      }
      place(name, fileName, await bytesOf(file));
      continue;
    }
    let entries;
    try {
      entries = await zipEntries(file);
    } catch (error) {
      throw new Error(text.badZip(fileName, error.message));
    }
    for (const entry of entries) {
      if (entry.folder) continue;
      const path = `${fileName}: ${shown(entry.path)}`;
      if (!usableName(entry.name)) {
        warnings.push(text.leftOut(path, text.entry.badName(shown(entry.name))));
        continue;
      }
      const limit = entry.name === registerName ? largestRegister : largestSheet;
      const read = await entryBytes(file, entry, limit);
      if (read.tooLarge) warnings.push(text.leftOut(path, read.why));
      else if (read.why) throw new Error(`${path}: ${read.why}`);
      else place(entry.name, path, read.bytes);
    }
  }
  for (const { name } of placed) {
    const same = placed.filter((other) => other.name === name);
    if (same.length > 1) throw new Error(text.twice(shown(name), same.map(({ path }) => path).join(", ")));
  }
  return placed;
}

// Names emscripten's memory file system cannot hold (it keeps a folder's
// files in a plain object): a file so named from an earlier ZIP, which the
// batch never reads, goes around it into the new ZIP.
const besideFileSystem = new Set(["__proto__", "hasOwnProperty"]);

// The folder the batch writes, named after the roster as quest-cli's
// users name it: "group.csv" into "group"; a name that is no more than
// dots once its extension goes ("..txt") gets "-sheets" instead.
function batchFolderOf(rosterPath) {
  const stem = rosterPath.replace(/\.[^.]*$/, "");
  return stem && stem !== rosterPath && usableName(stem) ? stem : `${rosterPath.replace(/^\.+/, "")}-sheets`;
}

async function issue() {
  say(batchError, "");
  say(batchStatus, "");
  batchWarnings.hidden = true;
  forgetPrint();
  const roster = rosterInput.files[0];
  if (!roster) return say(batchError, text.noRoster);
  if (roster.size > largestRoster) {
    return say(batchError, text.failed + text.tooLarge(roster.name, (roster.size / 1048576).toFixed(1)));
  }
  say(batchStatus, text.busy);
  const started = performance.now();
  try {
    const rosterBytes = await bytesOf(roster);
    const pageWarnings = [];
    const previous = await previousFiles([...previousInput.files], pageWarnings);
    showWarnings(pageWarnings);
    workIn(batchFolder);
    const rosterPath = plainName(roster.name);
    const batchOut = batchFolderOf(rosterPath);
    FS.writeFile(rosterPath, rosterBytes);
    FS.mkdir(batchOut);
    const aside = previous.filter(({ name }) => besideFileSystem.has(name));
    for (const { name, bytes } of previous) if (!besideFileSystem.has(name)) FS.writeFile(`${batchOut}/${name}`, bytes);
    // quest-cli's default: the previous register's separator, else ',' in
    // either language, so that the register is the same bytes.
    const separator = separatorInput.value;
    const bits = flags.reduce((sum, { bit, input }) => sum | (input.checked ? bit : 0), 0);
    const done = core.ccall("quest_group_batch", "number",
      ["string", "string", "string", "string", "string", "number", "string"],
      [rosterPath, columnInput.value.trim(), batchOut, firstCodeInput.value.trim(), separator, bits, sheetInput.value])
      === 0;
    const result = outcome();
    showWarnings([...pageWarnings, ...result.warnings]);
    if (!done) {
      const why = { "first-code": text.badFirstCode, "too-many": text.tooMany }[result.failure];
      say(batchStatus, "");
      return say(batchError, text.failed + (why ? why(result.message) : inPageTerms(result.message)));
    }
    // The folder as the batch left it, every file under its own name.
    const files = FS.readdir(batchOut).filter((entry) => entry !== "." && entry !== "..")
      .map((name) => ({ name, bytes: FS.readFile(`${batchOut}/${name}`) }))
      .concat(aside).sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
    const zipName = `${batchOut}.zip`;
    download(zipOf(files), zipName);
    const byName = new Map(files.map(({ name, bytes }) => [name, bytes]));
    printable = result.sheetFiles.map((name) => byName.get(name)).filter(Boolean);
    printButton.hidden = printable.length === 0;
    section.dataset.elapsed = String(Math.round(performance.now() - started));
    const summary = { ...result, zip: zipName, files: files.length };
    // Sheets whose codes were read back are named, one a line: a student
    // may have put one there.
    const recovered = result.recoveredSheets;
    say(batchStatus, [[result.foundColumn ? text.foundColumn(result) : "",
                       (result.reissued ? text.reissued : recovered.length ? text.recovered : text.issued)(summary),
                       text.fingerprint(result.fingerprint)].filter(Boolean).join(" "),
                      recovered.length ? text.recoveredList(recovered) : ""].filter(Boolean).join("\n"));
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

const sheetsInput = make("input", { type: "file", id: "teacher-sheets", multiple: true, accept: ".txt,.zip" });
const registerInput = make("input", { type: "file", id: "teacher-register", multiple: true,
                                      accept: `.csv,.sha256,.zip,${workbooks}` });
const verifyButton = make("button", { type: "button", id: "teacher-verify", textContent: text.verify, disabled: true });
const verifyStatus = note("status");
const verifyError = note("error");
verifyStatus.id = "teacher-verify-status";
verifyError.id = "teacher-verify-error";
const verdicts = make("table", { id: "teacher-verdicts", hidden: true },
  make("thead", {}, make("tr", {}, ...[text.file, text.verdict, text.surname, text.code, text.report]
    .map((heading) => make("th", { textContent: heading })))),
  make("tbody"));

// A wide table scrolls in its box: a stop of the keyboard's, so that the
// arrows scroll it, and named, so that a screen reader says what it holds.
const verdictsBox = make("div", { id: "teacher-verdicts-box", className: "verdicts", tabIndex: 0, hidden: true }, verdicts);
verdictsBox.setAttribute("role", "region");
verdictsBox.setAttribute("aria-label", text.verdictsLabel);

// The register the sheets are held to: only what the teacher chose in its
// own field (register.csv with its reference-files.sha256, or the ZIP the
// batch gave, holding both), never anything among the handed-in files,
// which come from students. { name, bytes, listing }, or null for none.
async function chosenRegister(files) {
  const tables = [];
  const listings = [];
  const loaded = (file, entry, limit) => async () => {
    if (!entry) {
      if (file.size > limit) throw new Error(text.registerTooLarge(shown(file.name)));
      return bytesOf(file);
    }
    const read = await entryBytes(file, entry, limit);
    if (read.why) throw new Error(`${shown(file.name)}: ${shown(entry.path)}: ${read.why}`);
    return read.bytes;
  };
  for (const file of files) {
    if (isZip(file)) {
      let entries;
      try {
        entries = await zipEntries(file);
      } catch (error) {
        throw new Error(text.badZip(shown(file.name), error.message));
      }
      for (const entry of entries.filter(({ folder }) => !folder)) {
        const name = `${shown(file.name)}: ${shown(entry.path)}`;
        if (entry.name === registerName) tables.push({ name, load: loaded(file, entry, largestRegister) });
        if (entry.name === listingName) listings.push({ name, load: loaded(file, entry, largestSheet) });
      }
    } else if (/\.sha256$/i.test(file.name)) {
      listings.push({ name: shown(file.name), load: loaded(file, null, largestSheet) });
    } else {
      tables.push({ name: shown(file.name), load: loaded(file, null, largestRegister) });
    }
  }
  const names = (list) => list.map(({ name }) => name).join(", ");
  if (tables.length > 1) throw new Error(text.oneRegister(names(tables)));
  if (listings.length > 1) throw new Error(text.oneListing(names(listings)));
  if (tables.length === 0 && listings.length > 0) throw new Error(text.listingAlone);
  if (tables.length === 0) return null;
  const [table] = tables;
  return { name: table.name, bytes: await table.load(), listing: listings.length ? await listings[0].load() : null };
}

// One verdict's row: the name the teacher knows the file by (with the ZIP it
// came in), and what the core said of it, all as text.
function verdictRow(name, zip, check) {
  const row = make("tr", { className: check.status },
    make("td", {}, make("span", { className: "name", textContent: name }),
         ...(zip ? [make("small", { textContent: text.inZip(zip) })] : [])),
    make("td", { textContent: text.status[check.status] }),
    make("td", { textContent: check.surname }),
    make("td", { textContent: check.code }),
    make("td", {}, make("pre", { textContent: check.report })));
  row.dataset.status = check.status;
  return row;
}

// The handed-in files in the order chosen: each sheet to check(name, zip,
// bytes), each file the page cannot hand over to refuse(name, zip, status,
// why). Gives the tables among them and how many files were left unchecked,
// past what one run takes.
async function handIn(chosen, check, refuse) {
  const found = { tables: [], unchecked: 0 };
  const budget = newBudget();
  for (const file of chosen) {
    if (isZip(file)) await handInZip(file, budget, found, check, refuse);
    else await handInFile(file, budget, found, check, refuse);
  }
  return found;
}

async function handInFile(file, budget, found, check, refuse) {
  const fileName = shown(file.name);
  if (/\.csv$/i.test(file.name)) found.tables.push(fileName);
  if (!take(budget, file.size <= largestSheet ? file.size : 0)) {
    found.unchecked += 1;
    return;
  }
  if (file.size > largestSheet) {
    return refuse(fileName, "", "not-a-sheet", text.entry.tooLarge((file.size / 1048576).toFixed(1)));
  }
  let bytes;
  try {
    bytes = await bytesOf(file);
  } catch {
    return refuse(fileName, "", "unreadable", text.entry.unreadable);
  }
  check(fileName, "", bytes);
}

async function handInZip(file, budget, found, check, refuse) {
  const fileName = shown(file.name);
  let entries;
  try {
    entries = await zipEntries(file);
  } catch (error) {
    return refuse(fileName, "", "unreadable", text.entry.notZip(error.message));
  }
  for (const entry of entries.filter(({ folder }) => !folder)) {
    const name = shown(entry.path);
    if (/\.csv$/i.test(entry.name)) found.tables.push(name);
    // Each entry counts against the run; only what is unpacked, by its size.
    const unpacked = usableName(entry.name) && entry.size <= largestSheet;
    if (!take(budget, unpacked ? entry.size : 0)) {
      found.unchecked += 1;
      continue;
    }
    if (!usableName(entry.name)) {
      refuse(name, fileName, "not-a-sheet", text.entry.badName(name));
      continue;
    }
    const read = await entryBytes(file, entry, largestSheet);
    if (read.why) refuse(name, fileName, read.tooLarge ? "not-a-sheet" : "unreadable", read.why);
    else check(name, fileName, read.bytes);
  }
}

async function verify() {
  say(verifyError, "");
  say(verifyStatus, "");
  verdicts.hidden = true;
  verdictsBox.hidden = verdicts.hidden;
  const chosen = [...sheetsInput.files];
  if (chosen.length === 0) return say(verifyError, text.noSheets);
  say(verifyStatus, text.busy);
  try {
    const register = await chosenRegister([...registerInput.files]);
    // The register in a folder of its own, its checksums beside it, and the
    // folder the current one, so that the core's messages name it as the
    // teacher does; each sheet in turn under one name of the page's, so that
    // no name a student chose can be refused by the file system or take the
    // place of another.
    workIn(verifyFolder);
    FS.mkdir("register");
    FS.chdir("register");
    const registerPath = register ? plainName(register.name) : "";
    if (register) FS.writeFile(registerPath, register.bytes);
    if (register?.listing) FS.writeFile(listingName, register.listing);
    const sheetPath = `${verifyFolder}/sheet`;
    if (core.ccall("quest_group_verify_begin", "number", ["string"], [registerPath]) !== 0) {
      say(verifyStatus, "");
      return say(verifyError, outcome().message);
    }
    const begun = outcome();
    const rows = [];
    const add = (name, zip, check) => rows.push(verdictRow(name, zip, check));
    // Refused here, counted by the core with the sheets it checked.
    const refuse = (name, zip, status, why) => {
      core._quest_group_verify_refused(status === "not-a-sheet" ? 1 : 0);
      add(name, zip, { status, surname: "", code: "", report: `${name}: ${why}\n` });
    };
    // A sheet checked by the core as quest-cli verify checks it.
    const check = (name, zip, bytes) => {
      FS.writeFile(sheetPath, bytes);
      const done = core.ccall("quest_group_verify_sheet", "number", ["string", "string"], [sheetPath, name]) === 0;
      FS.unlink(sheetPath);
      const checked = outcome();
      if (!done) throw new Error(checked.message);
      add(name, zip, checked);
    };
    const { tables, unchecked } = await handIn(chosen, check, refuse);
    core._quest_group_verify_end();
    const { absent, counts, checked } = outcome();
    verdicts.tBodies[0].replaceChildren(...rows);
    verdicts.hidden = rows.length === 0;
    verdictsBox.hidden = verdicts.hidden;
    say(verifyStatus, [`${text.summary(counts, checked)} ${text.fingerprint(begun.fingerprint)}`,
                       absent.length ? text.absent(absent) : ""].filter(Boolean).join("\n"));
    say(verifyError, [unchecked ? text.tooManyFiles(unchecked, mostFiles, largestRun >> 20) : "",
                      tables.length ? text.registerAmongSheets(tables.join(", ")) : "",
                      begun.changed !== null ? text.changed(begun.changed) : ""].filter(Boolean).join(" "));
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
  sheetField,
  field(text.column, columnInput),
  field(text.firstCode, firstCodeInput),
  field(text.separator, separatorInput),
  field(text.previous, previousInput),
  ...flags.map(({ name, input }) => make("label", { className: "flag" }, input, " ", text[name])),
  make("p", { className: "drop", textContent: text.drop }),
  issueButton, batchStatus, batchError, batchWarnings, printButton);
const registerField = field(text.register, registerInput);
const verifyPart = make("fieldset", { id: "teacher-check" },
  make("legend", { textContent: text.verifyTitle }),
  make("p", { className: "hint", textContent: text.verifyHint }),
  field(text.sheets, sheetsInput),
  registerField,
  make("p", { className: "drop", textContent: text.drop }),
  verifyButton, verifyStatus, verifyError, verdictsBox);

// Dropped on the batch: a register, checksums and ZIPs are the previous
// folder, anything else the roster.
const previousKind = /^register\b.*\.(csv|xlsx|ods)$|\.sha256$|\.zip$/i;
dropTarget(batchPart, (files) => {
  const previous = new DataTransfer();
  for (const file of files) {
    if (previousKind.test(file.name)) previous.items.add(file);
    else {
      const roster = new DataTransfer();
      roster.items.add(file);
      rosterInput.files = roster.files;
      offerSheets().catch(() => {});
    }
  }
  if (previous.items.length > 0) previousInput.files = previous.files;
});
// Dropped on the check: the handed-in files, or, dropped on the register's
// own field, the register. A register is never guessed from among the
// files: those come from students.
dropTarget(verifyPart, (files, target) => {
  const chosen = new DataTransfer();
  for (const file of files) chosen.items.add(file);
  (registerField.contains(target) ? registerInput : sheetsInput).files = chosen.files;
});
issueButton.addEventListener("click", () => running(issueButton, issue));
verifyButton.addEventListener("click", () => running(verifyButton, verify));
printButton.addEventListener("click", () => {
  preparePrint();
  window.print();
});
// Printed from the browser's menu too.
addEventListener("beforeprint", preparePrint);

section.lang = language;
// The reference files the batch and the check use, the samples unless the
// teacher gives the group's own.
globalThis.questReferences(core, language);
section.replaceChildren(make("h1", { textContent: text.title }), document.getElementById("references"), batchPart,
                        verifyPart);
document.getElementById("student-page").textContent = text.studentPage;
section.after(printPart);
section.hidden = false;
issueButton.disabled = false;
verifyButton.disabled = false;

// The student's page. Every rule of the task is the core's (QuestWeb.cpp);
// this module only moves texts and bytes between the form and the core.

const sheetName = "Курсовая.txt";
const element = (id) => document.getElementById(id);

// The page's own texts in its two languages. The sheet is always the Russian
// Windows-1251 sheet; the core's messages come in the page's language from
// the core itself.
const texts = {
  ru: {
    title: "Задание на курсовой проект",
    surname: "Фамилия",
    code: "Код задания",
    codeHint: "пусто: по часам",
    save: "Сохранить",
    print: "Печать",
    download: `Скачать «${sheetName}»`,
    references: "Справочные файлы",
    referencesHelp: "По умолчанию взяты образцы. Свои файлы (Windows-1251, концы строк CR LF) заменяют их до " +
                    "перезагрузки страницы: выберите файл в строке или перетащите файлы сюда.",
    samples: "Вернуть образцы",
    sample: "образец",
    plans: "Планы сетей",
    loading: "Загрузка…",
    ready: "Введите фамилию и, если он есть, код задания.",
    notIssued: "Задание не составлено.",
    issued: (code) => `Задание составлено, код ${code}; файл «${sheetName}» сохранён.`,
    lacking: (characters) => `В кодировке Windows-1251 нет знаков «${characters}»: в задании они напечатаны ` +
                             "как «?», как их печатает программа. Проверьте написание фамилии.",
    taken: (file) => `взят файл «${file}»`,
    refused: (file, name) => `Файл «${file}» не взят вместо ${name}, остался прежний:`,
    notText: (file, name) => `Файл «${file}» не взят вместо ${name}, остался прежний: это не текст ` +
                             "(в нём есть нулевые байты).",
    unreadable: (file, reason) => `Файл «${file}» не прочитан: ${reason}`,
    unknownName: (file, names) => `Файл «${file}»: такого справочного файла нет (${names}); ` +
                                  "выберите его в нужной строке.",
    failed: (what, error) => `${what}: ошибка ${error}`,
    samplesBack: "Образцы восстановлены",
  },
  en: {
    title: "Course project task",
    surname: "Surname",
    code: "Task code",
    codeHint: "empty: from the clock",
    save: "Save",
    print: "Print",
    download: `Download “${sheetName}”`,
    references: "Reference files",
    referencesHelp: "The samples are used unless you give your own files (Windows-1251, CR LF line ends), " +
                    "which replace them until the page is reloaded: choose a file in its row or drop files here.",
    samples: "Back to the samples",
    sample: "sample",
    plans: "Network plans",
    loading: "Loading…",
    ready: "Type the surname and, if you have one, the task code.",
    notIssued: "No sheet was drawn.",
    issued: (code) => `Sheet drawn, code ${code}; “${sheetName}” saved.`,
    lacking: (characters) => `Windows-1251 lacks “${characters}”: the sheet prints them as “?”, as the program ` +
                             "does. Check the surname's spelling.",
    taken: (file) => `“${file}” in use`,
    refused: (file, name) => `“${file}” not taken for ${name}, the file before stays:`,
    notText: (file, name) => `“${file}” not taken for ${name}, the file before stays: it is no text ` +
                             "(it holds NUL bytes).",
    unreadable: (file, reason) => `“${file}” could not be read: ${reason}`,
    unknownName: (file, names) => `“${file}”: no reference file has that name (${names}); choose it in its row.`,
    failed: (what, error) => `${what}: error ${error}`,
    samplesBack: "The samples are back",
  },
};

// The first of the page's languages that the browser prefers; Russian when
// it prefers neither.
const language = (navigator.languages ?? [navigator.language])
  .map((tag) => String(tag).toLowerCase().split(/[-_;]/)[0])
  .find((tag) => tag in texts) ?? "ru";
const text = texts[language];
document.documentElement.lang = language;
document.title = text.title;
for (const node of document.querySelectorAll("[data-text]")) node.textContent = text[node.dataset.text];
for (const node of document.querySelectorAll("[data-text-label]")) node.ariaLabel = text[node.dataset.textLabel];
element("code").placeholder = text.codeHint;

// Windows-1251 is how the sheet is stored; the page shows it decoded.
const decoder = new TextDecoder("windows-1251");

// One core for the page, shared with the teacher's part (teacher.js).
const core = await (globalThis.questCore ??= globalThis.QuestCore());
core.ccall("quest_set_language", null, ["string"], [language]);
const coreText = (pointer) => core.UTF8ToString(pointer);
let sheetBytes = null;

function show(id, message) {
  element(id).textContent = message;
  element(id).hidden = !message;
}

function download() {
  const link = document.createElement("a");
  link.href = URL.createObjectURL(new Blob([sheetBytes], { type: "application/octet-stream" }));
  link.download = sheetName;
  document.body.append(link);
  link.click();
  link.remove();
  // The browser has taken the bytes once the click's task is over.
  setTimeout(() => URL.revokeObjectURL(link.href), 0);
}

// Save, as in the window: the sheet is drawn and written, here as a download.
function save(event) {
  event.preventDefault();
  const issued = core.ccall("quest_issue", "number", ["string", "string"],
                            [element("surname").value, element("code").value]) === 0;
  const lacking = issued ? coreText(core._quest_lacking()) : "";
  show("warning", [coreText(core._quest_warning()), lacking && text.lacking(lacking)].filter(Boolean).join("\n"));
  show("error", issued ? "" : coreText(core._quest_error()));
  if (!issued) {
    sheetBytes = null;
    element("result").hidden = true;
    show("status", text.notIssued);
    return;
  }
  const start = core._quest_sheet();
  sheetBytes = core.HEAPU8.slice(start, start + core._quest_sheet_size());
  element("sheet").textContent = decoder.decode(sheetBytes);
  // The core's own SVG, which holds no text of the user's.
  element("plans").innerHTML = coreText(core._quest_plans());
  element("result").hidden = false;
  show("status", text.issued(coreText(core._quest_code())));
  download();
}

// The reference files: one row each, with its picker and what the check
// says of the file in use.
const rows = [];
for (let which = 0; core._quest_reference_name(which); ++which) {
  const name = coreText(core._quest_reference_name(which));
  const row = document.createElement("div");
  row.className = "reference";
  const label = document.createElement("label");
  const input = document.createElement("input");
  input.type = "file";
  input.dataset.reference = name;
  input.addEventListener("change", () => input.files[0] && putReferences([[which, input.files[0]]]));
  const state = document.createElement("span");
  state.className = "reference-state";
  state.textContent = text.sample;
  const shownName = document.createElement("span");
  shownName.className = "reference-name";
  shownName.textContent = name;
  label.append(shownName, input);
  row.append(label, state);
  row.addEventListener("dragover", (event) => event.preventDefault());
  row.addEventListener("drop", (event) => {
    event.preventDefault();
    event.stopPropagation();
    if (event.dataTransfer.files[0]) putReferences([[which, event.dataTransfer.files[0]]]);
  });
  element("reference-inputs").append(row);
  rows.push({ name, input, state });
}

// A file the teacher gives replaces the sample only when the core takes it;
// a refused file leaves the file before it in place. Gives what to say of
// the file: { report } when taken, { error } when not.
async function putReference(which, file) {
  const { name, input, state } = rows[which];
  let bytes = new Uint8Array(0);
  // A file past the core's limit is refused by its size, unread.
  const unread = file.size > core._quest_reference_limit();
  if (!unread) {
    try {
      bytes = new Uint8Array(await file.arrayBuffer());
    } catch (error) {
      input.value = "";
      return { error: text.unreadable(file.name, error.message) };
    }
  }
  const buffer = core._malloc(Math.max(bytes.length, 1));
  core.HEAPU8.set(bytes, buffer);
  const result = core._quest_put_reference(which, buffer, unread ? file.size : bytes.length);
  core._free(buffer);
  const report = coreText(core._quest_reference_report()).trimEnd();
  if (result === 0) {
    state.textContent = text.taken(file.name);
    state.title = report;
    return { report };
  }
  input.value = "";
  return { error: result === 1 ? `${text.refused(file.name, name)}\n${report}`
                : result === 2 ? text.notText(file.name, name)
                : text.failed(file.name, result) };
}

// Puts the files given, [row or -1, file] each, in turn, and says what came
// of them all.
async function putReferences(given) {
  show("reference-error", "");
  show("reference-report", "");
  const said = [];
  for (const [which, file] of given) {
    said.push(which < 0 ? { error: text.unknownName(file.name, rows.map((row) => row.name).join(", ")) }
                        : await putReference(which, file));
  }
  show("reference-error", said.map((one) => one.error).filter(Boolean).join("\n"));
  show("reference-report", said.map((one) => one.report).filter(Boolean).join("\n"));
}

// Files dropped on the list go to the rows of their names.
element("references").addEventListener("dragover", (event) => event.preventDefault());
element("references").addEventListener("drop", (event) => {
  event.preventDefault();
  const rowOf = (file) => rows.findIndex((row) => row.name === file.name.toLowerCase());
  putReferences([...event.dataTransfer.files].map((file) => [rowOf(file), file]));
});

element("samples").addEventListener("click", () => {
  const error = core._quest_use_samples();
  for (const { input, state } of rows) {
    input.value = "";
    state.textContent = text.sample;
    state.title = "";
  }
  show("reference-report", "");
  show("reference-error", error ? text.failed(text.samplesBack, error) : "");
});
element("request").addEventListener("submit", save);
element("download").addEventListener("click", download);
element("print").addEventListener("click", () => window.print());
element("save").disabled = false;
show("status", text.ready);

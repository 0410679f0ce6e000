// The student's page. Every rule of the task is the core's (QuestWeb.cpp);
// this module only moves texts and bytes between the form and the core.

const sheetName = "Курсовая.txt";
const element = (id) => document.getElementById(id);

// Windows-1251 is how the sheet is stored; the page shows it decoded.
const decoder = new TextDecoder("windows-1251");

// One core for the page, shared with the teacher's part (teacher.js).
const core = await (globalThis.questCore ??= globalThis.QuestCore());
let sheetBytes = null;

function show(id, text) {
  element(id).textContent = text;
  element(id).hidden = !text;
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
  show("warning", core.UTF8ToString(core._quest_warning()));
  show("error", issued ? "" : core.UTF8ToString(core._quest_error()));
  if (!issued) {
    sheetBytes = null;
    element("result").hidden = true;
    show("status", "Задание не составлено.");
    return;
  }
  const start = core._quest_sheet();
  sheetBytes = core.HEAPU8.slice(start, start + core._quest_sheet_size());
  element("sheet").textContent = decoder.decode(sheetBytes);
  element("result").hidden = false;
  show("status", `Задание составлено, код ${core.UTF8ToString(core._quest_code())}; файл «${sheetName}» сохранён.`);
  download();
}

// A reference file the student chose replaces the sample in the core's memory.
async function putReference(which, file) {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const buffer = core._malloc(Math.max(bytes.length, 1));
  core.HEAPU8.set(bytes, buffer);
  const error = core._quest_put_reference(which, buffer, bytes.length);
  core._free(buffer);
  show("error", error ? `${file.name}: не удалось взять (ошибка ${error})` : "");
}

for (let which = 0; ; ++which) {
  const name = core._quest_reference_name(which);
  if (!name) break;
  const label = document.createElement("label");
  const input = document.createElement("input");
  input.type = "file";
  input.dataset.reference = core.UTF8ToString(name);
  input.addEventListener("change", () => input.files[0] && putReference(which, input.files[0]));
  label.append(core.UTF8ToString(name), input);
  element("reference-inputs").append(label);
}

element("samples").addEventListener("click", () => {
  const error = core._quest_use_samples();
  for (const input of element("reference-inputs").querySelectorAll("input")) input.value = "";
  show("error", error ? `Образцы не восстановлены (ошибка ${error})` : "");
});
element("request").addEventListener("submit", save);
element("download").addEventListener("click", download);
element("save").disabled = false;
show("status", "Введите фамилию и, если он есть, код задания.");

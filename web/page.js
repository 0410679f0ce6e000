// The student's page. Every rule of the task is the core's (QuestWeb.cpp);
// this script only moves texts and bytes between the form and the core. A
// classic script placed before the core's, so that the form is in the page's
// language and takes a request while the core is still arriving: a sheet
// asked for meanwhile is drawn as soon as the core has started.
"use strict";
(() => {
  const sheetName = "Курсовая.txt";
  const element = (id) => document.getElementById(id);

  // The page's own texts in its two languages. The sheet is always the Russian
  // Windows-1251 sheet; the core's messages come in the page's language from
  // the core itself.
  const texts = {
    ru: {
      title: "Задание на курсовой проект",
      surname: "Фамилия",
      code: "Шифр задания",
      codeHint: "пусто: по часам",
      save: "Сохранить",
      print: "Печать",
      download: `Скачать «${sheetName}»`,
      plans: "Планы сетей",
      loading: "Загрузка…",
      notReady: "программа загружается…",
      notStarted: (error) => `Программа не запустилась в этом браузере (${error}); нужен браузер новее.`,
      pending: "Программа ещё загружается: задание будет составлено и сохранено, как только она загрузится.",
      ready: "Введите фамилию и, если он есть, шифр задания.",
      notIssued: "Задание не составлено.",
      issued: (code) => `Задание составлено, шифр ${code}; файл «${sheetName}» сохранён.`,
      mistyped: (code, position) => `Шифр «${code}» набран с ошибкой: с ${position}-го знака это не число. ` +
                                    "Задание составлено по шифру так, как он набран, и сохранено с ним. Если шифр дал " +
                                    "преподаватель, сверьте его и нажмите «Сохранить» снова.",
      lacking: (characters) => `В кодировке Windows-1251 нет знаков «${characters}»: в задании они напечатаны ` +
                               "как «?», как их печатает программа. Проверьте написание фамилии.",
      teacherPage: "Для преподавателя: задания группе и проверка",
    },
    en: {
      title: "Course project task",
      surname: "Surname",
      code: "Task code",
      codeHint: "empty: from the clock",
      save: "Save",
      print: "Print",
      download: `Download “${sheetName}”`,
      plans: "Network plans",
      loading: "Loading…",
      notReady: "the program is loading…",
      notStarted: (error) => `The program did not start in this browser (${error}); it needs a newer one.`,
      pending: "The program is still loading: the sheet will be drawn and saved as soon as it has.",
      ready: "Type the surname and, if you have one, the task code.",
      notIssued: "No sheet was drawn.",
      issued: (code) => `Sheet drawn, code ${code}; “${sheetName}” saved.`,
      mistyped: (code, position) => `The code “${code}” is mistyped: from its character ${position} on it is no ` +
                                    "number. The sheet was drawn from the code as typed and saved with it. If your " +
                                    "teacher gave you the code, check it and press “Save” again.",
      lacking: (characters) => `Windows-1251 lacks “${characters}”: the sheet prints them as “?”, as the program ` +
                               "does. Check the surname's spelling.",
      teacherPage: "For the teacher: a group's sheets and checking them",
    },
  };

  const language = globalThis.questPageLanguage(texts);
  const text = texts[language];
  document.documentElement.lang = language;
  document.title = text.title;
  for (const node of document.querySelectorAll("[data-text]")) node.textContent = text[node.dataset.text];
  for (const node of document.querySelectorAll("[data-text-label]")) node.ariaLabel = text[node.dataset.textLabel];
  element("code").placeholder = text.codeHint;

  // Windows-1251 is how the sheet is stored; the page shows it decoded.
  const decoder = new TextDecoder("windows-1251");

  // The core's WebAssembly, which the page holds deflated (quest-core-wasm.js).
  async function wasmBinary() {
    const decoded = atob(globalThis.questCoreWasm);
    const packed = new Uint8Array(decoded.length);
    for (let i = 0; i < decoded.length; ++i) packed[i] = decoded.charCodeAt(i);
    const inflated = new Blob([packed]).stream().pipeThrough(new DecompressionStream("deflate"));
    return new Response(inflated).arrayBuffer();
  }

  // The student's core: one sheet at a time, with the default family's table.
  // Its script follows this one; it is in place once the document is parsed.
  let core = null;
  const parsed = new Promise((resolve) => (document.readyState === "loading"
    ? document.addEventListener("DOMContentLoaded", resolve, { once: true }) : resolve()));
  const started = parsed.then(wasmBinary).then(async (binary) => {
    const ready = await globalThis.QuestCore({ wasmBinary: binary });
    ready.ccall("quest_set_language", null, ["string"], [language]);
    return ready;
  });
  const coreText = (pointer) => core.UTF8ToString(pointer);
  let sheetBytes = null;
  // The surname and code of a Save pressed before the core had started.
  let waiting = null;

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

  // The two plans, each a picture of its own for a narrow screen: the core's
  // picture twice, each showing one half of it, where one plan's frame lies
  // (the frames stand side by side with a gap between them). Copies for the
  // eye alone: the figure names the plans.
  function planHalves(whole) {
    if (!whole) return [];
    const [left, top, width, height] = whole.getAttribute("viewBox").split(" ").map(Number);
    const halves = document.createElement("div");
    halves.className = "plan-halves";
    halves.ariaHidden = "true";
    for (const [which, x] of [left, left + width / 2].entries()) {
      const half = whole.cloneNode(true);
      half.removeAttribute("width");
      half.removeAttribute("height");
      half.setAttribute("viewBox", `${x} ${top} ${width / 2} ${height}`);
      half.querySelectorAll(".network").forEach((network, i) => i === which || network.remove());
      halves.append(half);
    }
    return [halves];
  }

  // Save, as in the window: the sheet is drawn and written, here as a download.
  // Before the core has started, the request waits for it.
  function save(event) {
    event.preventDefault();
    const request = [element("surname").value, element("code").value];
    if (core) {
      issue(...request);
    } else {
      waiting = request;
      show("status", text.pending);
    }
  }

  function issue(surname, code) {
    const issued = core.ccall("quest_issue", "number", ["string", "string"], [surname, code]) === 0;
    const lacking = issued ? coreText(core._quest_lacking()) : "";
    // The window's warning as it words it, then what it means in the page's language.
    const stopped = core._quest_code_error_position();
    const typed = coreText(core._quest_code()) || code;
    const mistyped = stopped > 0 ? text.mistyped(typed, stopped) : "";
    show("warning", [coreText(core._quest_warning()), mistyped, lacking && text.lacking(lacking)].filter(Boolean)
      .join("\n"));
    show("error", issued ? "" : coreText(core._quest_error()));
    if (!issued) {
      sheetBytes = null;
      element("result").hidden = true;
      show("status", text.notIssued);
      return;
    }
    const start = core._quest_sheet();
    sheetBytes = core.HEAPU8.slice(start, start + core._quest_sheet_size());
    const sheet = decoder.decode(sheetBytes);
    element("sheet").textContent = sheet;
    element("sheet").style.setProperty("--columns", String(Math.max(1, ...sheet.split("\r\n").map((line) => line.length))));
    // The core's own SVG, which holds no text of the user's.
    element("plans").innerHTML = coreText(core._quest_plans());
    element("plans").append(...planHalves(element("plans").querySelector("svg")));
    // Read out in place of the picture: the networks' numbered points.
    element("plans").ariaLabel = [text.plans, ...coreText(core._quest_plans_text()).split("\n").filter(Boolean)]
      .join(". ");
    element("result").hidden = false;
    show("status", text.issued(coreText(core._quest_code())));
    download();
  }

  // Files given before the core are put first, then a Save pressed meanwhile.
  const referencesPut = globalThis.questReferences(started, language);
  element("request").addEventListener("submit", save);
  element("download").addEventListener("click", download);
  element("print").addEventListener("click", () => window.print());
  started.then(referencesPut).then(() => started).then((ready) => {
    core = ready;
    element("save").removeAttribute("aria-describedby");
    show("save-note", "");
    show("status", text.ready);
    if (waiting) issue(...waiting);
    waiting = null;
  }, (error) => {
    show("save-note", "");
    show("status", "");
    show("error", text.notStarted(error.message ?? error));
  });
})();

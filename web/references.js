// The reference files, on the student's page and the teacher's: a row each
// with its picker and what the core's check says of the file in use, files
// dropped on the list, and the samples back. A classic script, so that both
// pages' scripts find it in place: questReferences(core, language) fills
// <details id="references"> and wires it to the core. core may be the
// promise of one: the rows are there at once, and a file given before the
// core has arrived is put when it has. Gives a function whose promise
// settles when every file given so far has been put. questPageLanguage(texts)
// chooses the language both pages speak.

// The first of a page's languages (the keys of texts) that the browser
// prefers; Russian when it prefers none of them. Both pages speak the same.
globalThis.questPageLanguage = (texts) => (navigator.languages ?? [navigator.language])
  .map((tag) => String(tag).toLowerCase().split(/[-_;]/)[0])
  .find((tag) => tag in texts) ?? "ru";

globalThis.questReferences = (core, language) => {
  const texts = {
    ru: {
      references: "Справочные файлы",
      referencesHelp: "По умолчанию взяты образцы. Свои файлы (Windows-1251, концы строк CR LF) заменяют их до " +
                      "перезагрузки страницы: выберите файл в строке или перетащите файлы сюда.",
      samples: "Вернуть образцы",
      sample: "образец",
      taken: (file) => `взят файл «${file}»`,
      refused: (file, name) => `Файл «${file}» не взят вместо ${name}, остался прежний:`,
      notText: (file, name) => `Файл «${file}» не взят вместо ${name}, остался прежний: это не текст ` +
                               "(в нём есть нулевые байты).",
      unreadable: (file, reason) => `Файл «${file}» не прочитан: ${reason}`,
      unknownName: (file, names) => `Файл «${file}»: такого справочного файла нет (${names}); ` +
                                    "выберите его в нужной строке.",
      failed: (what, error) => `${what}: ошибка ${error}`,
      samplesBack: "Образцы восстановлены",
      waiting: (file) => `файл «${file}» будет проверен, когда программа загрузится`,
    },
    en: {
      references: "Reference files",
      referencesHelp: "The samples are used unless you give your own files (Windows-1251, CR LF line ends), " +
                      "which replace them until the page is reloaded: choose a file in its row or drop files here.",
      samples: "Back to the samples",
      sample: "sample",
      taken: (file) => `“${file}” in use`,
      refused: (file, name) => `“${file}” not taken for ${name}, the file before stays:`,
      notText: (file, name) => `“${file}” not taken for ${name}, the file before stays: it is no text ` +
                               "(it holds NUL bytes).",
      unreadable: (file, reason) => `“${file}” could not be read: ${reason}`,
      unknownName: (file, names) => `“${file}”: no reference file has that name (${names}); choose it in its row.`,
      failed: (what, error) => `${what}: error ${error}`,
      samplesBack: "The samples are back",
      waiting: (file) => `“${file}” is checked once the program has loaded`,
    },
  };
  const text = texts[language] ?? texts.ru;
  const element = (id) => document.getElementById(id);
  // The core's files, in its order (quest_reference_name), named here too so
  // that the rows stand before the core has arrived; it checks them then.
  const names = ["massiv1.txt", "massiv2.txt", "massiv3.txt", "gorod.txt"];
  let here = !(core instanceof Promise);
  const arrived = Promise.resolve(core).then((ready) => {
    core = ready;
    here = true;
    const given = [];
    for (let which = 0; core._quest_reference_name(which); ++which) {
      given.push(coreText(core._quest_reference_name(which)));
    }
    if (given.join() !== names.join()) throw new Error(`the core's reference files are ${given.join(", ")}`);
  });
  // A core that never comes is the caller's to report: the function given
  // back fails with it.
  arrived.catch(() => {});
  // Every put in turn, after the core has arrived.
  let queue = arrived;
  const inTurn = (task) => (queue = queue.then(task));
  const coreText = (pointer) => core.UTF8ToString(pointer);
  const show = (id, message) => {
    element(id).textContent = message;
    element(id).hidden = !message;
  };
  element("references-title").textContent = text.references;
  element("references-help").textContent = text.referencesHelp;
  element("samples").textContent = text.samples;

  // The reference files: one row each, with its picker and what the check
  // says of the file in use.
  const rows = [];
  for (const [which, name] of names.entries()) {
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
  function putReferences(given) {
    for (const [which, file] of given) {
      if (which >= 0 && !here) rows[which].state.textContent = text.waiting(file.name);
    }
    return inTurn(() => putNow(given));
  }
  async function putNow(given) {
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

  element("samples").addEventListener("click", () => inTurn(() => {
    const error = core._quest_use_samples();
    for (const { input, state } of rows) {
      input.value = "";
      state.textContent = text.sample;
      state.title = "";
    }
    show("reference-report", "");
    show("reference-error", error ? text.failed(text.samplesBack, error) : "");
  }));
  return () => queue;
};

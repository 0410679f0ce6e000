// A workbook (.xlsx, .ods) read on the teacher's page, for the core: the
// archive through the page's ZIP reader (zip.js), the XML through the
// browser's own parser. It takes from the file what quest-cli's reader takes
// (group/Workbook.cpp), in the same order and within the same bounds, and
// hands the core each cell as the file holds it; the core chooses the sheet,
// shows a number by its format, bounds the rows and cells and words every
// refusal (WorkbookInPage.cpp, where the answer's records are described).
"use strict";
(() => {
  class Refusal extends Error {
    constructor(what, part = "", ...details) {
      super(what);
      this.record = ["!" + what, part, ...details.map(String)];
    }
  }

  const record = (fields) => fields.join("\x01") + "\x02";

  // The leading digits of text as a number, else fallback, as C++'s
  // from_chars leaves a number it cannot read.
  function leadingNumber(text, fallback) {
    const digits = /^[0-9]+/.exec(text ?? "");
    if (!digits) return fallback;
    const value = BigInt(digits[0]);
    return value > 0xFFFFFFFFFFFFFFFFn ? fallback : Number(value);
  }

  // Bytes of text as UTF-8, which the bounds count.
  function utf8Length(text) {
    let length = text.length;
    for (let i = 0; i < text.length; i++) {
      const unit = text.charCodeAt(i);
      if (unit >= 0x800 && (unit < 0xD800 || unit > 0xDFFF)) length += 2;
      else if (unit >= 0x80) length += 1;
    }
    return length;
  }

  // --- The archive ---
  // Read as the ZIPs of sheets are (zip.js), within the core's bounds; a
  // fault's cause in libzip's words where quest-cli passes them on.
  const { ZipFault } = globalThis.questZip;

  function openArchive(bytes, bounds) {
    const entries = new Map();
    try {
      for (const entry of globalThis.questZip.entries(bytes, bounds.mostEntries)) {
        if (!entries.has(entry.path)) entries.set(entry.path, entry);
      }
    } catch (error) {
      if (!(error instanceof ZipFault)) throw error;
      if (error.kind === "tooMany") throw new Refusal("entries");
      const cause = { noEnd: "Not a zip archive", split: "Multi-disk zip archives not supported" }[error.kind];
      throw new Refusal("damaged", "", cause ?? "Zip archive inconsistent");
    }
    return { bytes, bounds, entries, inflated: 0, reading: "" };
  }

  const has = (archive, part) => archive.entries.has(part);

  // A part's fault, in libzip's words where it has them.
  function partFault({ kind, message }, { path, size }) {
    const unopened = { encrypted: "No password provided", method: "Compression method not supported" }[kind];
    if (unopened) return new Refusal("cannot-open", path, unopened);
    const causes = { crc: "CRC error", lies: `longer than the ${size} bytes it declares`, cut: "cut short",
                     short: `${message} bytes of the ${size} it declares` };
    return new Refusal("part-damaged", path, causes[kind] ?? (message || "Zip archive inconsistent"));
  }

  // An entry inflated, its size as the directory declares it checked
  // against the bounds before anything is inflated, the inflating stopped
  // past that size whatever the entry holds, and its CRC-32 checked.
  function readPart(archive, part) {
    archive.reading = part;
    const entry = archive.entries.get(part);
    if (!entry) throw new Refusal("no-part", part);
    const declared = entry.size;
    const { bounds } = archive;
    if (declared > bounds.largestPart || archive.inflated + declared > bounds.largestInflated) {
      throw new Refusal("inflates", part, declared);
    }
    archive.inflated += declared;
    try {
      return globalThis.questZip.read(archive.bytes, entry);
    } catch (error) {
      if (error instanceof ZipFault) throw partFault(error, entry);
      throw error;
    }
  }

  // --- XML ---

  // A part's XML as a document: a document type declaration is refused
  // before the parser sees it, so that no entity is declared, expanded or
  // fetched.
  function parsePart(archive, part) {
    const bytes = readPart(archive, part);
    let text;
    try {
      text = new TextDecoder("utf-8", { fatal: true }).decode(bytes);
    } catch {
      const loose = new TextDecoder("utf-8").decode(bytes);
      const line = loose.slice(0, loose.indexOf("\uFFFD")).split("\n").length;
      throw new Refusal("broken", part, line, "not UTF-8");
    }
    if (/<!DOCTYPE/i.test(text)) throw new Refusal("dtd", part);
    const document = new DOMParser().parseFromString(text, "application/xml");
    const error = document.getElementsByTagName("parsererror")[0];
    if (error || !document.documentElement) {
      const said = (error?.querySelector("div") ?? error)?.textContent ?? "";
      const where = /line (\d+)[^:]*:\s*([^\n]*)/.exec(said);
      throw new Refusal("broken", part, where ? where[1] : 1, (where ? where[2] : said).trim() || "not XML");
    }
    return document;
  }

  // The document's elements in the order an XML stream gives them: start,
  // its text and children, end; an element by its name without a prefix.
  // A handler returns true to stop.
  function walk(document, { start = () => false, end = () => false, text = () => false }) {
    let node = document.documentElement;
    while (node) {
      if (node.nodeType === 1) {
        if (start(node.localName, node)) return;
        if (node.firstChild) {
          node = node.firstChild;
          continue;
        }
        if (end(node.localName)) return;
      } else if ((node.nodeType === 3 || node.nodeType === 4) && text(node.data)) {
        return;
      }
      while (!node.nextSibling) {
        node = node.parentNode;
        if (!node || node.nodeType !== 1) return;
        if (end(node.localName)) return;
      }
      node = node.nextSibling;
    }
  }

  // An attribute by its name without a prefix, the first of that name.
  function attribute(element, name) {
    for (const { localName, value } of element.attributes) if (localName === name) return value;
    return null;
  }

  function prefixedAttribute(element, name) {
    for (const { name: qualified, value } of element.attributes) if (qualified === name) return value;
    return null;
  }

  // A cell's text grown piece by piece, refused past its bound.
  function appender(bounds, part) {
    return (cell, text) => {
      if (cell.bytes + utf8Length(text) > bounds.longestCell) throw new Refusal("long-cell", part);
      cell.text += text;
      cell.bytes += utf8Length(text);
    };
  }

  // The cells for the core, stopped once the core is sure to refuse them: a
  // row or column past the sheet's bounds, more cells or more text than a
  // sheet may hold. An empty cell inside the bounds is left out, as the core
  // leaves it.
  function cellsOut(bounds, part) {
    const out = [record(["P" + part])];
    let cells = 0;
    let bytes = 0;
    return {
      out,
      full: false,
      put(row, column, text, code) {
        const outside = row === 0 || row > bounds.mostRows || column >= bounds.mostColumns;
        if (text === "" && !outside) return;
        const place = [Math.min(row, bounds.mostRows + 1), Math.min(column, bounds.mostColumns)];
        out.push(record(code === undefined ? ["t", ...place, text] : ["n", ...place, code, text]));
        cells += 1;
        if (code === undefined) bytes += utf8Length(text);
        if (outside || cells > bounds.mostCells || bytes > bounds.largestPart) this.full = true;
      },
    };
  }

  // --- Office Open XML ---

  // A part's path from a relationship's target, beside the part that names it.
  function partPath(folder, target) {
    if (target.startsWith("/")) return target.slice(1);
    let path = folder + target;
    for (let up; (up = path.indexOf("/../")) !== -1;) {
      const start = path.lastIndexOf("/", up === 0 ? 0 : up - 1);
      const from = start === -1 ? 0 : start + 1;
      path = path.slice(0, from) + path.slice(up + 4);
    }
    return path;
  }

  function xlsxSheets(archive) {
    const targets = new Map();
    let sharedStrings = "";
    let styles = "";
    const relations = "xl/_rels/workbook.xml.rels";
    if (has(archive, relations)) {
      walk(parsePart(archive, relations), {
        start(name, element) {
          if (name !== "Relationship") return;
          const id = attribute(element, "Id");
          const target = attribute(element, "Target");
          const type = attribute(element, "Type");
          if (id === null || target === null) return;
          targets.set(id, partPath("xl/", target));
          if (type?.endsWith("/sharedStrings")) sharedStrings = targets.get(id);
          if (type?.endsWith("/styles")) styles = targets.get(id);
        },
      });
    }
    const sheets = [];
    let date1904 = null;
    walk(parsePart(archive, "xl/workbook.xml"), {
      start(name, element) {
        if (name === "workbookPr") date1904 = attribute(element, "date1904");
        if (name !== "sheet") return;
        const id = prefixedAttribute(element, "r:id") ?? attribute(element, "id");
        sheets.push({ name: attribute(element, "name") ?? "", part: (id !== null && targets.get(id)) || "" });
      },
    });
    return { sheets, sharedStrings: sharedStrings || "xl/sharedStrings.xml", styles: styles || "xl/styles.xml", date1904 };
  }

  function sharedStrings(archive, part) {
    const strings = [];
    if (!part || !has(archive, part)) return strings;
    const append = appender(archive.bounds, part);
    let current = { text: "", bytes: 0 };
    let inText = false;
    let phonetic = 0; // the reading aids of Japanese names, not the cell's text
    const document = parsePart(archive, part);
    walk(document, {
      start(name) {
        if (name === "si") current = { text: "", bytes: 0 };
        else if (name === "t") inText = phonetic === 0;
        else if (name === "rPh") ++phonetic;
      },
      end(name) {
        if (name === "t") inText = false;
        if (name === "rPh") --phonetic;
        if (name === "si") {
          if (strings.length === archive.bounds.mostStrings) throw new Refusal("strings", part);
          strings.push(current.text);
          current = { text: "", bytes: 0 };
        }
      },
      text(text) {
        if (inText) append(current, text);
      },
    });
    return strings;
  }

  // The number format's code of each cell style, by the style's index: the
  // workbook's own codes, and a built-in one by its number after \x04 (no
  // XML text holds that byte), which the core looks up as quest-cli does.
  function numberFormats(archive, part) {
    const codes = new Map();
    const formats = [];
    if (!has(archive, part)) return formats;
    let inCellStyles = false;
    walk(parsePart(archive, part), {
      start(name, element) {
        if (name === "numFmt") {
          codes.set(leadingNumber(attribute(element, "numFmtId"), 0), attribute(element, "formatCode") ?? "");
        } else if (name === "cellXfs") {
          inCellStyles = true;
        } else if (name === "xf" && inCellStyles) {
          if (formats.length === archive.bounds.mostStrings) throw new Refusal("styles", part);
          const id = leadingNumber(attribute(element, "numFmtId"), 0);
          formats.push(codes.get(id) ?? `\x04${id}`);
        }
      },
      end(name) {
        if (name === "cellXfs") inCellStyles = false;
      },
    });
    return formats;
  }

  // "C12" as its column from 0; null when it is not a cell's place.
  function cellColumn(reference, bounds) {
    let column = 0;
    let i = 0;
    for (; i < reference.length && reference[i] >= "A" && reference[i] <= "Z"; ++i) {
      column = column * 26 + reference.charCodeAt(i) - 64;
      if (column > bounds.mostColumns) return bounds.mostColumns;
    }
    const row = reference.slice(i);
    if (i === 0 || !/^[0-9]+$/.test(row) || BigInt(row) > 0xFFFFFFFFFFFFFFFFn) return null;
    return column - 1;
  }

  function xlsxCells(archive, part, strings, formats, out) {
    const append = appender(archive.bounds, part);
    let row = 0;
    let column = 0;
    let type = "n";
    let style = 0;
    let value = { text: "", bytes: 0 };
    let inValue = false;
    let inCell = false;
    const document = parsePart(archive, part);
    walk(document, {
      start(name, element) {
        if (name === "row") {
          row = Math.min(leadingNumber(attribute(element, "r"), row + 1), archive.bounds.mostRows + 1);
          column = 0;
        } else if (name === "c") {
          const reference = attribute(element, "r");
          if (reference !== null) {
            const place = cellColumn(reference, archive.bounds);
            if (place === null) throw new Refusal("bad-place", part, reference);
            column = place;
          }
          type = attribute(element, "t") ?? "n";
          style = leadingNumber(attribute(element, "s"), 0);
          value = { text: "", bytes: 0 };
          inCell = true;
        } else if (inCell && (name === "v" || name === "t")) {
          inValue = true;
        }
      },
      end(name) {
        if (name === "v" || name === "t") inValue = false;
        if (name !== "c") return false;
        inCell = false;
        let text = value.text;
        if (type === "s" && text !== "") {
          const index = leadingNumber(text, Infinity);
          if (index >= strings.length) throw new Refusal("no-string", part, text);
          text = strings[index];
        } else if (type === "b" && text !== "") {
          text = text === "1" ? "TRUE" : "FALSE";
        }
        out.put(row, column, text, type === "n" ? formats[style] ?? "General" : undefined);
        ++column;
        return out.full;
      },
      text(text) {
        if (inValue) append(value, text);
      },
    });
  }

  function readXlsx(archive, sheet) {
    const { sheets, sharedStrings: stringsPart, styles, date1904 } = xlsxSheets(archive);
    if (sheet < 0) return sheets.map(({ name }) => record(["S" + name]));
    const chosen = sheets[sheet];
    if (!chosen.part || !has(archive, chosen.part)) throw new Refusal("no-sheet-part", "", chosen.name);
    const strings = sharedStrings(archive, stringsPart);
    const formats = numberFormats(archive, styles);
    const out = cellsOut(archive.bounds, chosen.part);
    if (date1904 !== null) out.out.push(record(["D" + date1904]));
    try {
      xlsxCells(archive, chosen.part, strings, formats, out);
    } catch (error) {
      if (!(error instanceof Refusal)) throw error;
      out.out.push(record(error.record));
    }
    return out.out;
  }

  // --- OpenDocument ---

  const repeated = (element, name) => Math.max(leadingNumber(attribute(element, name), 1), 1);

  // The cells of a spreadsheet's content as its paragraphs show them; a run
  // of repeated cells or rows counts as many, the empty ones without being
  // kept; notes on cells are left out. wanted is the sheet's index, or -1
  // for only the names.
  function odsReading(wanted, bounds, part, out) {
    const ods = { sheets: [], row: 0, column: 0, cellRepeat: 1, rowRepeat: 1, inCell: false, paragraphs: 0,
                  inParagraph: 0, inNote: 0, text: { text: "", bytes: 0 }, rowCells: null };
    const append = appender(bounds, part);
    const inWanted = () => wanted >= 0 && ods.sheets.length === wanted + 1;
    const start = (name, element) => {
      if (name === "table" && !ods.inCell) {
        ods.sheets.push(attribute(element, "name") ?? "");
        return false;
      }
      if (!inWanted()) return false;
      if (name === "table-row") {
        ods.rowRepeat = repeated(element, "number-rows-repeated");
        ods.column = 0;
        ods.rowCells = null;
      } else if (name === "table-cell" || name === "covered-table-cell") {
        ods.cellRepeat = repeated(element, "number-columns-repeated");
        ods.inCell = true;
        ods.paragraphs = 0;
        ods.text = { text: "", bytes: 0 };
      } else if (name === "annotation") {
        ++ods.inNote;
      } else if (ods.inCell && ods.inNote === 0) {
        if (name === "p") {
          if (ods.paragraphs++ > 0) append(ods.text, "\n");
          ++ods.inParagraph;
        } else if (name === "s") {
          append(ods.text, " ".repeat(Math.min(repeated(element, "c"), bounds.longestCell + 1)));
        } else if (name === "tab") {
          append(ods.text, "\t");
        } else if (name === "line-break") {
          append(ods.text, "\n");
        }
      }
      return false;
    };
    const end = (name) => {
      if (!inWanted()) return false;
      if (name === "annotation") {
        --ods.inNote;
      } else if (name === "p" && ods.inCell && ods.inNote === 0) {
        // As its start counted it: a note's paragraphs are not the cell's.
        --ods.inParagraph;
      } else if (name === "table-cell" || name === "covered-table-cell") {
        ods.inCell = false;
        if (ods.text.text !== "") {
          if (ods.cellRepeat > bounds.mostColumns - ods.column) throw new Refusal("column", part);
          ods.rowCells ??= [];
          for (let i = 0; i < ods.cellRepeat; ++i) {
            ods.rowCells.length = ods.column + i;
            ods.rowCells.push(ods.text.text);
          }
        }
        ods.column = Math.min(ods.column + Math.min(ods.cellRepeat, bounds.mostColumns), bounds.mostColumns);
      } else if (name === "table-row") {
        if (!ods.rowCells) {
          // Empty rows repeated to the sheet's end are how Calc fills it:
          // only counted, and held past the last row a sheet can have.
          ods.row = Math.min(ods.row + Math.min(ods.rowRepeat, bounds.mostRows + 1), bounds.mostRows + 1);
          return false;
        }
        for (let i = 0; i < ods.rowRepeat && !out.full; ++i) {
          ++ods.row;
          for (let c = 0; c < ods.rowCells.length && !out.full; ++c) out.put(ods.row, c, ods.rowCells[c] ?? "");
        }
        return out.full;
      } else if (name === "table") {
        return true;
      }
      return false;
    };
    const text = (text) => {
      if (inWanted() && ods.inCell && ods.inParagraph > 0 && ods.inNote === 0) append(ods.text, text);
      return false;
    };
    return { ods, start, end, text };
  }

  function readOds(archive, sheet) {
    const part = "content.xml";
    const document = parsePart(archive, part);
    if (sheet < 0) {
      const names = odsReading(-1, archive.bounds, part, null);
      walk(document, { start: names.start });
      return names.ods.sheets.map((name) => record(["S" + name]));
    }
    const out = cellsOut(archive.bounds, part);
    const reading = odsReading(sheet, archive.bounds, part, out);
    try {
      walk(document, reading);
    } catch (error) {
      if (!(error instanceof Refusal)) throw error;
      out.out.push(record(error.record));
    }
    return out.out;
  }

  function isOds(archive) {
    if (!has(archive, "mimetype")) return false;
    return new TextDecoder().decode(readPart(archive, "mimetype"))
      .startsWith("application/vnd.oasis.opendocument.spreadsheet");
  }

  function read(bytes, sheet, boundsText) {
    const [largestPart, largestInflated, mostEntries, mostStrings, longestCell, mostRows, mostColumns, mostCells] =
      boundsText.split(",").map(Number);
    const bounds = { largestPart, largestInflated, mostEntries, mostStrings, longestCell, mostRows, mostColumns,
                     mostCells };
    let archive = null;
    try {
      archive = openArchive(bytes, bounds);
      if (has(archive, "xl/workbook.xml")) return readXlsx(archive, sheet).join("");
      if (isOds(archive)) return readOds(archive, sheet).join("");
      if (has(archive, "EncryptedPackage")) throw new Refusal("encrypted");
      if ([...archive.entries.keys()].some((name) => name.startsWith("Index/"))) throw new Refusal("numbers");
      throw new Refusal("not-workbook");
    } catch (error) {
      // Whatever else fails (the browser's memory, say) is the part's fault.
      const refusal = error instanceof Refusal ? error
        : new Refusal("part-damaged", archive?.reading || "content", error?.message ?? String(error));
      return record(refusal.record);
    }
  }

  // What a file picker offers beside text: workbooks, and the old .xls, so
  // that the core can say what to do with one.
  const accept = ".xlsx,.ods,.xls,application/vnd.openxmlformats-officedocument.spreadsheetml.sheet," +
    "application/vnd.oasis.opendocument.spreadsheet,application/vnd.ms-excel";

  globalThis.questWorkbook = { accept, read };
})();

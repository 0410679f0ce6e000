// The teacher's page reads a workbook with what a browser has: the page's
// ZIP reader (zip.js, over fflate) for the archive and the browser's XML
// parser (workbook.js), which hand the core each cell as the file holds it.
// The sheet's choice, the bounds on rows and cells, a number shown by its
// format and every message are the core's, as in quest-cli
// (group/Workbook.cpp), so that the page and quest-cli take the same rows
// from the same file and refuse the same files with the same words.
#include <emscripten/emscripten.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "common/ShownText.h"
#include "common/Wording.h"
#include "group/Workbook.h"
#include "group/WorkbookRows.h"
#include "web/WorkbookInPage.h"

namespace {

// The page's reader, given the file's bytes, the sheet (from 0; -1 for the
// sheets' names) and the bounds; its answer is records, each ended by \x02,
// their fields parted by \x01 (no XML text can hold either byte):
//   S name             a sheet, in the workbook's order
//   P part             the part the cells come from
//   D value            the workbook's date1904, as written ("1" or "true":
//                      its dates' serial days counted from 1904)
//   t row col text     a cell's text
//   n row col code v   a number, shown by the format's code; \x04 and a
//                      number for a built-in format
//   ! what part a b    a refusal, worded by Refuse below
// Null when the page has no reader (the core under node).
EM_JS(char*, quest_page_workbook, (const unsigned char* bytes, int size, int sheet, const char* bounds), {
  const reader = globalThis.questWorkbook;
  if (!reader) return 0;
  const answer = new TextEncoder().encode(reader.read(HEAPU8.slice(bytes, bytes + size), sheet, UTF8ToString(bounds)));
  const at = _malloc(answer.length + 1);
  HEAPU8.set(answer, at);
  HEAPU8[at + answer.length] = 0;
  return at;
});

using TRecord = std::vector<std::string>;

std::vector<TRecord> Ask(std::string_view bytes, int sheet, const std::string& name) {
  const std::string bounds = std::to_string(kWorkbookLargestPart) + "," + std::to_string(kWorkbookLargestInflated) +
                             "," + std::to_string(kWorkbookMostEntries) + "," + std::to_string(kWorkbookMostStrings) +
                             "," + std::to_string(kWorkbookLongestCell) + "," + std::to_string(kWorkbookMostRows) +
                             "," + std::to_string(kWorkbookMostColumns) + "," + std::to_string(kWorkbookMostCells);
  const std::unique_ptr<char, void (*)(void*)> answer(
      quest_page_workbook(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), sheet,
                          bounds.c_str()),
      std::free);
  if (!answer) {
    RefuseSpreadsheet(name, _("a workbook (.xlsx, .ods), which quest-cli reads but this build does not; open it in "
                              "Calc or Excel and save it as CSV (UTF-8)"));
  }
  std::vector<TRecord> records;
  const std::string_view text(answer.get());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\x02', at), text.size());
    TRecord& record = records.emplace_back();
    for (std::size_t field = at;;) {
      const std::size_t stop = std::min(text.find('\x01', field), end);
      record.emplace_back(text.substr(field, stop - field));
      if (stop == end) break;
      field = stop + 1;
    }
    at = end + 1;
  }
  return records;
}

std::string Field(const TRecord& record, std::size_t i) { return i < record.size() ? record[i] : std::string(); }

std::size_t Number(const std::string& text) {
  std::size_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// A refusal the page's reader found, worded as quest-cli words it.
[[noreturn]] void Refuse(const TRecord& record, const std::string& name) {
  const std::string what = Field(record, 0).substr(1);
  const std::string part = Field(record, 1);
  const std::string a = Field(record, 2);
  const std::string b = Field(record, 3);
  const auto inPart = [&](const std::string& cause) { RefuseSpreadsheet(name, part + ": " + cause); };
  if (what == "damaged")
    RefuseSpreadsheet(name, Format(_("a damaged ZIP archive (%s); %s"), a.c_str(), WorkbookWayForward()));
  if (what == "entries") {
    RefuseSpreadsheet(name, Format(_("a ZIP archive of more than %lld entries, not a roster"),
                                   static_cast<long long>(kWorkbookMostEntries)));
  }
  if (what == "no-part") {
    RefuseSpreadsheet(name, Format(_("the workbook has no part %s; %s"), part.c_str(), WorkbookWayForward()));
  }
  if (what == "inflates") {
    RefuseSpreadsheet(name, Format(_("%s inflates to %ju MiB, more than a roster can be (at most %ju MiB)"),
                                   part.c_str(), static_cast<std::uintmax_t>(Number(a) >> 20),
                                   static_cast<std::uintmax_t>(kWorkbookLargestPart >> 20)));
  }
  if (what == "part-damaged") {
    RefuseSpreadsheet(name, Format(_("%s in the archive is damaged (%s)"), part.c_str(), a.c_str()));
  }
  if (what == "cannot-open") {
    RefuseSpreadsheet(name, Format(_("cannot open %s in the archive (%s)"), part.c_str(), a.c_str()));
  }
  if (what == "encrypted") RefuseSpreadsheet(name, EncryptedWorkbook());
  if (what == "numbers") {
    RefuseSpreadsheet(name,
                      _("a Numbers spreadsheet, which is not read; export it from Numbers as .xlsx or CSV (UTF-8)"));
  }
  if (what == "no-sheet-part") {
    RefuseSpreadsheet(name, Format(_("the sheet \"%s\" is not in the workbook (a chart or a damaged file); %s"),
                                   ShownName(a).c_str(), WorkbookWayForward()));
  }
  if (what == "broken") {
    RefuseSpreadsheet(name, Format(_("%s: line %lu: broken XML (%s); %s"), part.c_str(),
                                   static_cast<unsigned long>(Number(a)), b.c_str(), WorkbookWayForward()));
  }
  if (what == "dtd") inPart(_("its XML declares a document type (DTD), which no workbook needs"));
  if (what == "long-cell") inPart(Format(_("a cell of more than %zu bytes, not a roster's"), kWorkbookLongestCell));
  if (what == "strings") inPart(Format(_("more than %zu shared strings, not a roster's"), kWorkbookMostStrings));
  if (what == "styles") inPart(Format(_("more than %zu cell styles"), kWorkbookMostStrings));
  if (what == "bad-place") inPart(Format(_("a cell at \"%s\", not a cell's place"), ShownName(a).c_str()));
  if (what == "no-string") {
    inPart(Format(_("a cell names shared string %s, which is not there"), ShownName(a).c_str()));
  }
  if (what == "column") inPart(Format(_("a cell past column %zu"), kWorkbookMostColumns));
  RefuseSpreadsheet(name, Format(_("a ZIP archive, not a workbook (.xlsx or .ods); %s"), WorkbookWayForward()));
}

// A format's code as the page's reader gives it: the workbook's own, or a
// built-in one by its number after \x04.
std::string FormatCode(const std::string& code) {
  if (!code.starts_with('\x04')) return code;
  const std::string_view builtIn = BuiltInNumberFormat(Number(code.substr(1)));
  return builtIn.empty() ? "General" : std::string(builtIn);
}

}  // namespace

// The page reads a roster twice for one batch (its students counted first,
// then issued): the last workbook's rows are kept for the second time, the
// file and sheet the same. A sheet or a file far larger than a group's is
// not kept.
namespace {
struct TLastWorkbook {
  std::string Bytes;
  std::string Sheet;
  std::vector<TWorkbookRow> Rows;
};
constexpr std::size_t kMostRowsKept = 10000;
constexpr std::size_t kLargestKept = 4 << 20;
}  // namespace

std::vector<TWorkbookRow> ReadWorkbookRows(std::string_view bytes, const std::string& name, const std::string& sheet) {
  static TLastWorkbook last;
  if (!last.Bytes.empty() && last.Bytes == bytes && last.Sheet == sheet) return last.Rows;
  last = {};
  const std::vector<std::string> names = WorkbookSheetNames(bytes, name);
  const std::size_t chosen = ChooseWorkbookSheet(names, sheet, name);
  TWorkbookRowsBuilder rows;
  std::string part;
  std::string failure;
  bool date1904 = false;
  for (const TRecord& record : Ask(bytes, static_cast<int>(chosen), name)) {
    const std::string kind = Field(record, 0);
    if (kind.starts_with('!')) Refuse(record, name);
    if (kind.starts_with('P')) part = kind.substr(1);
    // As quest-cli's reader takes it: Excel writes "1", Calc "true".
    if (kind.starts_with('D')) date1904 = kind == "D1" || kind == "Dtrue";
    if (kind != "t" && kind != "n") continue;
    std::string text =
        kind == "t" ? Field(record, 3) : ShownNumber(Field(record, 4), FormatCode(Field(record, 3)), date1904);
    rows.Put(Number(Field(record, 1)), Number(Field(record, 2)), std::move(text), failure);
    if (!failure.empty()) RefuseSpreadsheet(name, part + ": " + failure);
  }
  if (rows.Rows.size() <= kMostRowsKept && bytes.size() <= kLargestKept) last = {std::string(bytes), sheet, rows.Rows};
  return std::move(rows.Rows);
}

std::vector<std::string> WorkbookSheetNames(std::string_view bytes, const std::string& name) {
  if (SpreadsheetKind(bytes) == TSpreadsheetKind::Ole2) RefuseOle2(bytes, name);
  if (SpreadsheetKind(bytes) != TSpreadsheetKind::Zip) return {};
  std::vector<std::string> names;
  for (const TRecord& record : Ask(bytes, -1, name)) {
    if (Field(record, 0).starts_with('!')) Refuse(record, name);
    if (Field(record, 0).starts_with('S')) names.push_back(Field(record, 0).substr(1));
  }
  return names;
}

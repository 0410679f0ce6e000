#include "group/Roster.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "common/GroupError.h"
#include "common/Csv.h"
#include "common/ShownText.h"
#include "group/WholeFile.h"
#include "group/Workbook.h"
#include "common/Utf8.h"
#include "common/Windows1251.h"
#include "common/Wording.h"

namespace {

// A roster of a whole university is well under a megabyte; this is far more
// than any roster and little enough memory.
constexpr std::size_t kLargestRoster = 64 << 20;

// True when the bytes are meant as UTF-8: they are all UTF-8, or their
// characters of two bytes or more outnumber the bytes that are not UTF-8.
// Windows-1251 text forms such a character only by chance (a capital
// before "ё" does), while nearly every one of its letters breaks UTF-8; a
// UTF-8 text with a few broken bytes is refused at the first of them instead
// of being read as Windows-1251 whole.
bool MeantAsUtf8(std::string_view text) {
  std::size_t multiByte = 0;
  std::size_t broken = 0;
  while (!text.empty()) {
    const TUtf8Character character = DecodeUtf8(text);
    if (!character.Valid)
      ++broken;
    else if (character.Length > 1)
      ++multiByte;
    text.remove_prefix(character.Length);
  }
  return broken == 0 || multiByte > broken;
}

std::string Hex(unsigned char byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

// A class list's row is far shorter; a longer line is not a roster.
constexpr std::size_t kLongestLine = 64 * 1024;

// A separator as a person names it in a message.
std::string SeparatorName(char separator) {
  if (separator == '\t') return _("a tab");
  std::string name = "'";
  name += separator;
  name += '\'';
  return name;
}

// Lower case for comparing header names: ASCII and Cyrillic letters, by way
// of Windows-1251, which holds every letter a header here is spelt with.
std::string Folded(std::string_view utf8) {
  std::string text = Utf8ToWindows1251(utf8);
  for (char& c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDF)) c = static_cast<char>(byte + 0x20);
    if (byte == 0xA8) c = static_cast<char>(0xB8);  // Ё
  }
  return text;
}

// What a spreadsheet's first row calls the surname's column.
bool IsSurnameHeader(std::string_view utf8) {
  const std::string folded = Folded(utf8);
  for (const char* name : {"Фамилия", "ФИО", "Surname", "Last name", "Family name", "Lastname"}) {
    if (folded == Folded(name)) return true;
  }
  return false;
}

// A header cell as compared with the names below: folded, and dots, commas
// and runs of blanks as one space, so that "Фамилия И.О.", "Фамилия  и. о."
// and "Фамилия, И. О." are one name.
std::string HeaderWords(std::string_view utf8) {
  std::string words;
  bool gap = false;
  for (const char c : Folded(TrimUnicodeBlanks(utf8))) {
    // 0xA0 is the no-break space once in Windows-1251.
    if (c == ' ' || c == '\t' || c == '.' || c == ',' || c == '\xA0') {
      gap = !words.empty();
      continue;
    }
    if (gap) words += ' ';
    gap = false;
    words += c;
  }
  return words;
}

// The names a first row gives the surname's column, by how surely each
// means the surname alone: a list of full names or of "names" is taken only
// when nothing says surname. A plain list's first line is its header when
// it is one of these, so each is a name no student has.
const std::vector<std::vector<const char*>> kSurnameHeaders = {
    {"Фамилия", "Surname", "Last name", "Family name", "Lastname", "Фамилия студента"},
    {"ФИО",
     "Ф.И.О.",
     "Full name",
     "ФИО студента",
     "ФИО обучающегося",
     "Фамилия, имя",
     "Фамилия и имя",
     "Фамилия И.О.",
     "Фамилия и инициалы",
     "Фамилия, инициалы",
     "Фамилия Имя Отчество",
     "Фамилия, имя, отчество",
     "Фамилия Имя Отчество студента",
     "Имя Фамилия",
     "Surname Name",
     "Surname, first name",
     "Last name, first name",
     "Last name First name",
     "First name Last name",
     "Name Surname",
     "Surname and name",
     "Surname initials"},
    {"Name", "Student", "Студент", "Обучающийся", "Имя студента", "Student name"},
};

// The rank of a header cell among kSurnameHeaders, or none.
std::optional<std::size_t> SurnameHeaderRank(std::string_view utf8) {
  const std::string words = HeaderWords(utf8);
  for (std::size_t rank = 0; rank < kSurnameHeaders.size(); ++rank) {
    for (const char* name : kSurnameHeaders[rank]) {
      if (words == HeaderWords(name)) return rank;
    }
  }
  return std::nullopt;
}

// The columns beside the surname that tell namesakes apart: names, a full
// name, an e-mail, a number the university gives each student.
const char* const kNamesakeColumns[] = {
    "Имя",
    "First name",
    "Firstname",
    "Given name",
    "Name",
    "Отчество",
    "Middle name",
    "Patronymic",
    "ФИО",
    "Ф.И.О.",
    "Full name",
    "ФИО студента",
    "Фамилия Имя Отчество",
    "Фамилия, имя",
    "Фамилия И.О.",
    "E-mail",
    "Email",
    "Mail",
    "Почта",
    "Эл. почта",
    "Электронная почта",
    "Адрес электронной почты",
    "ID",
    "Student ID",
    "Номер зачётки",
    "Номер зачетки",
    "№ зачётки",
    "№ зачетки",
    "Зачётка",
    "Зачетка",
    "Номер зачётной книжки",
    "Номер зачетной книжки",
    "Зачётная книжка",
    "Зачетная книжка",
    "Номер студенческого билета",
    "Студенческий билет",
    "Record book",
    "Record-book number",
    "Record book number",
    "Login",
    "Логин",
};

}  // namespace

bool TellsNamesakesApart(std::string_view header) {
  const std::string words = HeaderWords(header);
  return std::any_of(std::begin(kNamesakeColumns), std::end(kNamesakeColumns),
                     [&](const char* name) { return words == HeaderWords(name); });
}

const char* EncodingName(TRosterEncoding encoding) {
  switch (encoding) {
    case TRosterEncoding::Utf8: return "UTF-8";
    case TRosterEncoding::Utf8WithBom: return _("UTF-8 with BOM");
    case TRosterEncoding::Windows1251: return "Windows-1251";
  }
  return "";
}

std::string ColumnFromZero(const std::string& typed) {
  return Format(_("--column %s: columns count from 1, the first column is --column 1"), ShownName(typed).c_str());
}

namespace {

// A roster's text as the steps of ParseRoster read it: its bytes after a
// byte-order mark, split into lines, its name for messages, and whether it
// is UTF-8 or Windows-1251.
struct TRosterText {
  std::string_view Bytes;
  const std::string& Name;
  bool Utf8 = true;
  std::vector<std::string_view> Lines{};

  std::string ToUtf8(std::string_view text) const { return Utf8 ? std::string(text) : Windows1251ToUtf8(text); }
  GroupError FailAt(std::size_t line, std::size_t at, const std::string& cause) const {
    return GroupError(Format(_("%s: line %zu, column %zu: %s"), ShownName(Name).c_str(), line, at, cause.c_str()));
  }
  TCsvFailure Failure() const {
    return [this](std::size_t line, std::size_t at, const std::string& cause) { return FailAt(line, at, cause); };
  }
};

// The rows a roster's names are taken from, and for an export the surname's
// column (from 0) and the header row, if any.
struct TRosterRows {
  std::vector<TCsvRow> Rows;
  std::size_t SurnameColumn = 0;
  std::string ShownColumn;          // as typed, for messages
  const TCsvRow* Header = nullptr;  // in Rows
};

// True when text that is not UTF-8 is Mac OS Cyrillic, as Excel for Mac
// saves a CSV: its capitals are 0x80 to 0x9F, which in Windows-1251 are
// quotes, dashes and letters of other languages, so a capital there followed
// by a small Russian letter (0xE0 to 0xFE in both) is a Mac word's start.
bool LooksLikeMacCyrillic(std::string_view text) {
  std::size_t starts = 0;
  std::size_t others = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80 || byte > 0x9F) continue;
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (next >= 0xE0 && next <= 0xFE)
      ++starts;
    else
      ++others;
  }
  return starts >= 2 && starts > others;
}

// True when the bytes are a web page: a learning platform's "Excel export"
// is often an HTML table under the name .xls.
bool LooksLikeHtml(std::string_view bytes) {
  std::string head(bytes.substr(0, 4096));
  for (char& c : head) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
  const std::size_t first = head.find_first_not_of(" \t\r\n");
  if (first == std::string::npos || head[first] != '<') return false;
  return head.find("<html") != std::string::npos || head.find("<table") != std::string::npos ||
         head.find("<!doctype html") != std::string::npos;
}

// The encoding, from a byte-order mark or the bytes themselves; UTF-16,
// Mac OS Cyrillic and web pages are refused. Takes the byte-order mark off
// bytes.
void TakeEncoding(std::string_view& bytes, const std::string& name, TRoster& roster) {
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    throw GroupError(Format(_("%s: UTF-16 text; save the roster as UTF-8 or Windows-1251"), ShownName(name).c_str()));
  }
  if (bytes.starts_with(kUtf8Bom)) {
    roster.Encoding = TRosterEncoding::Utf8WithBom;
    bytes.remove_prefix(kUtf8Bom.size());
  } else if (!MeantAsUtf8(bytes)) {
    roster.Encoding = TRosterEncoding::Windows1251;
  }
  if (LooksLikeHtml(bytes)) {
    throw GroupUsageError(Format(_("%s: a web page (an HTML table, as some sites save an \"Excel\" file), not a "
                                   "spreadsheet's file; %s"),
                                 ShownName(name).c_str(), WorkbookWayForward()));
  }
  if (roster.Encoding == TRosterEncoding::Windows1251 && LooksLikeMacCyrillic(bytes)) {
    throw GroupUsageError(Format(_("%s: text in the Mac OS Cyrillic encoding (a CSV of Excel for Mac), neither UTF-8 "
                                   "nor Windows-1251; %s"),
                                 ShownName(name).c_str(), WorkbookWayForward()));
  }
}

// Refuses a line too long for a roster, control bytes and bytes that are not
// text in the roster's encoding, where an editor finds them.
void CheckRosterLines(const TRosterText& text) {
  for (std::size_t index = 0; index < text.Lines.size(); ++index) {
    const std::size_t lineNumber = index + 1;
    const std::string_view line = text.Lines[index];
    if (line.size() > kLongestLine) {
      throw GroupError(Format(_("%s: line %zu is %zu bytes long, not a line of a roster (at most %zu)"),
                              ShownName(text.Name).c_str(), lineNumber, line.size(), kLongestLine));
    }
    // Columns count characters, as an editor's status bar does; in
    // Windows-1251 a character is one byte.
    std::size_t column = 1;
    for (std::size_t i = 0; i < line.size(); ++column) {
      const auto byte = static_cast<unsigned char>(line[i]);
      if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
        throw text.FailAt(lineNumber, column, Format(_("control byte %s in a surname"), Hex(byte).c_str()));
      }
      if (text.Utf8) {
        const TUtf8Character character = DecodeUtf8(line.substr(i));
        if (!character.Valid)
          throw text.FailAt(lineNumber, column, Format(_("byte %s is not UTF-8"), Hex(byte).c_str()));
        i += character.Length;
      } else {
        if (byte == 0x98) {
          throw text.FailAt(lineNumber, column, _("byte 0x98 is neither UTF-8 nor Windows-1251 text"));
        }
        ++i;
      }
    }
  }
}

// Each line of a plain list as a row of one field.
std::vector<TCsvRow> PlainRows(const TRosterText& text) {
  std::vector<TCsvRow> rows;
  for (std::size_t index = 0; index < text.Lines.size(); ++index) {
    rows.push_back({index + 1, index + 1, {{std::string(text.Lines[index]), 1}}});
  }
  return rows;
}

// No column given: an export whose first row names the surname's column
// is read by it, as with --column; a plain list (no separator in its first
// row) whose first line is such a name has it as its header. Returns the
// column to read by (empty for a plain list) and sets plainHeader.
std::string ChooseColumn(const TRosterText& text, const std::string& requested, TRoster& roster, bool& plainHeader) {
  std::string column = requested;
  plainHeader = false;
  if (!column.empty()) return column;
  const char separator = DetectCsvSeparator(text.Bytes);
  std::vector<TCsvRow> first;
  if (separator != 0) {
    try {
      first = ReadCsvRows(text.Bytes, separator, text.Utf8, text.Failure());
    } catch (const GroupError&) {
      // Not an export after all; the plain list's checks below say why.
    }
  } else {
    first = PlainRows(text);
  }
  std::erase_if(first, IsBlankCsvRow);
  if (first.empty()) return column;
  std::optional<std::size_t> best;
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < first.front().Fields.size(); ++i) {
    const std::optional<std::size_t> rank = SurnameHeaderRank(text.ToUtf8(TrimBlanks(first.front().Fields[i].Text)));
    if (!rank || (best && *rank > *best)) continue;
    if (!best || *rank < *best) found.clear();
    best = rank;
    found.push_back(i);
  }
  if (found.size() > 1) {
    // Below title rows or blank lines, the header is named by its row.
    throw GroupError(
        first.front().Record == 1
            ? Format(_("%s: the first row (line %zu) names the surname in columns %zu and %zu; give "
                       "the one to take with --column N"),
                     ShownName(text.Name).c_str(), first.front().Line, found[0] + 1, found[1] + 1)
            : Format(_("%s: the header, row %zu, names the surname in columns %zu and %zu; give the one to "
                       "take with --column N"),
                     ShownName(text.Name).c_str(), first.front().Record, found[0] + 1, found[1] + 1));
  }
  if (found.size() == 1) {
    roster.FoundColumn = found.front() + 1;
    roster.FoundRow = first.front().Record;
    const std::string cell = text.ToUtf8(TrimBlanks(first.front().Fields[found.front()].Text));
    roster.FoundHeader = std::string(TrimUnicodeBlanks(cell));
    if (separator != 0)
      column = std::to_string(roster.FoundColumn);
    else
      plainHeader = true;
  }
  return column;
}

// The surname's column given by number: the first row is a header when a
// column was found by its name or the given one is called a surname there.
void TakeNumberedColumn(const TRosterText& text, const std::string& column, const TRoster& roster, TRosterRows& rows) {
  // A number past any row's width stays past it, however many digits.
  rows.SurnameColumn = SIZE_MAX;
  std::from_chars(column.data(), column.data() + column.size(), rows.SurnameColumn);
  if (column.find_first_not_of('0') == std::string::npos) throw GroupUsageError(ColumnFromZero(column));
  --rows.SurnameColumn;
  rows.ShownColumn = column;
  const std::vector<TCsvField>& first = rows.Rows.front().Fields;
  if (roster.FoundColumn != 0 ||
      (rows.SurnameColumn < first.size() && IsSurnameHeader(text.ToUtf8(TrimBlanks(first[rows.SurnameColumn].Text))))) {
    rows.Header = &rows.Rows.front();
  }
}

// The surname's column given by the name the first row gives it.
void TakeNamedColumn(const TRosterText& text, const std::string& column, TRosterRows& rows) {
  rows.Header = &rows.Rows.front();
  std::vector<std::size_t> found;
  std::string names;
  for (std::size_t i = 0; i < rows.Header->Fields.size(); ++i) {
    const std::string cell = text.ToUtf8(TrimBlanks(rows.Header->Fields[i].Text));
    if (Folded(cell) == Folded(column)) found.push_back(i);
    names += (names.empty() ? "\"" : ", \"") + cell + "\"";
  }
  const bool first = rows.Header->Record == 1;
  if (found.empty()) {
    throw GroupError(first ? Format(_("%s: the first row (line %zu) names no column \"%s\"; it names %s"),
                                    ShownName(text.Name).c_str(), rows.Header->Line, column.c_str(), names.c_str())
                           : Format(_("%s: the header, row %zu, names no column \"%s\"; it names %s"),
                                    ShownName(text.Name).c_str(), rows.Header->Record, column.c_str(), names.c_str()));
  }
  if (found.size() > 1) {
    throw GroupError(first ? Format(_("%s: the first row (line %zu) names two columns \"%s\": give its number instead"),
                                    ShownName(text.Name).c_str(), rows.Header->Line, column.c_str())
                           : Format(_("%s: the header, row %zu, names two columns \"%s\": give its number instead"),
                                    ShownName(text.Name).c_str(), rows.Header->Record, column.c_str()));
  }
  rows.SurnameColumn = found.front();
  rows.ShownColumn = std::to_string(rows.SurnameColumn + 1);
}

// An export's rows, its surname's column and its header, and the names of
// its further columns.
void ReadExportRows(const TRosterText& text, const std::string& column, TRoster& roster, TRosterRows& rows) {
  roster.Separator = DetectCsvSeparator(text.Bytes);
  rows.Rows = ReadCsvRows(text.Bytes, roster.Separator, text.Utf8, text.Failure());
  std::erase_if(rows.Rows, IsBlankCsvRow);
  if (rows.Rows.empty()) {
    throw GroupError(
        Format(_("%s: no surnames (the roster is empty or holds only blank lines)"), ShownName(text.Name).c_str()));
  }
  if (column.find_first_not_of("0123456789") == std::string::npos) {
    TakeNumberedColumn(text, column, roster, rows);
  } else {
    TakeNamedColumn(text, column, rows);
  }
  const TCsvRow* header = rows.Header;
  roster.HasHeader = header != nullptr;
  std::size_t width = header ? header->Fields.size() : 0;
  for (const TCsvRow& row : rows.Rows) width = std::max(width, row.Fields.size());
  for (std::size_t i = 0; i < width; ++i) {
    if (i == rows.SurnameColumn) continue;
    const std::string cell = header && i < header->Fields.size() ? text.ToUtf8(TrimBlanks(header->Fields[i].Text)) : "";
    roster.Extras.push_back(cell.empty() ? Format(_("column %zu"), i + 1) : cell);
  }
}

// One row's student, when it names one: refused when the surname is not
// one a sheet can hold. A plain list's blank surname is passed over.
void AddEntry(const TRosterText& text, const TCsvRow& row, const TRosterRows& rows, const std::string& column,
              TRoster& roster) {
  const TCsvRow* header = rows.Header;
  const std::size_t surnameColumn = rows.SurnameColumn;
  const std::size_t line = row.Line;
  if (header && row.Fields.size() > header->Fields.size()) {
    throw text.FailAt(line, row.Fields[header->Fields.size()].Column,
                      Format(_("%zu fields, but the first row (line %zu) names %zu columns"), row.Fields.size(),
                             header->Line, header->Fields.size()));
  }
  if (surnameColumn >= row.Fields.size()) {
    throw text.FailAt(
        line, 1,
        Format(WordingPlural("no surname: the row has %zu field, the surname is in column %s",
                             "no surname: the row has %zu fields, the surname is in column %s", row.Fields.size()),
               row.Fields.size(), rows.ShownColumn.c_str()));
  }
  const TCsvField& field = row.Fields[surnameColumn];
  // In UTF-8, where a no-break space (0xA0 in Windows-1251) and the other
  // Unicode blanks are known: a name pasted from a web page keeps them,
  // and its sheet and register row would differ from the same name typed.
  const std::string cell = text.ToUtf8(TrimBlanks(field.Text));
  const std::string_view surname = TrimUnicodeBlanks(cell);
  if (surname.empty()) {
    if (column.empty()) return;
    throw text.FailAt(line, field.Column, Format(_("no surname in column %s"), rows.ShownColumn.c_str()));
  }
  if (surname.find('\n') != std::string_view::npos) {
    throw text.FailAt(line, field.Column, _("a line end inside the surname"));
  }
  const std::size_t separator = surname.find_first_of(kCsvSeparators);
  if (separator != std::string_view::npos) {
    const std::string shown(surname);
    const std::string which = SeparatorName(surname[separator]);
    throw text.FailAt(line, field.Column,
                      column.empty()
                          ? Format(_("\"%s\" holds %s where a surname is expected; for a spreadsheet's export give "
                                     "the surname's column: --column N or --column NAME"),
                                   shown.c_str(), which.c_str())
                          : Format(_("\"%s\" holds %s where a surname is expected: is it the right column?"),
                                   shown.c_str(), which.c_str()));
  }
  TRosterEntry entry;
  // The row a spreadsheet shows, for the file name and the register; the
  // messages above name the text line, where an editor finds the column.
  entry.LineNumber = row.Record;
  entry.Place = roster.Entries.size() + 1;
  entry.SurnameUtf8 = surname;
  entry.Surname = Utf8ToWindows1251(surname);
  if (Windows1251ToUtf8(entry.Surname) != entry.SurnameUtf8) {
    throw text.FailAt(
        line, field.Column,
        Format(_("\"%s\" has a character that Windows-1251 lacks"), ShownName(entry.SurnameUtf8).c_str()));
  }
  for (std::size_t i = 0; i < roster.Extras.size() + 1 && !column.empty(); ++i) {
    if (i == surnameColumn) continue;
    entry.ExtrasUtf8.push_back(i < row.Fields.size() ? text.ToUtf8(TrimBlanks(row.Fields[i].Text)) : std::string());
  }
  roster.Entries.push_back(std::move(entry));
}

}  // namespace

namespace {

// How far down a sheet its header may be: a dean's office's list starts
// with a title, the group's name, the year and the like.
constexpr std::size_t kMostTitleRows = 20;

// The rows above a workbook's header left out: the header is the first row
// that names the surname's column, as the given name or as one of the
// usual names; without one, every row is kept.
void DropTitleRows(std::vector<TWorkbookRow>& rows, const std::string& column) {
  const bool named = !column.empty() && column.find_first_not_of("0123456789") != std::string::npos;
  for (std::size_t r = 0; r < rows.size() && r < kMostTitleRows; ++r) {
    const bool header = std::any_of(rows[r].Cells.begin(), rows[r].Cells.end(), [&](const std::string& cell) {
      return named ? Folded(TrimBlanks(cell)) == Folded(column) : SurnameHeaderRank(TrimBlanks(cell)).has_value();
    });
    if (header) {
      rows.erase(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(r));
      return;
    }
  }
}

}  // namespace

TRoster ParseRoster(std::string_view bytes, const std::string& name, const std::string& requested,
                    const std::string& sheet) {
  if (SpreadsheetKind(bytes) != TSpreadsheetKind::NotOne) {
    std::vector<TWorkbookRow> rows = ReadWorkbookRows(bytes, name, sheet);
    DropTitleRows(rows, requested);
    return ParseRoster(WorkbookAsCsv(rows, '\t'), name, requested);
  }
  if (!sheet.empty()) {
    throw GroupUsageError(Format(_("%s: --sheet %s: the roster is a text file, not a workbook with sheets"),
                                 ShownName(name).c_str(), ShownName(sheet).c_str()));
  }
  TRoster roster;
  TakeEncoding(bytes, name, roster);
  TRosterText text{bytes, name, roster.Encoding != TRosterEncoding::Windows1251};
  text.Lines = SplitLines(bytes);
  CheckRosterLines(text);

  bool plainHeader = false;
  const std::string column = ChooseColumn(text, requested, roster, plainHeader);
  TRosterRows rows;
  if (column.empty()) {
    rows.Rows = PlainRows(text);
    if (plainHeader) {
      rows.Header =
          &*std::find_if(rows.Rows.begin(), rows.Rows.end(), [](const TCsvRow& row) { return !IsBlankCsvRow(row); });
      roster.HasHeader = true;
    }
  } else {
    ReadExportRows(text, column, roster, rows);
  }
  for (const TCsvRow& row : rows.Rows) {
    if (&row != rows.Header) AddEntry(text, row, rows, column, roster);
  }
  if (roster.Entries.empty()) {
    throw GroupError(
        Format(_("%s: no surnames (the roster is empty or holds only blank lines)"), ShownName(name).c_str()));
  }
  return roster;
}

TRoster ReadRoster(const std::filesystem::path& path, const std::string& column, TFileSystem& files,
                   const std::string& sheet) {
  const TWholeFile file = ReadWholeFile(path, kLargestRoster, files);
  switch (file.Outcome) {
    case TReadOutcome::Read: break;
    case TReadOutcome::Folder: throw GroupError(Format(_("%s: is a folder, not a roster"), ShownPath(path).c_str()));
    case TReadOutcome::TooLarge:
      throw GroupError(Format(_("%s: not a roster (larger than %ju MiB)"), ShownPath(path).c_str(),
                              static_cast<std::uintmax_t>(kLargestRoster >> 20)));
    case TReadOutcome::Failed: throw GroupError(PathText(path) + ": " + file.Failure);
  }
  return ParseRoster(file.Bytes, PathText(path), column, sheet);
}

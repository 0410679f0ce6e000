#include "group/Roster.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "group/GroupError.h"
#include "group/Csv.h"
#include "group/Utf8.h"
#include "group/WholeFile.h"
#include "shell/files/Utf8.h"
#include "shell/files/Windows1251.h"
#include "group/Wording.h"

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
    if (!character.Valid) ++broken;
    else if (character.Length > 1) ++multiByte;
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
  return separator == '\t' ? std::string(_("a tab")) : "'" + std::string(1, separator) + "'";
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
    {"ФИО", "Ф.И.О.", "Full name", "ФИО студента", "ФИО обучающегося", "Фамилия, имя", "Фамилия и имя",
     "Фамилия И.О.", "Фамилия и инициалы", "Фамилия, инициалы", "Фамилия Имя Отчество",
     "Фамилия, имя, отчество", "Фамилия Имя Отчество студента", "Имя Фамилия", "Surname Name",
     "Surname, first name", "Last name, first name", "Last name First name", "First name Last name",
     "Name Surname", "Surname and name", "Surname initials"},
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
    "Имя", "First name", "Firstname", "Given name", "Name", "Отчество", "Middle name", "Patronymic",
    "ФИО", "Ф.И.О.", "Full name", "ФИО студента", "Фамилия Имя Отчество", "Фамилия, имя", "Фамилия И.О.",
    "E-mail", "Email", "Mail", "Почта", "Эл. почта", "Электронная почта", "Адрес электронной почты",
    "ID", "Student ID", "Номер зачётки", "Номер зачетки", "№ зачётки", "№ зачетки", "Зачётка",
    "Зачетка", "Номер зачётной книжки", "Номер зачетной книжки", "Зачётная книжка", "Зачетная книжка",
    "Номер студенческого билета", "Студенческий билет", "Record book", "Record-book number",
    "Record book number", "Login", "Логин",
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

TRoster ParseRoster(std::string_view bytes, const std::string& name, const std::string& requested) {
  const auto failAt = [&](std::size_t line, std::size_t at, const std::string& cause) {
    return GroupError(Format(_("%s: line %zu, column %zu: %s"), ShownName(name).c_str(), line, at, cause.c_str()));
  };
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    throw GroupError(Format(_("%s: UTF-16 text; save the roster as UTF-8 or Windows-1251"), ShownName(name).c_str()));
  }
  TRoster roster;
  if (bytes.starts_with(kUtf8Bom)) {
    roster.Encoding = TRosterEncoding::Utf8WithBom;
    bytes.remove_prefix(kUtf8Bom.size());
  } else if (!MeantAsUtf8(bytes)) {
    roster.Encoding = TRosterEncoding::Windows1251;
  }
  const bool utf8 = roster.Encoding != TRosterEncoding::Windows1251;
  const auto toUtf8 = [&](std::string_view text) { return utf8 ? std::string(text) : Windows1251ToUtf8(text); };

  const std::vector<std::string_view> lines = SplitLines(bytes);
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::size_t lineNumber = index + 1;
    const std::string_view line = lines[index];
    if (line.size() > kLongestLine) {
      throw GroupError(Format(_("%s: line %zu is %zu bytes long, not a line of a roster (at most %zu)"), ShownName(name).c_str(),
                            lineNumber, line.size(), kLongestLine));
    }
    // Columns count characters, as an editor's status bar does; in
    // Windows-1251 a character is one byte.
    std::size_t column = 1;
    for (std::size_t i = 0; i < line.size(); ++column) {
      const auto byte = static_cast<unsigned char>(line[i]);
      if ((byte < 0x20 && byte != '\t') || byte == 0x7F) {
        throw failAt(lineNumber, column, Format(_("control byte %s in a surname"), Hex(byte).c_str()));
      }
      if (utf8) {
        const TUtf8Character character = DecodeUtf8(line.substr(i));
        if (!character.Valid) throw failAt(lineNumber, column, Format(_("byte %s is not UTF-8"), Hex(byte).c_str()));
        i += character.Length;
      } else {
        if (byte == 0x98) {
          throw failAt(lineNumber, column, _("byte 0x98 is neither UTF-8 nor Windows-1251 text"));
        }
        ++i;
      }
    }
  }

  // No column given: an export whose first row names the surname's column
  // is read by it, as with --column; a plain list (no separator in its first
  // row) whose first line is such a name has it as its header.
  std::string column = requested;
  bool plainHeader = false;
  if (column.empty()) {
    const char separator = DetectCsvSeparator(bytes);
    std::vector<TCsvRow> first;
    if (separator != 0) {
      try {
        first = ReadCsvRows(bytes, separator, utf8, failAt);
      } catch (const GroupError&) {
        // Not an export after all; the plain list's checks below say why.
      }
    } else {
      for (std::size_t index = 0; index < lines.size(); ++index) {
        first.push_back({index + 1, index + 1, {{std::string(lines[index]), 1}}});
      }
    }
    std::erase_if(first, IsBlankCsvRow);
    if (!first.empty()) {
      std::optional<std::size_t> best;
      std::vector<std::size_t> found;
      for (std::size_t i = 0; i < first.front().Fields.size(); ++i) {
        const std::optional<std::size_t> rank = SurnameHeaderRank(toUtf8(TrimBlanks(first.front().Fields[i].Text)));
        if (!rank || (best && *rank > *best)) continue;
        if (!best || *rank < *best) found.clear();
        best = rank;
        found.push_back(i);
      }
      if (found.size() > 1) {
        throw GroupError(Format(_("%s: the first row (line %zu) names the surname in columns %zu and %zu; give "
                                  "the one to take with --column N"),
                                ShownName(name).c_str(), first.front().Line, found[0] + 1, found[1] + 1));
      }
      if (found.size() == 1) {
        roster.FoundColumn = found.front() + 1;
        const std::string cell = toUtf8(TrimBlanks(first.front().Fields[found.front()].Text));
        roster.FoundHeader = std::string(TrimUnicodeBlanks(cell));
        if (separator != 0) column = std::to_string(roster.FoundColumn);
        else plainHeader = true;
      }
    }
  }

  // The rows and, for an export, the surname's column (from 0) and the header.
  std::vector<TCsvRow> rows;
  std::size_t surnameColumn = 0;
  std::string shownColumn;  // as typed, for messages
  const TCsvRow* header = nullptr;
  if (column.empty()) {
    for (std::size_t index = 0; index < lines.size(); ++index) {
      rows.push_back({index + 1, index + 1, {{std::string(lines[index]), 1}}});
    }
    if (plainHeader) {
      header = &*std::find_if(rows.begin(), rows.end(), [](const TCsvRow& row) { return !IsBlankCsvRow(row); });
      roster.HasHeader = true;
    }
  } else {
    roster.Separator = DetectCsvSeparator(bytes);
    rows = ReadCsvRows(bytes, roster.Separator, utf8, failAt);
    std::erase_if(rows, IsBlankCsvRow);
    if (rows.empty()) {
      throw GroupError(Format(_("%s: no surnames (the roster is empty or holds only blank lines)"), ShownName(name).c_str()));
    }
    const bool number = column.find_first_not_of("0123456789") == std::string::npos;
    if (number) {
      // A number past any row's width stays past it, however many digits.
      surnameColumn = SIZE_MAX;
      std::from_chars(column.data(), column.data() + column.size(), surnameColumn);
      if (column.find_first_not_of('0') == std::string::npos) throw GroupUsageError(ColumnFromZero(column));
      --surnameColumn;
      shownColumn = column;
      const std::vector<TCsvField>& first = rows.front().Fields;
      if (roster.FoundColumn != 0 ||
          (surnameColumn < first.size() && IsSurnameHeader(toUtf8(TrimBlanks(first[surnameColumn].Text))))) {
        header = &rows.front();
      }
    } else {
      header = &rows.front();
      std::vector<std::size_t> found;
      std::string names;
      for (std::size_t i = 0; i < header->Fields.size(); ++i) {
        const std::string text = toUtf8(TrimBlanks(header->Fields[i].Text));
        if (Folded(text) == Folded(column)) found.push_back(i);
        names += (names.empty() ? "\"" : ", \"") + text + "\"";
      }
      if (found.empty()) {
        throw GroupError(Format(_("%s: the first row (line %zu) names no column \"%s\"; it names %s"), ShownName(name).c_str(),
                              header->Line, column.c_str(), names.c_str()));
      }
      if (found.size() > 1) {
        throw GroupError(Format(_("%s: the first row (line %zu) names two columns \"%s\": give its number instead"),
                              ShownName(name).c_str(), header->Line, column.c_str()));
      }
      surnameColumn = found.front();
      shownColumn = std::to_string(surnameColumn + 1);
    }
    roster.HasHeader = header != nullptr;
    std::size_t width = header ? header->Fields.size() : 0;
    for (const TCsvRow& row : rows) width = std::max(width, row.Fields.size());
    for (std::size_t i = 0; i < width; ++i) {
      if (i == surnameColumn) continue;
      const std::string text = header && i < header->Fields.size() ? toUtf8(TrimBlanks(header->Fields[i].Text)) : "";
      roster.Extras.push_back(text.empty() ? Format(_("column %zu"), i + 1) : text);
    }
  }

  for (const TCsvRow& row : rows) {
    if (&row == header) continue;
    const std::size_t line = row.Line;
    if (header && row.Fields.size() > header->Fields.size()) {
      throw failAt(line, row.Fields[header->Fields.size()].Column,
                   Format(_("%zu fields, but the first row (line %zu) names %zu columns"), row.Fields.size(),
                          header->Line, header->Fields.size()));
    }
    if (surnameColumn >= row.Fields.size()) {
      throw failAt(line, 1, Format(_("no surname: the row has %zu fields, the surname is in column %s"),
                                   row.Fields.size(), shownColumn.c_str()));
    }
    const TCsvField& field = row.Fields[surnameColumn];
    // In UTF-8, where a no-break space (0xA0 in Windows-1251) and the other
    // Unicode blanks are known: a name pasted from a web page keeps them,
    // and its sheet and register row would differ from the same name typed.
    const std::string cell = toUtf8(TrimBlanks(field.Text));
    const std::string_view surname = TrimUnicodeBlanks(cell);
    if (surname.empty()) {
      if (column.empty()) continue;
      throw failAt(line, field.Column, Format(_("no surname in column %s"), shownColumn.c_str()));
    }
    if (surname.find('\n') != std::string_view::npos) {
      throw failAt(line, field.Column, _("a line end inside the surname"));
    }
    const std::size_t separator = surname.find_first_of(kCsvSeparators);
    if (separator != std::string_view::npos) {
      const std::string shown(surname);
      const std::string which = SeparatorName(surname[separator]);
      throw failAt(line, field.Column,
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
      throw failAt(line, field.Column, Format(_("\"%s\" has a character that Windows-1251 lacks"),
                                              ShownName(entry.SurnameUtf8).c_str()));
    }
    for (std::size_t i = 0; i < roster.Extras.size() + 1 && !column.empty(); ++i) {
      if (i == surnameColumn) continue;
      entry.ExtrasUtf8.push_back(i < row.Fields.size() ? toUtf8(TrimBlanks(row.Fields[i].Text)) : std::string());
    }
    roster.Entries.push_back(std::move(entry));
  }
  if (roster.Entries.empty()) {
    throw GroupError(Format(_("%s: no surnames (the roster is empty or holds only blank lines)"), ShownName(name).c_str()));
  }
  return roster;
}

TRoster ReadRoster(const std::filesystem::path& path, const std::string& column, TFileSystem& files) {
  const TWholeFile file = ReadWholeFile(path, kLargestRoster, files);
  switch (file.Outcome) {
    case TReadOutcome::Read: break;
    case TReadOutcome::Folder: throw GroupError(Format(_("%s: is a folder, not a roster"), ShownPath(path).c_str()));
    case TReadOutcome::TooLarge:
      throw GroupError(Format(_("%s: not a roster (larger than %ju MiB)"), ShownPath(path).c_str(),
                            static_cast<std::uintmax_t>(kLargestRoster >> 20)));
    case TReadOutcome::Failed: throw GroupError(path.string() + ": " + file.Failure);
  }
  return ParseRoster(file.Bytes, path.string(), column);
}

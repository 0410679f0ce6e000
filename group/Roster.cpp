#include "group/Roster.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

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

}  // namespace

const char* EncodingName(TRosterEncoding encoding) {
  switch (encoding) {
    case TRosterEncoding::Utf8: return "UTF-8";
    case TRosterEncoding::Utf8WithBom: return _("UTF-8 with BOM");
    case TRosterEncoding::Windows1251: return "Windows-1251";
  }
  return "";
}

std::string ColumnFromZero(const std::string& typed) {
  return Format(_("--column %s: columns count from 1, the first column is --column 1"), typed.c_str());
}

TRoster ParseRoster(std::string_view bytes, const std::string& name, const std::string& column) {
  const auto failAt = [&](std::size_t line, std::size_t at, const std::string& cause) {
    return GroupError(Format(_("%s: line %zu, column %zu: %s"), name.c_str(), line, at, cause.c_str()));
  };
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    throw GroupError(Format(_("%s: UTF-16 text; save the roster as UTF-8 or Windows-1251"), name.c_str()));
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
      throw GroupError(Format(_("%s: line %zu is %zu bytes long, not a line of a roster (at most %zu)"), name.c_str(),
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

  // The rows and, for an export, the surname's column (from 0) and the header.
  std::vector<TCsvRow> rows;
  std::size_t surnameColumn = 0;
  std::string shownColumn;  // as typed, for messages
  const TCsvRow* header = nullptr;
  if (column.empty()) {
    for (std::size_t index = 0; index < lines.size(); ++index) {
      rows.push_back({index + 1, index + 1, {{std::string(lines[index]), 1}}});
    }
  } else {
    roster.Separator = DetectCsvSeparator(bytes);
    rows = ReadCsvRows(bytes, roster.Separator, utf8, failAt);
    std::erase_if(rows, IsBlankCsvRow);
    if (rows.empty()) {
      throw GroupError(Format(_("%s: no surnames (the roster is empty or holds only blank lines)"), name.c_str()));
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
      if (surnameColumn < first.size() && IsSurnameHeader(toUtf8(TrimBlanks(first[surnameColumn].Text)))) {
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
        throw GroupError(Format(_("%s: the first row (line %zu) names no column \"%s\"; it names %s"), name.c_str(),
                              header->Line, column.c_str(), names.c_str()));
      }
      if (found.size() > 1) {
        throw GroupError(Format(_("%s: the first row (line %zu) names two columns \"%s\": give its number instead"),
                              name.c_str(), header->Line, column.c_str()));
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
    throw GroupError(Format(_("%s: no surnames (the roster is empty or holds only blank lines)"), name.c_str()));
  }
  return roster;
}

TRoster ReadRoster(const std::filesystem::path& path, const std::string& column, TFileSystem& files) {
  const TWholeFile file = ReadWholeFile(path, kLargestRoster, files);
  switch (file.Outcome) {
    case TReadOutcome::Read: break;
    case TReadOutcome::Folder: throw GroupError(Format(_("%s: is a folder, not a roster"), path.c_str()));
    case TReadOutcome::TooLarge:
      throw GroupError(Format(_("%s: not a roster (larger than %ju MiB)"), path.c_str(),
                            static_cast<std::uintmax_t>(kLargestRoster >> 20)));
    case TReadOutcome::Failed: throw GroupError(path.string() + ": " + file.Failure);
  }
  return ParseRoster(file.Bytes, path.string(), column);
}

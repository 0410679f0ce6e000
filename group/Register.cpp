#include "group/Register.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "common/ShownText.h"
#include "common/Utf8.h"
#include "group/WholeFile.h"
#include "group/Workbook.h"
#include "common/Windows1251.h"
#include "common/Wording.h"

std::string RegisterText(const std::vector<TRegisterRow>& rows, const std::vector<std::string>& extras, char separator,
                         TSheetNumbering numbering) {
  const bool places = numbering == TSheetNumbering::ByPlace;
  std::vector<std::string> header;
  if (places) header.emplace_back(kPlaceColumnName);
  // The same names in every language, so that a register's bytes never
  // depend on the locale it was written in; a register of an earlier version
  // may name them in Russian, and is read all the same (only the count of
  // the columns is taken from its first row).
  header.insert(header.end(), {"line", "surname", "code", "file"});
  const bool roundings =
      std::any_of(rows.begin(), rows.end(), [](const TRegisterRow& row) { return row.Rounding != kDefaultRounding; });
  if (roundings) header.push_back(kRoundingColumnName);
  header.insert(header.end(), extras.begin(), extras.end());
  const auto appendRow = [&](std::string& text, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) text += separator;
      text += CsvField(fields[i], separator);
    }
    text += "\r\n";
  };
  std::string text = "\xEF\xBB\xBF";
  appendRow(text, header);
  for (const TRegisterRow& row : rows) {
    std::vector<std::string> fields;
    if (places) fields.push_back(std::to_string(row.Place));
    fields.insert(fields.end(), {std::to_string(row.LineNumber), row.SurnameUtf8, row.TaskCode, row.FileName});
    if (roundings) fields.emplace_back(RoundingName(row.Rounding));
    for (std::size_t i = 0; i < extras.size(); ++i) {
      fields.push_back(i < row.ExtrasUtf8.size() ? row.ExtrasUtf8[i] : std::string());
    }
    appendRow(text, fields);
  }
  return text;
}

namespace {

// A register is a few hundred bytes a student.
constexpr std::size_t kLargestRegister = 64 << 20;

// Empty text is refused, so a caller needs no test of its own for a missing number. Signs, blanks
// and decimal points are refused as well.
bool AllDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The value of at most nine digits that AllDigits accepted; std::from_chars
// reads them the same under every locale.
std::size_t DigitsValue(std::string_view digits) {
  std::size_t value = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return value;
}

}  // namespace

// The code stays text, so leading zeros survive: "0012345" is a valid code of seven digits, while
// "00012345" has eight and is refused.
bool IsBatchCode(std::string_view code) { return AllDigits(code) && code.size() <= 7; }

namespace {

// A register's failure on one of its lines.
struct TRegisterFailure {
  const std::string& Name;
  GroupError operator()(std::size_t line, const std::string& cause) const {
    return GroupError(Format(_("%s: line %zu: %s"), Name.c_str(), line, cause.c_str()));
  }
};

// Which columns a register has, from its first row.
struct TRegisterColumns {
  bool Places = false;         // the first column is the sheet's number, "№"
  std::size_t First = 0;       // where the line stands
  bool Roundings = false;      // a column FSIN/FCOS follows the file's
  std::size_t FirstExtra = 0;  // the first of the roster's further columns
};

// The first row: the columns the register has, and the names of the
// roster's further columns. Refuses a file whose first row is not a
// register's.
TRegisterColumns ReadRegisterHeader(std::vector<TCsvRow>& rows, const std::string& name, TRegister& reg) {
  TRegisterColumns columns;
  // A register written before places were kept starts with the line, under
  // its name in some language; "№" is never that name.
  columns.Places =
      !rows.empty() && !rows.front().Fields.empty() && TrimBlanks(rows.front().Fields.front().Text) == kPlaceColumnName;
  const std::size_t first = columns.First = columns.Places ? 1 : 0;
  if (!columns.Places) reg.Numbering = TSheetNumbering::ByLine;
  if (rows.empty() || reg.Separator == 0 || rows.front().Fields.size() < first + 4) {
    throw GroupError(Format(_("%s: not a register of quest-cli: its first row does not name the four columns "
                              "line, surname, code and file"),
                            name.c_str()));
  }
  TCsvRow& header = rows.front();
  // A spreadsheet may pad the rows with empty cells past the last column.
  while (header.Fields.size() > first + 4 && TrimBlanks(header.Fields.back().Text).empty()) header.Fields.pop_back();
  columns.Roundings =
      header.Fields.size() > first + 4 && TrimBlanks(header.Fields[first + 4].Text) == kRoundingColumnName;
  columns.FirstExtra = first + (columns.Roundings ? 5 : 4);
  for (std::size_t i = columns.FirstExtra; i < header.Fields.size(); ++i) {
    const std::string_view extra = TrimBlanks(header.Fields[i].Text);
    reg.Extras.push_back(extra.empty() ? Format(_("column %zu"), i + 1) : std::string(extra));
  }
  return columns;
}

// A row's fields, trimmed, without the empty cells a spreadsheet pads it
// with; refused when there are too few or too many.
std::vector<std::string> RowFields(const TCsvRow& row, const TCsvRow& header, const TRegisterColumns& columns,
                                   const TRegisterFailure& fail) {
  std::vector<std::string> fields;
  for (const TCsvField& field : row.Fields) fields.emplace_back(TrimBlanks(field.Text));
  while (fields.size() > header.Fields.size() && fields.back().empty()) fields.pop_back();
  if (fields.size() < columns.First + 4) {
    throw fail(row.Line,
               columns.Places
                   ? Format(WordingPlural("%zu field; a row of the register holds %s, line, surname, code and file",
                                          "%zu fields; a row of the register holds %s, line, surname, code and file",
                                          fields.size()),
                            fields.size(), kPlaceColumnName)
                   : Format(WordingPlural("%zu field; a row of the register holds line, surname, code and file",
                                          "%zu fields; a row of the register holds line, surname, code and file",
                                          fields.size()),
                            fields.size()));
  }
  if (fields.size() > header.Fields.size()) {
    throw fail(row.Line,
               Format(_("%zu fields, but the first row names %zu columns"), fields.size(), header.Fields.size()));
  }
  return fields;
}

// The sheet's number and line, from the columns "№" and line.
void ReadRowNumbers(const std::vector<std::string>& fields, std::size_t line, const TRegisterColumns& columns,
                    const TRegisterFailure& fail, TRegisterRow& entry) {
  const auto number = [](const std::string& field) {
    return AllDigits(field) && field.size() <= 9 && DigitsValue(field) != 0;
  };
  if (columns.Places && !number(fields[0])) {
    throw fail(line,
               Format(_("\"%s\" in the column %s is not the number of a sheet"), fields[0].c_str(), kPlaceColumnName));
  }
  const std::string& lineField = fields[columns.First];
  if (!number(lineField)) {
    throw fail(line, columns.Places
                         ? Format(_("\"%s\" in the second column is not a roster line number"), lineField.c_str())
                         : Format(_("\"%s\" in the first column is not a roster line number"), lineField.c_str()));
  }
  entry.LineNumber = DigitsValue(lineField);
  // Before places were kept, the line was the sheet file's number too.
  entry.Place = columns.Places ? DigitsValue(fields[0]) : entry.LineNumber;
}

// The sheet's file: a plain name in the register's folder that starts with
// the sheet's number.
void CheckSheetFileName(const TRegisterRow& entry, std::size_t line, bool places, const TRegisterFailure& fail) {
  const std::size_t dash = entry.FileName.find('-');
  const bool plain = entry.FileName.find_first_of("/\\") == std::string::npos && !entry.FileName.starts_with('.');
  if (!plain || dash == std::string::npos || !AllDigits(entry.FileName.substr(0, dash)) || dash > 9 ||
      DigitsValue(entry.FileName.substr(0, dash)) != entry.Place) {
    throw fail(line, places ? Format(_("\"%s\" is not the name of the sheet numbered %zu in the column %s (a "
                                       "file in the register's folder whose name starts with %zu-)"),
                                     entry.FileName.c_str(), entry.Place, kPlaceColumnName, entry.Place)
                            : Format(_("\"%s\" is not the name of the sheet of line %zu (a file in the "
                                       "register's folder whose name starts with %zu-)"),
                                     entry.FileName.c_str(), entry.LineNumber, entry.LineNumber));
  }
}

// One row of the register, checked column by column.
TRegisterRow ReadRegisterRow(const TCsvRow& row, const TCsvRow& header, const TRegisterColumns& columns,
                             const TRegister& reg, const TRegisterFailure& fail) {
  std::vector<std::string> fields = RowFields(row, header, columns, fail);
  TRegisterRow entry;
  entry.FileLine = row.Line;
  ReadRowNumbers(fields, row.Line, columns, fail, entry);
  fields.erase(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(columns.First));
  entry.SurnameUtf8 = fields[1];
  if (entry.SurnameUtf8.empty()) throw fail(row.Line, _("no surname"));
  if (Windows1251ToUtf8(Utf8ToWindows1251(entry.SurnameUtf8)) != entry.SurnameUtf8) {
    throw fail(row.Line,
               Format(_("\"%s\" has a character that Windows-1251 lacks"), ShownName(entry.SurnameUtf8).c_str()));
  }
  entry.TaskCode = fields[2];
  if (!IsBatchCode(entry.TaskCode)) {
    throw fail(row.Line, Format(_("\"%s\" is not a code of a batch (1 to 7 digits)"), entry.TaskCode.c_str()));
  }
  entry.FileName = fields[3];
  CheckSheetFileName(entry, row.Line, columns.Places, fail);
  if (columns.Roundings) {
    const std::string name = fields.size() > 4 ? fields[4] : std::string();
    const std::optional<TRounding> rounding = RoundingNamed(name);
    if (!rounding || *rounding == TRounding::Processor) {
      throw fail(row.Line, Format(_("\"%s\" in the column %s is not a rounding (amd or intel)"), name.c_str(),
                                  kRoundingColumnName));
    }
    entry.Rounding = *rounding;
  }
  entry.ExtrasUtf8.assign(
      fields.begin() + static_cast<std::ptrdiff_t>(std::min(fields.size(), columns.FirstExtra - columns.First)),
      fields.end());
  entry.ExtrasUtf8.resize(reg.Extras.size());
  return entry;
}

}  // namespace

TRegister ParseRegister(std::string_view bytes, const std::string& name) {
  // A register opened in a spreadsheet and saved as a workbook is read as
  // the CSV it was; its first sheet is the register.
  if (SpreadsheetKind(bytes) != TSpreadsheetKind::NotOne) {
    return ParseRegister(WorkbookAsCsv(ReadWorkbookRows(bytes, name), ','), name);
  }
  std::string text;
  if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  text = IsUtf8(bytes) ? std::string(bytes) : Windows1251ToUtf8(bytes);
  const auto failAt = [&](std::size_t line, std::size_t column, const std::string& cause) {
    return GroupError(Format(_("%s: line %zu, column %zu: %s"), name.c_str(), line, column, cause.c_str()));
  };
  const TRegisterFailure fail{name};
  TRegister reg;
  reg.Separator = DetectCsvSeparator(text);
  std::vector<TCsvRow> rows = ReadCsvRows(text, reg.Separator, true, failAt);
  std::erase_if(rows, IsBlankCsvRow);
  const TRegisterColumns columns = ReadRegisterHeader(rows, name, reg);
  std::map<std::string, std::size_t> codes, files, students;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const TCsvRow& row = rows[r];
    TRegisterRow entry = ReadRegisterRow(row, rows.front(), columns, reg, fail);
    const auto once = [&](std::map<std::string, std::size_t>& seen, const std::string& key, const char* what) {
      const auto [at, fresh] = seen.emplace(key, row.Line);
      if (!fresh) throw fail(row.Line, Format(what, at->second));
    };
    // xgettext:c-format
    once(codes, entry.TaskCode, _("the same code as line %zu"));
    // xgettext:c-format
    once(files, entry.FileName, _("the same file as line %zu"));
    once(students, std::to_string(entry.LineNumber) + "\n" + entry.SurnameUtf8,
         // xgettext:c-format
         _("the same roster line and surname as line %zu"));
    reg.RowOfCode.emplace(entry.TaskCode, reg.Rows.size());
    reg.Rows.push_back(std::move(entry));
  }
  return reg;
}

const TRegisterRow* RegisterRowOfCode(const TRegister& reg, const std::string& code) {
  if (reg.RowOfCode.size() == reg.Rows.size()) {
    const auto at = reg.RowOfCode.find(code);
    if (at == reg.RowOfCode.end() || reg.Rows[at->second].TaskCode != code) return nullptr;
    return &reg.Rows[at->second];
  }
  for (const TRegisterRow& row : reg.Rows) {
    if (row.TaskCode == code) return &row;
  }
  return nullptr;
}

TRegister ReadRegister(const std::filesystem::path& path, TFileSystem& files) {
  const TWholeFile file = ReadWholeFile(path, kLargestRegister, files);
  switch (file.Outcome) {
    case TReadOutcome::Read: break;
    case TReadOutcome::Folder: throw GroupError(Format(_("%s: is a folder, not a register"), ShownPath(path).c_str()));
    case TReadOutcome::TooLarge:
      throw GroupError(Format(_("%s: not a register of quest-cli (larger than %ju MiB)"), ShownPath(path).c_str(),
                              static_cast<std::uintmax_t>(kLargestRegister >> 20)));
    case TReadOutcome::Failed: throw GroupError(ShownPath(path) + ": " + file.Failure);
  }
  return ParseRegister(file.Bytes, ShownPath(path));
}

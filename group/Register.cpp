#include "group/Register.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "group/Utf8.h"
#include "group/WholeFile.h"
#include "shell/files/Windows1251.h"
#include "group/Wording.h"

std::string RegisterText(const std::vector<TRegisterRow>& rows, const std::vector<std::string>& extras,
                         char separator, TSheetNumbering numbering) {
  const bool places = numbering == TSheetNumbering::ByPlace;
  std::vector<std::string> header;
  if (places) header.emplace_back(kPlaceColumnName);
  // TRANSLATORS: the register's column names, as a spreadsheet shows them.
  header.insert(header.end(), {_("line"), _("surname"), _("code"), _("file")});
  const bool roundings = std::any_of(rows.begin(), rows.end(),
                                     [](const TRegisterRow& row) { return row.Rounding != kDefaultRounding; });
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

bool IsBatchCode(std::string_view code) { return AllDigits(code) && code.size() <= 7; }

TRegister ParseRegister(std::string_view bytes, const std::string& name) {
  std::string text;
  if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
  text = IsUtf8(bytes) ? std::string(bytes) : Windows1251ToUtf8(bytes);
  const auto failAt = [&](std::size_t line, std::size_t column, const std::string& cause) {
    return GroupError(Format(_("%s: line %zu, column %zu: %s"), name.c_str(), line, column, cause.c_str()));
  };
  const auto fail = [&](std::size_t line, const std::string& cause) {
    return GroupError(Format(_("%s: line %zu: %s"), name.c_str(), line, cause.c_str()));
  };
  TRegister reg;
  reg.Separator = DetectCsvSeparator(text);
  std::vector<TCsvRow> rows = ReadCsvRows(text, reg.Separator, true, failAt);
  std::erase_if(rows, IsBlankCsvRow);
  // A register written before places were kept starts with the line, under
  // its name in some language; "№" is never that name.
  const bool places = !rows.empty() && !rows.front().Fields.empty() &&
                      TrimBlanks(rows.front().Fields.front().Text) == kPlaceColumnName;
  const std::size_t first = places ? 1 : 0;  // where the line stands
  if (!places) reg.Numbering = TSheetNumbering::ByLine;
  if (rows.empty() || reg.Separator == 0 || rows.front().Fields.size() < first + 4) {
    throw GroupError(Format(_("%s: not a register of quest-cli: its first row does not name the four columns "
                            "line, surname, code and file"),
                          name.c_str()));
  }
  TCsvRow& header = rows.front();
  // A spreadsheet may pad the rows with empty cells past the last column.
  while (header.Fields.size() > first + 4 && TrimBlanks(header.Fields.back().Text).empty()) header.Fields.pop_back();
  const bool roundings =
      header.Fields.size() > first + 4 && TrimBlanks(header.Fields[first + 4].Text) == kRoundingColumnName;
  const std::size_t firstExtra = first + (roundings ? 5 : 4);
  for (std::size_t i = firstExtra; i < header.Fields.size(); ++i) {
    const std::string_view extra = TrimBlanks(header.Fields[i].Text);
    reg.Extras.push_back(extra.empty() ? Format(_("column %zu"), i + 1) : std::string(extra));
  }
  std::map<std::string, std::size_t> codes, files, students;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const TCsvRow& row = rows[r];
    std::vector<std::string> fields;
    for (const TCsvField& field : row.Fields) fields.emplace_back(TrimBlanks(field.Text));
    while (fields.size() > header.Fields.size() && fields.back().empty()) fields.pop_back();
    if (fields.size() < first + 4) {
      throw fail(row.Line, places ? Format(_("%zu fields; a row of the register holds %s, line, surname, code and "
                                             "file"),
                                           fields.size(), kPlaceColumnName)
                                  : Format(_("%zu fields; a row of the register holds line, surname, code and file"),
                                           fields.size()));
    }
    if (fields.size() > header.Fields.size()) {
      throw fail(row.Line, Format(_("%zu fields, but the first row names %zu columns"), fields.size(),
                                  header.Fields.size()));
    }
    TRegisterRow entry;
    entry.FileLine = row.Line;
    const auto number = [](const std::string& field) {
      return AllDigits(field) && field.size() <= 9 && DigitsValue(field) != 0;
    };
    if (places && !number(fields[0])) {
      throw fail(row.Line, Format(_("\"%s\" in the column %s is not the number of a sheet"), fields[0].c_str(),
                                  kPlaceColumnName));
    }
    if (!number(fields[first])) {
      throw fail(row.Line, places ? Format(_("\"%s\" in the second column is not a roster line number"),
                                           fields[first].c_str())
                                  : Format(_("\"%s\" in the first column is not a roster line number"),
                                           fields[first].c_str()));
    }
    entry.LineNumber = DigitsValue(fields[first]);
    // Before places were kept, the line was the sheet file's number too.
    entry.Place = places ? DigitsValue(fields[0]) : entry.LineNumber;
    fields.erase(fields.begin(), fields.begin() + static_cast<std::ptrdiff_t>(first));
    entry.SurnameUtf8 = fields[1];
    if (entry.SurnameUtf8.empty()) throw fail(row.Line, _("no surname"));
    if (Windows1251ToUtf8(Utf8ToWindows1251(entry.SurnameUtf8)) != entry.SurnameUtf8) {
      throw fail(row.Line, Format(_("\"%s\" has a character that Windows-1251 lacks"),
                                  ShownName(entry.SurnameUtf8).c_str()));
    }
    entry.TaskCode = fields[2];
    if (!IsBatchCode(entry.TaskCode)) {
      throw fail(row.Line, Format(_("\"%s\" is not a code of a batch (1 to 7 digits)"), entry.TaskCode.c_str()));
    }
    entry.FileName = fields[3];
    const std::size_t dash = entry.FileName.find('-');
    const bool plain = entry.FileName.find_first_of("/\\") == std::string::npos && !entry.FileName.starts_with('.');
    if (!plain || dash == std::string::npos || !AllDigits(entry.FileName.substr(0, dash)) || dash > 9 ||
        DigitsValue(entry.FileName.substr(0, dash)) != entry.Place) {
      throw fail(row.Line, places ? Format(_("\"%s\" is not the name of the sheet numbered %zu in the column %s (a "
                                             "file in the register's folder whose name starts with %zu-)"),
                                           entry.FileName.c_str(), entry.Place, kPlaceColumnName, entry.Place)
                                  : Format(_("\"%s\" is not the name of the sheet of line %zu (a file in the "
                                             "register's folder whose name starts with %zu-)"),
                                           entry.FileName.c_str(), entry.LineNumber, entry.LineNumber));
    }
    if (roundings) {
      const std::string name = fields.size() > 4 ? fields[4] : std::string();
      const std::optional<TRounding> rounding = RoundingNamed(name);
      if (!rounding || *rounding == TRounding::Processor) {
        throw fail(row.Line, Format(_("\"%s\" in the column %s is not a rounding (amd or intel)"), name.c_str(),
                                    kRoundingColumnName));
      }
      entry.Rounding = *rounding;
    }
    entry.ExtrasUtf8.assign(fields.begin() + static_cast<std::ptrdiff_t>(std::min(fields.size(), firstExtra - first)),
                            fields.end());
    entry.ExtrasUtf8.resize(reg.Extras.size());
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

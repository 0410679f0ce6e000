/*
 * Builds the register as one string: the byte-order mark, the header, then the rows, with header
 * and rows passing through the same appendRow so that quoting and line ends agree.
 */
#include "cli/Register.h"

#include "cli/Translation.h"

std::string RegisterText(const std::vector<TRegisterRow>& rows, const std::vector<std::string>& extras,
                         char separator) {
  // TRANSLATORS: the register's column names, as a spreadsheet shows them.
  std::vector<std::string> header = {_("line"), _("surname"), _("code"), _("file")};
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
    std::vector<std::string> fields = {std::to_string(row.LineNumber), row.SurnameUtf8, row.TaskCode, row.FileName};
    // Each row gets as many fields as the header: with two extras and a row holding one, the
    // second field is empty; values beyond extras are dropped.
    for (std::size_t i = 0; i < extras.size(); ++i) {
      fields.push_back(i < row.ExtrasUtf8.size() ? row.ExtrasUtf8[i] : std::string());
    }
    appendRow(text, fields);
  }
  return text;
}

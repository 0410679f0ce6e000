#include "cli/Register.h"

std::string CsvField(std::string_view text) {
  const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return std::string(text);
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

std::string RegisterText(const std::vector<TRegisterRow>& rows, const std::string& fingerprint,
                         const std::vector<std::string>& extras) {
  std::string text = "\xEF\xBB\xBFline,surname,code,file,reference files SHA-256";
  for (const std::string& name : extras) {
    text += ',';
    text += CsvField(name);
  }
  text += "\r\n";
  for (const TRegisterRow& row : rows) {
    text += std::to_string(row.LineNumber) + "," + CsvField(row.SurnameUtf8) + "," +
            CsvField(row.TaskCode) + "," + CsvField(row.FileName) + "," + fingerprint;
    for (std::size_t i = 0; i < extras.size(); ++i) {
      text += ',';
      text += CsvField(i < row.ExtrasUtf8.size() ? row.ExtrasUtf8[i] : std::string());
    }
    text += "\r\n";
  }
  return text;
}

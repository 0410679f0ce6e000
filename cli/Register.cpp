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

std::string RegisterText(const std::vector<TRegisterRow>& rows, const std::string& fingerprint) {
  std::string text = "\xEF\xBB\xBFline,surname,code,file,reference files SHA-256\r\n";
  for (const TRegisterRow& row : rows) {
    text += std::to_string(row.LineNumber) + "," + CsvField(row.SurnameUtf8) + "," +
            CsvField(row.TaskCode) + "," + CsvField(row.FileName) + "," + fingerprint + "\r\n";
  }
  return text;
}

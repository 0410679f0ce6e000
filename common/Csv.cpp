#include "common/Csv.h"

#include "common/Wording.h"

std::string_view TrimBlanks(std::string_view line) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  return line;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

char DetectCsvSeparator(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && std::string_view(" \t\r\n").find(text[start]) != std::string_view::npos) ++start;
  std::size_t counts[3] = {0, 0, 0};
  bool quoted = false;
  for (std::size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '\r' || c == '\n')) break;
    const std::size_t which = kCsvSeparators.find(c);
    if (!quoted && which != std::string_view::npos) ++counts[which];
  }
  char best = 0;
  std::size_t bestCount = 0;
  for (std::size_t i = 0; i < kCsvSeparators.size(); ++i) {
    if (counts[i] > bestCount || (counts[i] == bestCount && counts[i] > 0 && kCsvSeparators[i] == '\t')) {
      best = kCsvSeparators[i];
      bestCount = counts[i];
    }
  }
  return best;
}

std::vector<TCsvRow> ReadCsvRows(std::string_view text, char separator, bool utf8, const TCsvFailure& fail) {
  std::vector<TCsvRow> rows;
  std::size_t position = 0, line = 1;
  // The column of counted, kept as the reading goes on, so that a row of
  // many fields is not counted over again from its start for each of them.
  std::size_t counted = 0, column = 1;
  const auto lineEndAt = [&](std::size_t at) { return text[at] == '\r' || text[at] == '\n'; };
  // Steps over the line end at position.
  const auto passLineEnd = [&] {
    position += text[position] == '\r' && position + 1 < text.size() && text[position + 1] == '\n' ? 2 : 1;
    ++line;
    counted = position;
    column = 1;
  };
  // Columns count characters, as an editor does: UTF-8 continuation bytes
  // do not count. Asked only for places at or after the last one asked.
  const auto columnAt = [&](std::size_t at) {
    for (; counted < at; ++counted) {
      if (!utf8 || (static_cast<unsigned char>(text[counted]) & 0xC0) != 0x80) ++column;
    }
    return column;
  };
  while (position < text.size()) {
    TCsvRow row;
    row.Line = line;
    row.Record = rows.size() + 1;
    for (;;) {
      TCsvField field;
      field.Column = columnAt(position);
      if (position < text.size() && text[position] == '"') {
        const std::size_t openLine = line, openColumn = field.Column;
        ++position;
        for (;;) {
          if (position == text.size()) throw fail(openLine, openColumn, _("the quote opened here is never closed"));
          if (text[position] == '"') {
            if (position + 1 < text.size() && text[position + 1] == '"') {
              field.Text += '"';
              position += 2;
              continue;
            }
            ++position;
            break;
          }
          if (lineEndAt(position)) {
            field.Text += '\n';
            passLineEnd();
            continue;
          }
          field.Text += text[position++];
        }
        while (position < text.size() && (text[position] == ' ' || text[position] == '\t') &&
               text[position] != separator) {
          ++position;
        }
        if (position < text.size() && text[position] != separator && !lineEndAt(position)) {
          throw fail(line, columnAt(position), _("text after the closing quote of a field"));
        }
      } else {
        while (position < text.size() && text[position] != separator && !lineEndAt(position)) {
          if (text[position] == '"') {
            // Blanks before an opening quote are padding; text is not.
            if (TrimBlanks(field.Text).empty()) break;
            throw fail(line, columnAt(position),
                       _("a quote inside a field that does not start with one (quote the whole field)"));
          }
          field.Text += text[position++];
        }
        if (position < text.size() && text[position] == '"') continue;
      }
      row.Fields.push_back(std::move(field));
      if (separator != 0 && position < text.size() && text[position] == separator) {
        ++position;
        continue;
      }
      break;
    }
    if (position < text.size()) passLineEnd();
    rows.push_back(std::move(row));
  }
  return rows;
}

bool IsBlankCsvRow(const TCsvRow& row) {
  for (const TCsvField& field : row.Fields) {
    if (!TrimBlanks(field.Text).empty()) return false;
  }
  return true;
}

std::string CsvField(std::string_view text, char separator) {
  const bool quote = text.find_first_of(std::string("\"\r\n") + separator) != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return std::string(text);
  std::string field = "\"";
  for (char c : text) {
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

/*
 * Reads and writes CSV text. DetectCsvSeparator chooses a separator from the first row, and
 * ReadCsvRows takes that result as it is, 0 for a single column included. ReadCsvRows goes through
 * the text once, TCsvPlace keeping line and column for its errors, and throws what fail returns at
 * the first misplaced quote. TrimBlanks and SplitLines return views into the caller's text, which
 * must outlive them; rows hold copies.
 */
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
    // Without this step the LF of a CR LF would end an extra, empty line.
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
    // A doubled quote flips this twice, so it leaves the state as it was.
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '\r' || c == '\n')) break;
    const std::size_t which = kCsvSeparators.find(c);
    if (!quoted && which != std::string_view::npos) ++counts[which];
  }
  char best = 0;
  std::size_t bestCount = 0;
  for (std::size_t i = 0; i < kCsvSeparators.size(); ++i) {
    // A strict > keeps the earlier of equals, and only a tab may displace an equal count: one ';'
    // and one ',' give ';', one ';' and one tab give the tab.
    if (counts[i] > bestCount || (counts[i] == bestCount && counts[i] > 0 && kCsvSeparators[i] == '\t')) {
      best = kCsvSeparators[i];
      bestCount = counts[i];
    }
  }
  return best;
}

namespace {

// Where the reading of a CSV text stands: its place, its line, and the
// column of a place, counted as the reading goes on so that a row of many
// fields is not counted over again from its start for each of them.
struct TCsvPlace {
  std::string_view Text;
  bool Utf8 = true;
  std::size_t Position = 0;
  std::size_t Line = 1;
  std::size_t Counted = 0;  // the place whose column is Column
  std::size_t Column = 1;

  bool LineEndAt(std::size_t at) const { return Text[at] == '\r' || Text[at] == '\n'; }

  // Steps over the line end at Position.
  void PassLineEnd() {
    Position += Text[Position] == '\r' && Position + 1 < Text.size() && Text[Position + 1] == '\n' ? 2 : 1;
    ++Line;
    // The count restarts at the new line; otherwise ColumnAt would go on from the old line's
    // column.
    Counted = Position;
    Column = 1;
  }

  // Columns count characters, as an editor does: UTF-8 continuation bytes
  // do not count. Asked only for places at or after the last one asked.
  std::size_t ColumnAt(std::size_t at) {
    for (; Counted < at; ++Counted) {
      if (!Utf8 || (static_cast<unsigned char>(Text[Counted]) & 0xC0) != 0x80) ++Column;
    }
    return Column;
  }
};

}  // namespace

std::vector<TCsvRow> ReadCsvRows(std::string_view text, char separator, bool utf8, const TCsvFailure& fail) {
  std::vector<TCsvRow> rows;
  TCsvPlace place{text, utf8};
  std::size_t& position = place.Position;
  const std::size_t& line = place.Line;
  while (position < text.size()) {
    TCsvRow row;
    row.Line = line;
    row.Record = rows.size() + 1;
    for (;;) {
      TCsvField field;
      field.Column = place.ColumnAt(position);
      if (position < text.size() && text[position] == '"') {
        // line is a reference that moves on with line ends inside the quotes, so the opening place
        // is kept for the error.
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
          if (place.LineEndAt(position)) {
            // Any line end inside quotes is stored as a single LF; the line number goes on, the
            // record number does not.
            field.Text += '\n';
            place.PassLineEnd();
            continue;
          }
          field.Text += text[position++];
        }
        // A tab that is the separator ends the field here and is not skipped as padding.
        while (position < text.size() && (text[position] == ' ' || text[position] == '\t') &&
               text[position] != separator) {
          ++position;
        }
        if (position < text.size() && text[position] != separator && !place.LineEndAt(position)) {
          throw fail(line, place.ColumnAt(position), _("text after the closing quote of a field"));
        }
      } else {
        while (position < text.size() && text[position] != separator && !place.LineEndAt(position)) {
          if (text[position] == '"') {
            // Blanks before an opening quote are padding; text is not.
            if (TrimBlanks(field.Text).empty()) break;
            throw fail(line, place.ColumnAt(position),
                       _("a quote inside a field that does not start with one (quote the whole field)"));
          }
          field.Text += text[position++];
        }
        // Starts the field again at the quote, which drops the padding: in a, "b" the second field
        // is b at column 4.
        if (position < text.size() && text[position] == '"') continue;
      }
      row.Fields.push_back(std::move(field));
      // A separator at the end of the text still opens one more, empty field: "a;" gives two.
      if (separator != 0 && position < text.size() && text[position] == separator) {
        ++position;
        continue;
      }
      break;
    }
    // The row stopped at a line end or at the end of the text; a final line end starts no further
    // row.
    if (position < text.size()) place.PassLineEnd();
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
    // a"b is written as "a""b", which ReadCsvRows turns back into a"b.
    if (c == '"') field += '"';
    field += c;
  }
  return field + "\"";
}

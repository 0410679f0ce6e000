#include "group/Workbook.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/Csv.h"
#include "common/DecimalText.h"
#include "common/GroupError.h"
#include "common/ShownText.h"
#include "common/Wording.h"

const char* WorkbookWayForward() { return _("open it in Calc or Excel and save it as .xlsx or CSV (UTF-8)"); }

const char* EncryptedWorkbook() {
  return _(
      "an encrypted workbook (a password is set); open it in Calc or Excel, remove the password and save it "
      "as .xlsx or CSV (UTF-8)");
}

void RefuseSpreadsheet(const std::string& name, const std::string& cause) {
  throw GroupUsageError(ShownName(name) + ": " + cause);
}

TSpreadsheetKind SpreadsheetKind(std::string_view bytes) {
  if (bytes.starts_with("PK\x03\x04")) return TSpreadsheetKind::Zip;
  if (bytes.starts_with("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return TSpreadsheetKind::Ole2;
  return TSpreadsheetKind::NotOne;
}

void RefuseOle2(std::string_view bytes, const std::string& name) {
  // An encrypted Office Open XML workbook is a compound file whose streams
  // are named in UTF-16 in its directory.
  const std::string_view encrypted("E\0n\0c\0r\0y\0p\0t\0i\0o\0n\0I\0n\0f\0o\0", 28);
  if (bytes.find(encrypted) != std::string_view::npos) {
    RefuseSpreadsheet(name, EncryptedWorkbook());
  }
  RefuseSpreadsheet(name,
                    Format(_("an old binary Excel workbook (.xls), which is not read; %s"), WorkbookWayForward()));
}

std::string WorkbookAsCsv(const std::vector<TWorkbookRow>& rows, char separator) {
  std::size_t width = 0;
  for (const TWorkbookRow& row : rows) width = std::max(width, row.Cells.size());
  std::string text;
  std::size_t line = 1;
  for (const TWorkbookRow& row : rows) {
    for (; line < row.Number; ++line) text += '\n';
    for (std::size_t i = 0; i < std::max(row.Cells.size(), &row == &rows.front() ? width : 0); ++i) {
      if (i > 0) text += separator;
      if (i >= row.Cells.size()) continue;
      text += width == 1 ? row.Cells[i] : CsvField(row.Cells[i], separator);
    }
  }
  if (!rows.empty()) text += '\n';
  return text;
}

namespace {

// The code's first section, with its colours and locales ([...]) left out,
// quoted and escaped text kept as literal text (marked by a leading '\x01').
std::string FormatSection(std::string_view code) {
  std::string section;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == ';') break;
    if (c == '[') {
      const std::size_t end = code.find(']', i);
      if (end == std::string_view::npos) break;
      i = end;
    } else if (c == '\\' && i + 1 < code.size()) {
      section += '\x01';
      section += code[++i];
    } else if (c == '"') {
      for (++i; i < code.size() && code[i] != '"'; ++i) {
        section += '\x01';
        section += code[i];
      }
    } else {
      section += c;
    }
  }
  return section;
}

// Spreadsheets' General: up to 15 significant digits, with a point in any locale.
std::string General(double number) { return GeneralDecimal(number, 15); }

// Howard Hinnant's days-from-civil, inverted: the date of a day counted from
// 1970-01-01.
void CivilFromDays(long long days, long long& year, unsigned& month, unsigned& day) {
  days += 719468;
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned shifted = (5 * dayOfYear + 2) / 153;
  day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  month = shifted < 10 ? shifted + 3 : shifted - 9;
  year = static_cast<long long>(yearOfEra) + era * 400 + (month <= 2);
}

// A serial day (1 is 1900-01-01, counting the 29 February 1900 that was
// not) in a code of d, dd, m, mm, yy and yyyy between literal text.
std::string ShownDate(double serial, const std::string& section) {
  const auto whole = static_cast<long long>(serial);
  // 25569 is 1970-01-01; serials below 61 come before the day that was not.
  long long year = 0;
  unsigned month = 0, day = 0;
  CivilFromDays(whole - 25569 + (whole < 61 ? 1 : 0), year, month, day);
  std::string text;
  for (std::size_t i = 0; i < section.size();) {
    const char c = section[i];
    if (c == '\x01') {
      text += section[i + 1];
      i += 2;
      continue;
    }
    const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
    std::size_t run = 1;
    while (i + run < section.size() && (section[i + run] | 0x20) == lower && lower >= 'a' && lower <= 'z') ++run;
    char part[24];
    if (lower == 'y') {
      std::snprintf(part, sizeof part, run <= 2 ? "%02lld" : "%04lld", run <= 2 ? year % 100 : year);
    } else if (lower == 'm') {
      std::snprintf(part, sizeof part, run == 1 ? "%u" : "%02u", month);
    } else if (lower == 'd') {
      std::snprintf(part, sizeof part, run == 1 ? "%u" : "%02u", day);
    } else {
      std::snprintf(part, sizeof part, "%.*s", static_cast<int>(run), section.c_str() + i);
    }
    text += part;
    i += run;
  }
  return text;
}

}  // namespace

std::string ShownNumber(std::string_view value, std::string_view code) {
  const std::string text(value);
  double number = 0;
  if (!ParseDecimal(text, number)) return text;
  const std::string section = FormatSection(code);
  std::string letters;
  for (std::size_t i = 0; i < section.size(); ++i) {
    if (section[i] == '\x01') {
      ++i;
      continue;
    }
    letters += static_cast<char>(section[i] >= 'A' && section[i] <= 'Z' ? section[i] + 0x20 : section[i]);
  }
  const bool date = letters.find_first_of("dy") != std::string::npos;
  if (date && letters.find_first_of("hs") == std::string::npos && number >= 1 && number < 2958466) {
    return ShownDate(number, section);
  }
  // "00000", "0", "0.00": zeros for the digits, a point for the decimals.
  const std::size_t point = letters.find('.');
  const std::string integer = letters.substr(0, point);
  const std::string decimals = point == std::string::npos ? "" : letters.substr(point + 1);
  if (!integer.empty() && integer.find_first_not_of('0') == std::string::npos &&
      decimals.find_first_not_of('0') == std::string::npos && std::abs(number) < 1e15) {
    // The digits with a point in any locale, zeros in front up to the
    // code's width, the sign before them.
    std::string shown = FixedDecimal(std::abs(number), static_cast<int>(decimals.size()));
    const std::size_t width = integer.size() + (decimals.empty() ? 0 : 1 + decimals.size());
    if (shown.size() < width) shown.insert(0, width - shown.size(), '0');
    return std::signbit(number) ? "-" + shown : shown;
  }
  return General(number);
}

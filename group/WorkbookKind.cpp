#include "group/Workbook.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <optional>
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

// The code's first section, with its colours and conditions ([Red],
// [>=100]) left out, its elapsed-time brackets ([h], [mm], [ss]) kept and
// the locale of a [$-419] taken; quoted and escaped text kept as literal
// text (marked by a leading '\x01'), a '_' (the width of a character) as a
// space, a '*' (a fill) without its character.
struct TSection {
  std::string Text;
  bool HasLocale = false;
  unsigned Locale = 0;  // the tag's LCID: 0x419 Russian, 0x409 English (US)
};

TSection FormatSection(std::string_view code) {
  TSection section;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == ';') break;
    if (c == '[') {
      const std::size_t end = code.find(']', i);
      if (end == std::string_view::npos) break;
      const std::string_view inside = code.substr(i + 1, end - i - 1);
      const std::size_t dash = inside.find('-');
      if (inside.starts_with('$') && dash != std::string_view::npos) {
        const auto [at, error] =
            std::from_chars(inside.data() + dash + 1, inside.data() + inside.size(), section.Locale, 16);
        section.HasLocale = error == std::errc() && at == inside.data() + inside.size();
      } else if (!inside.empty() && std::string_view("hHmMsS").find(inside[0]) != std::string_view::npos &&
                 inside.find_first_not_of(inside[0]) == std::string_view::npos) {
        section.Text.append(code.substr(i, end - i + 1));
      }
      i = end;
    } else if (c == '\\' && i + 1 < code.size()) {
      section.Text += '\x01';
      section.Text += code[++i];
    } else if (c == '"') {
      for (++i; i < code.size() && code[i] != '"'; ++i) {
        section.Text += '\x01';
        section.Text += code[i];
      }
    } else if (c == '_' && i + 1 < code.size()) {
      section.Text += "\x01 ";
      ++i;
    } else if (c == '*' && i + 1 < code.size()) {
      ++i;
    } else {
      section.Text += c;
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

// The parts of a date or time code, in the code's order.
enum class TPart {
  Literal,
  Year,
  Month,
  Minute,
  Day,
  Hour,
  Second,
  Fraction,
  AmPm,
  ElapsedHours,
  ElapsedMinutes,
  ElapsedSeconds
};

struct TToken {
  TPart Part = TPart::Literal;
  std::size_t Count = 0;  // the letters of the run ("mmm": 3), the digits of a fraction
  std::string Text{};     // a literal's text; "A/P" as written for the letters' case
};

bool StartsWithFolded(std::string_view text, std::string_view lower) {
  if (text.size() < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if ((text[i] >= 'A' && text[i] <= 'Z' ? text[i] + 0x20 : text[i]) != lower[i]) return false;
  }
  return true;
}

// An 'm' or "mm" right after the hours or right before the seconds is the
// minutes, as in every spreadsheet; otherwise it is the month.
void TellMinutesFromMonths(std::vector<TToken>& tokens) {
  const auto neighbour = [&](std::size_t i, int step) -> const TToken* {
    for (auto j = static_cast<std::ptrdiff_t>(i) + step; j >= 0 && j < std::ssize(tokens); j += step) {
      if (tokens[static_cast<std::size_t>(j)].Part != TPart::Literal) return &tokens[static_cast<std::size_t>(j)];
    }
    return nullptr;
  };
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].Part != TPart::Month || tokens[i].Count > 2) continue;
    const TToken* before = neighbour(i, -1);
    const TToken* after = neighbour(i, 1);
    if ((before != nullptr && (before->Part == TPart::Hour || before->Part == TPart::ElapsedHours)) ||
        (after != nullptr && (after->Part == TPart::Second || after->Part == TPart::ElapsedSeconds))) {
      tokens[i].Part = TPart::Minute;
    }
  }
}

// The section as a date or time code; empty when it is none (a digit
// placeholder outside a fraction of seconds, or no part of a date or time).
std::vector<TToken> DateTokens(const std::string& section) {
  std::vector<TToken> tokens;
  const auto literal = [&](std::string_view text) {
    if (tokens.empty() || tokens.back().Part != TPart::Literal) tokens.push_back({});
    tokens.back().Text += text;
  };
  bool dated = false;
  for (std::size_t i = 0; i < section.size();) {
    const std::string_view rest = std::string_view(section).substr(i);
    const char lower = static_cast<char>(rest[0] >= 'A' && rest[0] <= 'Z' ? rest[0] + 0x20 : rest[0]);
    std::size_t run = 1;
    while (run < rest.size() && (rest[run] | 0x20) == lower && lower >= 'a' && lower <= 'z') ++run;
    const bool afterSeconds =
        !tokens.empty() && (tokens.back().Part == TPart::Second || tokens.back().Part == TPart::ElapsedSeconds);
    if (rest[0] == '\x01') {
      literal(rest.substr(1, 1));
      i += 2;
      continue;
    }
    if (rest[0] == '[') {
      const std::size_t end = rest.find(']');
      const char letter = static_cast<char>(rest[1] | 0x20);
      const TPart part = letter == 'h'   ? TPart::ElapsedHours
                         : letter == 'm' ? TPart::ElapsedMinutes
                                         : TPart::ElapsedSeconds;
      tokens.push_back({part, end - 1});
      i += end + 1;
    } else if (StartsWithFolded(rest, "am/pm")) {
      tokens.push_back({TPart::AmPm, 5, "AM/PM"});
      i += 5;
    } else if (StartsWithFolded(rest, "a/p")) {
      tokens.push_back({TPart::AmPm, 3, std::string(rest.substr(0, 3))});
      i += 3;
    } else if (std::string_view("ymdhs").find(lower) != std::string_view::npos) {
      const TPart parts[] = {TPart::Year, TPart::Month, TPart::Day, TPart::Hour, TPart::Second};
      tokens.push_back({parts[std::string_view("ymdhs").find(lower)], run});
      i += run;
    } else if (rest[0] == '.' && afterSeconds && rest.size() > 1 && rest[1] == '0') {
      const std::size_t zeros = std::min(rest.find_first_not_of('0', 1), rest.size()) - 1;
      tokens.push_back({TPart::Fraction, std::min<std::size_t>(zeros, 3)});
      i += zeros + 1;
    } else if (rest[0] == '0' || rest[0] == '#' || rest[0] == '?') {
      return {};
    } else {
      literal(rest.substr(0, 1));
      ++i;
      continue;
    }
    dated = true;
  }
  if (!dated) return {};
  TellMinutesFromMonths(tokens);
  return tokens;
}
// The names a date is shown with: English, as Excel's default locale (and
// a code with no locale, or an English one) shows them; Russian for
// [$-419] (and Excel's [$-FC19]), with the month in the genitive after a
// day ("1 сентября"), as Calc shows it; for any other locale, names we do
// not know are not guessed: the date is shown as ISO 8601 instead.
enum class TDateNames { English, Russian, Unknown };

TDateNames NamesOf(const TSection& section) {
  if (!section.HasLocale) return TDateNames::English;
  switch (section.Locale & 0x3FF) {
    case 0x09: return TDateNames::English;
    case 0x19: return TDateNames::Russian;
    default: return TDateNames::Unknown;
  }
}

constexpr const char* kEnglishMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kRussianMonths[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                          "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
constexpr const char* kRussianMonthsOfDay[] = {"января", "февраля", "марта",    "апреля",  "мая",    "июня",
                                               "июля",   "августа", "сентября", "октября", "ноября", "декабря"};
constexpr const char* kRussianShortMonths[] = {"янв", "фев", "мар", "апр", "май", "июн",
                                               "июл", "авг", "сен", "окт", "ноя", "дек"};
// From Sunday, as the days from 1970-01-01 (a Thursday) count them.
constexpr const char* kEnglishDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kRussianDays[] = {"воскресенье", "понедельник", "вторник", "среда",
                                        "четверг",     "пятница",     "суббота"};
constexpr const char* kRussianShortDays[] = {"Вс", "Пн", "Вт", "Ср", "Чт", "Пт", "Сб"};

// The moment a serial number stands for, in the parts a code shows.
struct TMoment {
  long long Year = 0;
  unsigned Month = 0, Day = 0, Weekday = 0;  // Weekday: 0 is Sunday
  long long Hour = 0, Minute = 0, Second = 0;
  long long Elapsed = 0;   // whole seconds from serial 0, for [h], [m] and [s]
  long long Fraction = 0;  // the fraction of the second in the code's digits
};

bool HasPart(const std::vector<TToken>& tokens, std::initializer_list<TPart> parts) {
  return std::any_of(tokens.begin(), tokens.end(), [&](const TToken& token) {
    return std::find(parts.begin(), parts.end(), token.Part) != parts.end();
  });
}

// A time of day is cut to the seconds shown, as Calc shows it (13:07:09.6
// is 13:07:09), a hair above the serial's rounding error; elapsed time is
// rounded to the second.
TMoment MomentOf(double serial, bool date1904, const std::vector<TToken>& tokens) {
  std::size_t digits = 0;
  for (const TToken& token : tokens) {
    if (token.Part == TPart::Fraction) digits = token.Count;
  }
  const double seconds = serial * 86400.0;
  auto whole = static_cast<long long>(std::floor(serial));
  const double ofDay = (serial - static_cast<double>(whole)) * 86400.0;
  auto clock = static_cast<long long>(std::floor(ofDay + 1e-4));
  // Calc rounds the fraction shown but never carries it into the seconds.
  const long long scale = digits == 0 ? 1 : digits == 1 ? 10 : digits == 2 ? 100 : 1000;
  TMoment moment;
  moment.Fraction = std::min(std::llround(std::max(ofDay - static_cast<double>(clock), 0.0) * scale), scale - 1);
  if (clock >= 86400) {
    clock -= 86400;
    ++whole;
    moment.Fraction = 0;
  }
  moment.Elapsed = digits == 0 ? std::llround(seconds) : static_cast<long long>(std::floor(seconds + 1e-4));
  const bool elapsed = HasPart(tokens, {TPart::ElapsedHours, TPart::ElapsedMinutes, TPart::ElapsedSeconds});
  const long long time = elapsed ? moment.Elapsed : clock;
  moment.Hour = time / 3600 % 24;
  moment.Minute = time / 60 % 60;
  moment.Second = time % 60;
  // 25569 is 1970-01-01 in the 1900 system, which counts a 29 February
  // 1900 that was not: serials below 61 come before it. The 1904 system
  // (Excel for Mac's) counts from 1904-01-01, 1462 days later.
  const long long days = date1904 ? whole + 1462 - 25569 : whole - 25569 + (whole < 61 ? 1 : 0);
  CivilFromDays(days, moment.Year, moment.Month, moment.Day);
  moment.Weekday = static_cast<unsigned>(((days % 7) + 11) % 7);
  return moment;
}

std::string Padded(long long number, std::size_t width) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%0*lld", static_cast<int>(std::min<std::size_t>(width, 20)), number);
  return digits;
}

// A month's or a day's name in the code's names; five m's give the
// month's first letter.
std::string NameOf(const TToken& token, const TMoment& moment, TDateNames names, bool ofDay) {
  const bool russian = names == TDateNames::Russian;
  if (token.Part == TPart::Day) {
    const char* name =
        russian ? (token.Count == 3 ? kRussianShortDays : kRussianDays)[moment.Weekday] : kEnglishDays[moment.Weekday];
    return token.Count == 3 && !russian ? std::string(name, 3) : name;
  }
  const unsigned m = moment.Month - 1;
  if (token.Count == 3) return russian ? kRussianShortMonths[m] : std::string(kEnglishMonths[m], 3);
  if (token.Count == 5) return russian ? std::string(kRussianMonths[m], 2) : std::string(kEnglishMonths[m], 1);
  return russian ? (ofDay ? kRussianMonthsOfDay : kRussianMonths)[m] : kEnglishMonths[m];
}

std::string ShownToken(const TToken& token, const TMoment& moment, TDateNames names, bool ofDay, bool twelve) {
  switch (token.Part) {
    case TPart::Literal: return token.Text;
    case TPart::Year: return token.Count <= 2 ? Padded(moment.Year % 100, 2) : Padded(moment.Year, 4);
    case TPart::Month:
      return token.Count <= 2 ? Padded(moment.Month, token.Count) : NameOf(token, moment, names, ofDay);
    case TPart::Day: return token.Count <= 2 ? Padded(moment.Day, token.Count) : NameOf(token, moment, names, ofDay);
    case TPart::Hour:
      return Padded(twelve ? (moment.Hour + 11) % 12 + 1 : moment.Hour, std::min<std::size_t>(token.Count, 2));
    case TPart::Minute: return Padded(moment.Minute, std::min<std::size_t>(token.Count, 2));
    case TPart::Second: return Padded(moment.Second, std::min<std::size_t>(token.Count, 2));
    case TPart::Fraction: return Padded(moment.Fraction, token.Count).insert(0, 1, '.');
    case TPart::AmPm:
      if (token.Count == 5) return moment.Hour < 12 ? "AM" : "PM";
      return std::string(1, moment.Hour < 12 ? token.Text[0] : token.Text[2]);
    case TPart::ElapsedHours: return Padded(moment.Elapsed / 3600, token.Count);
    case TPart::ElapsedMinutes: return Padded(moment.Elapsed / 60, token.Count);
    case TPart::ElapsedSeconds: return Padded(moment.Elapsed, token.Count);
  }
  return {};
}

// A serial day and time by its code, or nothing when the number is none a
// spreadsheet shows as one: negative, past 9999-12-31, a date before the
// first day of its system.
std::optional<std::string> ShownDateTime(double serial, bool date1904, const TSection& section,
                                         const std::vector<TToken>& tokens) {
  const bool dated = HasPart(tokens, {TPart::Year, TPart::Month, TPart::Day});
  const double first = dated && !date1904 ? 1 : 0;
  if (!(serial >= first && serial < (date1904 ? 2958466 - 1462 : 2958466))) return std::nullopt;
  const TMoment moment = MomentOf(serial, date1904, tokens);
  TDateNames names = NamesOf(section);
  const bool named = std::any_of(tokens.begin(), tokens.end(), [](const TToken& token) {
    return (token.Part == TPart::Month || token.Part == TPart::Day) && token.Count > 2;
  });
  if (named && names == TDateNames::Unknown) {
    // A locale whose names we do not know: the date as ISO 8601, not a guess.
    char iso[64];
    std::snprintf(iso, sizeof iso, "%04lld-%02u-%02u", moment.Year, moment.Month, moment.Day);
    std::string text = iso;
    if (HasPart(tokens, {TPart::Hour, TPart::Minute, TPart::Second})) {
      std::snprintf(iso, sizeof iso, " %02lld:%02lld:%02lld", moment.Hour, moment.Minute, moment.Second);
      text += iso;
    }
    return text;
  }
  const bool ofDay = std::any_of(tokens.begin(), tokens.end(),
                                 [](const TToken& token) { return token.Part == TPart::Day && token.Count <= 2; });
  const bool twelve = HasPart(tokens, {TPart::AmPm});
  std::string text;
  for (const TToken& token : tokens) text += ShownToken(token, moment, names, ofDay, twelve);
  return text;
}

}  // namespace

std::string ShownNumber(std::string_view value, std::string_view code, bool date1904) {
  const std::string text(value);
  double number = 0;
  if (!ParseDecimal(text, number)) return text;
  const TSection section = FormatSection(code);
  const std::vector<TToken> tokens = DateTokens(section.Text);
  if (!tokens.empty()) {
    if (const std::optional<std::string> shown = ShownDateTime(number, date1904, section, tokens)) return *shown;
    return General(number);
  }
  std::string letters;
  for (std::size_t i = 0; i < section.Text.size(); ++i) {
    if (section.Text[i] == '\x01') {
      ++i;
      continue;
    }
    letters +=
        static_cast<char>(section.Text[i] >= 'A' && section.Text[i] <= 'Z' ? section.Text[i] + 0x20 : section.Text[i]);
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

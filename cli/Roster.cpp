#include "cli/Roster.h"

#include <cstdio>

#include "cli/CliError.h"
#include "cli/WholeFile.h"
#include "shell/files/Utf8.h"
#include "shell/files/Windows1251.h"
#include "cli/Translation.h"

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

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

std::string_view Trim(std::string_view line) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  return line;
}

// Splits at LF, CR LF or a lone CR; a last line without an end counts too.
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

}  // namespace

const char* EncodingName(TRosterEncoding encoding) {
  switch (encoding) {
    case TRosterEncoding::Utf8: return "UTF-8";
    case TRosterEncoding::Utf8WithBom: return _("UTF-8 with BOM");
    case TRosterEncoding::Windows1251: return "Windows-1251";
  }
  return "";
}

TRoster ParseRoster(std::string_view bytes, const std::string& name) {
  const auto failAt = [&](std::size_t line, std::size_t column, const std::string& cause) {
    return CliError(Format(_("%s: line %zu, column %zu: %s"), name.c_str(), line, column, cause.c_str()));
  };
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
    throw CliError(Format(_("%s: UTF-16 text; save the roster as UTF-8 or Windows-1251"), name.c_str()));
  }
  TRoster roster;
  if (bytes.starts_with(kUtf8Bom)) {
    roster.Encoding = TRosterEncoding::Utf8WithBom;
    bytes.remove_prefix(kUtf8Bom.size());
  } else if (!MeantAsUtf8(bytes)) {
    roster.Encoding = TRosterEncoding::Windows1251;
  }
  const bool utf8 = roster.Encoding != TRosterEncoding::Windows1251;

  const std::vector<std::string_view> lines = SplitLines(bytes);
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::size_t lineNumber = index + 1;
    const std::string_view line = lines[index];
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
    const std::string_view surname = Trim(line);
    if (surname.empty()) continue;
    TRosterEntry entry;
    entry.LineNumber = lineNumber;
    if (utf8) {
      entry.SurnameUtf8 = surname;
      entry.Surname = Utf8ToWindows1251(surname);
      if (Windows1251ToUtf8(entry.Surname) != entry.SurnameUtf8) {
        throw failAt(lineNumber, 1, Format(_("\"%s\" has a character that Windows-1251 lacks"),
                                           entry.SurnameUtf8.c_str()));
      }
    } else {
      entry.Surname = surname;
      entry.SurnameUtf8 = Windows1251ToUtf8(surname);
    }
    roster.Entries.push_back(std::move(entry));
  }
  if (roster.Entries.empty()) {
    throw CliError(Format(_("%s: no surnames (the roster is empty or holds only blank lines)"), name.c_str()));
  }
  return roster;
}

TRoster ReadRoster(const std::filesystem::path& path, TFileSystem& files) {
  const TWholeFile file = ReadWholeFile(path, kLargestRoster, files);
  switch (file.Outcome) {
    case TReadOutcome::Read: break;
    case TReadOutcome::Folder: throw CliError(Format(_("%s: is a folder, not a roster"), path.c_str()));
    case TReadOutcome::TooLarge:
      throw CliError(Format(_("%s: not a roster (larger than %ju MiB)"), path.c_str(),
                            static_cast<std::uintmax_t>(kLargestRoster >> 20)));
    case TReadOutcome::Failed: throw CliError(path.string() + ": " + file.Failure);
  }
  return ParseRoster(file.Bytes, path.string());
}

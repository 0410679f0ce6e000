#include "common/ShownText.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "shell/files/FileSystem.h"
#include "common/Utf8.h"
#include "common/Windows1251.h"
#include "common/Wording.h"

std::string ShownWindows1251(std::string_view text) {
  std::string shown;
  for (const char c : Windows1251ToUtf8(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown += escape;
    } else {
      shown += c;
    }
  }
  return shown;
}

namespace {

// The characters that print as nothing, or steer the text around them
// without printing: Unicode's format characters, the fillers that show as
// blanks, the variation selectors and the tags of plane 14.
bool IsFormat(char32_t c) {
  return c == 0xAD || (c >= 0x600 && c <= 0x605) || c == 0x61C || c == 0x6DD || c == 0x70F || c == 0x890 ||
         c == 0x891 || c == 0x8E2 || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 ||
         (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0 ||
         (c >= 0xFFF9 && c <= 0xFFFB) || c == 0x110BD || c == 0x110CD || (c >= 0x1BCA0 && c <= 0x1BCA3) ||
         (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

// What a reader cannot see, or cannot tell from a space.
bool IsInvisible(char32_t c) {
  return c != ' ' && (IsUnicodeBlank(c) || IsFormat(c) || c < 0x20 || (c >= 0x7F && c < 0xA0));
}

void AppendByte(std::string& text, unsigned char byte) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\x%02X", byte);
  text += escape;
}

void AppendCodePoint(std::string& text, char32_t c) {
  char code[16];
  std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(c));
  text += code;
}

// One character as a message shows it; control bytes, DEL and broken bytes
// as \xNN, whatever else is invisible as <U+XXXX> when invisible says so.
void AppendShown(std::string& text, std::string_view bytes, const TUtf8Character& character, bool invisible) {
  if (!character.Valid) {
    for (const char c : bytes) AppendByte(text, static_cast<unsigned char>(c));
  } else if (character.CodePoint < 0x20 || character.CodePoint == 0x7F) {
    AppendByte(text, static_cast<unsigned char>(character.CodePoint));
  } else if (invisible) {
    AppendCodePoint(text, character.CodePoint);
  } else {
    text += bytes;
  }
}

// Whether Windows-1251 holds the character: it converts there and back.
bool InWindows1251(std::string_view bytes) { return Windows1251ToUtf8(Utf8ToWindows1251(bytes)) == bytes; }

}  // namespace

std::string ShownName(std::string_view utf8) {
  std::string shown;
  for (std::string_view rest = utf8; !rest.empty();) {
    const TUtf8Character character = DecodeUtf8(rest);
    const std::string_view bytes = rest.substr(0, character.Length);
    // A space at either end is seen only by where the text stops.
    const bool end = bytes == " " && (rest.data() == utf8.data() || rest.size() == 1);
    AppendShown(shown, bytes, character, end || (character.Valid && IsInvisible(character.CodePoint)));
    rest.remove_prefix(character.Length);
  }
  return shown;
}

// PathText: the UTF-8 of the name on every platform (native() is UTF-16 on
// Windows).
std::string ShownPath(const std::filesystem::path& path) { return ShownName(PathText(path)); }

std::string CharactersWindows1251Lacks(std::string_view utf8) {
  // A hostile text may hold a million of them: the first few distinct ones
  // tell enough.
  constexpr std::size_t kListed = 8;
  std::vector<std::string> listed;
  std::size_t more = 0;
  while (!utf8.empty()) {
    const TUtf8Character character = DecodeUtf8(utf8);
    const std::string_view bytes = utf8.substr(0, character.Length);
    utf8.remove_prefix(character.Length);
    if (character.Valid && InWindows1251(bytes)) continue;
    std::string shown;
    AppendShown(shown, bytes, character, character.Valid && IsInvisible(character.CodePoint));
    if (std::find(listed.begin(), listed.end(), shown) != listed.end()) continue;
    if (listed.size() < kListed)
      listed.push_back(std::move(shown));
    else
      ++more;
  }
  std::string text;
  for (const std::string& shown : listed) text += (text.empty() ? "" : ", ") + shown;
  if (more > 0) text += ", " + Format(WordingPlural("%zu more", "%zu more", more), more);
  return text;
}

std::string ShownUtf8Line(std::string_view utf8) {
  std::string shown;
  while (!utf8.empty()) {
    const TUtf8Character character = DecodeUtf8(utf8);
    const std::string_view bytes = utf8.substr(0, character.Length);
    utf8.remove_prefix(character.Length);
    AppendShown(shown, bytes, character, character.Valid && IsInvisible(character.CodePoint) && !InWindows1251(bytes));
  }
  return shown;
}

/*
 * Walks UTF-8 text character by character with DecodeUtf8 to recognise it, trim it and make its
 * hidden characters visible. The loops advance by the Length the decoder reports, and ShownName
 * does so for malformed input too, so Length must never be 0. IsInvisible builds on IsBlank: what
 * trimming drops at the ends is shown as a code inside a name, except the plain space.
 */
#include "group/Utf8.h"

#include <cstdio>

#include "shell/files/Utf8.h"
#include "shell/files/Windows1251.h"

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const TUtf8Character character = DecodeUtf8(text);
    if (!character.Valid) return false;
    text.remove_prefix(character.Length);
  }
  return true;
}

bool IsCyrillicUtf8(std::string_view text) {
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  // The loop goes on after the first Cyrillic letter, because a malformed byte later on still
  // makes the answer false.
  bool cyrillic = false;
  while (!text.empty()) {
    const TUtf8Character character = DecodeUtf8(text);
    if (!character.Valid) return false;
    if (character.CodePoint >= 0x400 && character.CodePoint <= 0x4FF) cyrillic = true;
    text.remove_prefix(character.Length);
  }
  return cyrillic;
}

std::string ShownWindows1251(std::string_view text) {
  std::string shown;
  for (const char c : Windows1251ToUtf8(text)) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes of a multi-byte character are 0x80 or higher, so testing the converted text byte by
    // byte catches control characters only: a tab becomes \x09.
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

// What trimming a name drops: White_Space and the zero-width characters.
bool IsBlank(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0xAD || c == 0x1680 ||
         c == 0x180E || (c >= 0x2000 && c <= 0x200F) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x2060 || c == 0x3000 || c == 0xFEFF;
}

// What a reader cannot see, or cannot tell from a space.
bool IsInvisible(char32_t c) { return c != ' ' && (IsBlank(c) || c < 0x20 || (c >= 0x7F && c < 0xA0)); }

}  // namespace

std::string_view TrimUnicodeBlanks(std::string_view utf8) {
  while (!utf8.empty()) {
    const TUtf8Character first = DecodeUtf8(utf8);
    if (!first.Valid || !IsBlank(first.CodePoint)) break;
    utf8.remove_prefix(first.Length);
  }
  // From the end: a character starts at its last byte that is not a
  // continuation byte, at most four bytes back.
  while (!utf8.empty()) {
    std::size_t start = utf8.size() - 1;
    while (start > 0 && utf8.size() - start < 4 && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80) --start;
    const TUtf8Character last = DecodeUtf8(utf8.substr(start));
    // U+00A0 is C2 A0: start steps back from A0 to C2, the decoded length 2 equals the two bytes
    // left, and both go. A decoded length short of the end means stray bytes, and trimming stops.
    if (!last.Valid || last.Length != utf8.size() - start || !IsBlank(last.CodePoint)) break;
    utf8.remove_suffix(last.Length);
  }
  return utf8;
}

std::string ShownName(std::string_view utf8) {
  std::string shown;
  while (!utf8.empty()) {
    const TUtf8Character character = DecodeUtf8(utf8);
    // Malformed bytes are copied as they are.
    if (character.Valid && IsInvisible(character.CodePoint)) {
      char code[16];
      std::snprintf(code, sizeof code, "<U+%04X>", static_cast<unsigned>(character.CodePoint));
      shown += code;
    } else {
      shown += utf8.substr(0, character.Length);
    }
    utf8.remove_prefix(character.Length);
  }
  return shown;
}

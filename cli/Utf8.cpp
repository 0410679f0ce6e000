/*
 * Judges a text's encoding by decoding it one character at a time, and turns Windows-1251 text
 * into a form whose control bytes can be seen.
 */
#include "cli/Utf8.h"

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
  bool cyrillic = false;
  while (!text.empty()) {
    const TUtf8Character character = DecodeUtf8(text);
    if (!character.Valid) return false;
    if (character.CodePoint >= 0x400 && character.CodePoint <= 0x4FF) cyrillic = true;
    text.remove_prefix(character.Length);
  }
  // Pure ASCII is well formed but gives false, since nothing in it tells the two encodings apart.
  return cyrillic;
}

std::string ShownWindows1251(std::string_view text) {
  std::string shown;
  for (const char c : Windows1251ToUtf8(text)) {
    // Where char is signed, 0xD0 would be negative and wrongly pass as below 0x20.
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

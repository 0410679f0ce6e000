#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The one UTF-8 decoder of the program: the conversion to Windows-1251 and
// quest-cli's roster both read UTF-8 through it, so they never disagree about
// what a character or a broken byte is.

// One character at the start of a text.
struct TUtf8Character {
  char32_t CodePoint = 0;  // when Valid
  std::size_t Length = 0;  // bytes taken; for an ill-formed start, the bytes to skip
  bool Valid = false;
};

// Decodes the character at the start of a non-empty text. Overlong forms,
// surrogates and values past U+10FFFF are ill-formed. An ill-formed start is
// skipped as one unit: its first byte and the continuation bytes after it, up
// to the length that byte announces.
TUtf8Character DecodeUtf8(std::string_view text);

// Appends the UTF-8 bytes of a code point up to U+10FFFF.
void AppendUtf8(std::string& text, char32_t codePoint);

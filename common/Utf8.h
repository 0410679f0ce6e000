#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The one UTF-8 decoder of the program, and what the program knows of UTF-8
// besides: the conversion to Windows-1251, the messages and the teacher's
// operations all read UTF-8 through it, so they never disagree about what a
// character or a broken byte is. What is UTF-8 and what Windows-1251 among
// the files users bring, and the names pasted with blanks around them, are
// told here too.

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

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// True when every byte belongs to a well-formed sequence.
bool IsUtf8(std::string_view text);

// True when text is plainly UTF-8 rather than Windows-1251: well-formed
// UTF-8 (after a byte-order mark, if any) with at least one Cyrillic letter.
// Windows-1251 Cyrillic is almost never well-formed UTF-8.
bool IsCyrillicUtf8(std::string_view text);

// Whether a character is a blank that a name is trimmed of (TrimUnicodeBlanks).
bool IsUnicodeBlank(char32_t c);

// A name without the blanks at either end that a list pasted from a web
// page or a word processor brings along: besides ASCII blanks, the Unicode
// White_Space characters (U+00A0 no-break space, U+2000 to U+200A, U+202F,
// U+205F, U+3000, ...) and the characters that take no room at all (U+200B
// to U+200F, U+2060, U+FEFF, the soft hyphen U+00AD). Text that is not
// well-formed UTF-8 is trimmed as far as it decodes.
std::string_view TrimUnicodeBlanks(std::string_view utf8);

// UTF-16 (little- or big-endian, without its byte-order mark) as UTF-8. What
// is not UTF-16 stays visibly broken rather than lost: a lone surrogate
// becomes the three bytes that would encode it, which are not UTF-8, and an
// odd last byte the byte 0xFF.
std::string Utf16ToUtf8(std::string_view bytes, bool littleEndian);

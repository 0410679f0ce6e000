#pragma once

#include <string>
#include <string_view>

// What quest-cli needs to know of UTF-8 to tell it from Windows-1251, the
// two encodings its users' files come in; characters are decoded by the one
// decoder in shell/files.

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// True when every byte belongs to a well-formed sequence.
bool IsUtf8(std::string_view text);

// True when text is plainly UTF-8 rather than Windows-1251: well-formed
// UTF-8 (after a byte-order mark, if any) with at least one Cyrillic letter.
// Windows-1251 Cyrillic is almost never well-formed UTF-8.
bool IsCyrillicUtf8(std::string_view text);

// Windows-1251 text as UTF-8 for a person, control bytes shown as \xNN so
// that line ends and tabs inside a text can be seen.
std::string ShownWindows1251(std::string_view text);

// A name without the blanks at either end that a list pasted from a web
// page or a word processor brings along: besides ASCII blanks, the Unicode
// White_Space characters (U+00A0 no-break space, U+2000 to U+200A, U+202F,
// U+205F, U+3000, ...) and the characters that take no room at all (U+200B
// to U+200F, U+2060, U+FEFF, the soft hyphen U+00AD). Text that is not
// well-formed UTF-8 is trimmed as far as it decodes.
std::string_view TrimUnicodeBlanks(std::string_view utf8);

// A name for a message that sets it beside another: the characters that
// print as nothing or as a mere space (all but the space itself) shown as
// <U+00A0>, so that two names that look the same are seen to differ.
std::string ShownName(std::string_view utf8);

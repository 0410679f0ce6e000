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

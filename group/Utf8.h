#pragma once

#include <filesystem>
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

// A name from outside (a surname, a file name, a path) as a message shows
// it, so that it can neither hide from the reader nor forge a line of the
// message: control bytes and the bytes of broken UTF-8 as \xNN (a line feed
// as \x0A, an escape as \x1B); the characters that print as nothing, as a
// mere space or that steer the text around them (no-break and zero-width
// spaces, bidirectional controls, tag characters, variation selectors) as
// <U+00A0>; and a space at either end as <U+0020>. So two names that look the
// same are seen to differ.
std::string ShownName(std::string_view utf8);

// A text that Windows-1251 cannot hold whole: the characters it lacks, in
// order of their first place, as ShownName shows them or as themselves
// when visible ("<U+E0041>", "😀"); broken UTF-8 bytes as \xNN. Empty when
// the text converts to Windows-1251 and back unchanged.
std::string CharactersWindows1251Lacks(std::string_view utf8);

// A line of a UTF-8 text as a report shows it: control bytes and broken
// bytes as \xNN, and the characters that Windows-1251 lacks and that print as
// nothing as <U+E0041>, so that a character a sheet cannot hold is seen.
std::string ShownUtf8Line(std::string_view utf8);

// A path as a message shows it: ShownName of its bytes.
std::string ShownPath(const std::filesystem::path& path);

// UTF-16 (little- or big-endian, without its byte-order mark) as UTF-8. What
// is not UTF-16 stays visibly broken rather than lost: a lone surrogate
// becomes the three bytes that would encode it, which are not UTF-8, and an
// odd last byte the byte 0xFF.
std::string Utf16ToUtf8(std::string_view bytes, bool littleEndian);

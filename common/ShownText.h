#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// A text from outside as a message or a report shows it, so that what
// cannot be seen, or cannot be written to a sheet, is seen; characters are
// read by the one UTF-8 decoder (Utf8.h).

// Windows-1251 text as UTF-8 for a person, control bytes shown as \xNN so
// that line ends and tabs inside a text can be seen.
std::string ShownWindows1251(std::string_view text);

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

#pragma once

#include <string>
#include <string_view>

// Text crosses between the user (UTF-8) and the program state (Windows-1251)
// only through these two. They convert by a fixed table, so that no file or
// descriptor is needed at any moment of a run.

// A character that Windows-1251 lacks becomes one "?", and so does each byte
// that is not valid UTF-8; the rest of the text is kept.
std::string Utf8ToWindows1251(std::string_view utf8);

// Every Windows-1251 byte has a character except 0x98, which becomes U+FFFD.
std::string Windows1251ToUtf8(std::string_view text);

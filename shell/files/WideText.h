#pragma once

#include <string>
#include <string_view>

// UTF-8, the program's text, to and from UTF-16, the Windows calls' text.
// Bytes that are not UTF-8 give an empty result and false.
bool WideFromUtf8(std::string_view utf8, std::wstring& wide);
std::string Utf8FromWide(std::wstring_view wide);

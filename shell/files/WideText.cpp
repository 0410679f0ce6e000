/*
 * Converts between UTF-8 and UTF-16 in two calls each way: one measures, the next fills a string
 * of that size.
 */
#include "shell/files/WideText.h"

#include <windows.h>

bool WideFromUtf8(std::string_view utf8, std::wstring& wide) {
  wide.clear();
  // The system call returns 0 for a zero length, which would look like a failure below.
  if (utf8.empty()) return true;
  const int size = static_cast<int>(utf8.size());
  const int count = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (count <= 0) return false;
  wide.resize(static_cast<std::size_t>(count));
  return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), count) == count;
}

std::string Utf8FromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  // With flags 0 an unpaired surrogate becomes U+FFFD instead of failing the call.
  const int count = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (count <= 0) return {};
  std::string utf8(static_cast<std::size_t>(count), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), count, nullptr, nullptr);
  return utf8;
}

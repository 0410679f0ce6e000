/*
 * Converts paths to and from UTF-8 through u8string, so the native narrow encoding never matters.
 */
#include "shell/files/FileSystem.h"

std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::filesystem::path TextPath(std::string_view utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

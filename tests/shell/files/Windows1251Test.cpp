/*
 * Pins down both directions of the Windows-1251 conversion: text to bytes, with a question mark
 * for what the code page lacks, and bytes back to UTF-8.
 */
#include "shell/files/Windows1251.h"

#include <gtest/gtest.h>

namespace {

TEST(Windows1251, ConvertsCyrillicAndMarksEachMissingCharacterOnce) {
  const struct {
    const char* Name;
    std::string Utf8;
    // Raw code page bytes, one per Cyrillic letter: the twelve UTF-8 bytes of the surname become
    // six.
    std::string Expected;
  } cases[] = {
      {"Cyrillic surname", "Иванов", "\xC8\xE2\xE0\xED\xEE\xE2"},
      {"yo and numero sign", "Ёё№", "\xA8\xB8\xB9"},
      {"Latin letter outside the code page", "Müller", "M?ller"},
      {"CJK character", "李Ли", "?\xCB\xE8"},
      {"emoji outside the basic plane", "Я😀я", "\xDF?\xFF"},
      {"several in a row", "éé漢", "???"},
      {"broken UTF-8 byte", "a\xFF" "b", "a?b"},
      {"truncated sequence at the end", "a\xD0", "a?"},
      {"overlong form, one unit", "a\xE0\x80\x80" "b", "a?b"},
      {"overlong two-byte form, two bytes", "\xC0\x80", "??"},
      {"flag: a black flag and invisible tags", "\xF0\x9F\x8F\xB4\xF3\xA0\x81\xA7\xF3\xA0\x81\xBF", "?"},
      {"empty", "", ""},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(Utf8ToWindows1251(test.Utf8), test.Expected) << test.Name;
  }
}

TEST(Windows1251, EveryByteButOneComesBackUnchanged) {
  std::string all;
  for (int byte = 1; byte < 256; ++byte) {
    // Windows-1251 assigns no character to 0x98, so that byte has no round trip to check; zero is
    // left out by the loop's start.
    if (byte != 0x98) all.push_back(static_cast<char>(byte));
  }
  EXPECT_EQ(Utf8ToWindows1251(Windows1251ToUtf8(all)), all);
  EXPECT_EQ(Windows1251ToUtf8("\xCA\xF3\xF0\xF1\xEE\xE2\xE0\xFF"), "Курсовая");
}

}  // namespace

#include "common/Utf8.h"

#include <gtest/gtest.h>

namespace {

struct TDecodeCase {
  const char* Name;
  std::string Bytes;
  bool Valid;
  char32_t CodePoint;
  std::size_t Length;
};

TEST(Utf8, DecodesOneCharacterOrSkipsOneIllFormedUnit) {
  const TDecodeCase cases[] = {
      {"ASCII", "Ab", true, U'A', 1},
      {"NUL", std::string(1, '\0'), true, 0, 1},
      {"two bytes", "\xD0\x96x", true, 0x0416, 2},               // Ж
      {"three bytes", "\xE2\x82\xAC", true, 0x20AC, 3},          // €
      {"four bytes", "\xF0\x9F\x98\x80", true, 0x1F600, 4},      // 😀
      {"last code point", "\xF4\x8F\xBF\xBF", true, 0x10FFFF, 4},
      {"lone continuation byte", "\x80" "a", false, 0, 1},
      {"overlong two bytes", "\xC0\x80", false, 0, 1},
      {"overlong three bytes", "\xE0\x80\x80", false, 0, 3},
      {"surrogate", "\xED\xA0\x80", false, 0, 3},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false, 0, 4},
      {"F5 starts nothing", "\xF5\x80", false, 0, 1},
      {"cut by the end", "\xD0", false, 0, 1},
      {"cut by an ASCII byte", "\xE2\x82" "A", false, 0, 2},
  };
  for (const TDecodeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TUtf8Character character = DecodeUtf8(c.Bytes);
    EXPECT_EQ(character.Valid, c.Valid);
    if (c.Valid) {
      EXPECT_EQ(character.CodePoint, c.CodePoint);
    }
    EXPECT_EQ(character.Length, c.Length);
  }
}

TEST(Utf8, EncodesEachLength) {
  const std::pair<char32_t, std::string> cases[] = {
      {U'z', "z"}, {0x0416, "\xD0\x96"}, {0x20AC, "\xE2\x82\xAC"}, {0x1F600, "\xF0\x9F\x98\x80"},
  };
  for (const auto& [codePoint, bytes] : cases) {
    std::string text = "<";
    AppendUtf8(text, codePoint);
    EXPECT_EQ(text, "<" + bytes) << static_cast<unsigned>(codePoint);
  }
}

}  // namespace

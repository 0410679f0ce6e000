/*
 * Checks decoding, encoding, classifying and trimming of UTF-8, and conversion from UTF-16,
 * against tables that spell out the bytes. Each expected value stands in its table, so no function
 * is checked by means of another. Ill-formed input is treated as data and not as an error: the
 * decoder gives a length to skip, the classifiers answer false, trimming stops at it, and the
 * UTF-16 converter turns it into bytes that are not valid UTF-8.
 */
#include "common/Utf8.h"

#include <gtest/gtest.h>

namespace {

// Length is in bytes and counts for ill-formed input too, since it tells a reader how far to
// advance. CodePoint has a meaning only where Valid is true.
struct TDecodeCase {
  const char* Name;
  std::string Bytes;
  bool Valid;
  char32_t CodePoint;
  std::size_t Length;
};

// An ill-formed unit is a lead byte with the continuation bytes that it announces and that are
// there. E0 80 80 is thus skipped as three bytes, while E2 82 before an A is skipped as two, so
// that the A is not lost. C0 and F5 can start nothing and count as one byte, which leaves the 80
// after them to be a unit of its own.
TEST(Utf8, DecodesOneCharacterOrSkipsOneIllFormedUnit) {
  const TDecodeCase cases[] = {
      {"ASCII", "Ab", true, U'A', 1},
      {"NUL", std::string(1, '\0'), true, 0, 1},
      {"two bytes", "\xD0\x96x", true, 0x0416, 2},           // Ж
      {"three bytes", "\xE2\x82\xAC", true, 0x20AC, 3},      // €
      {"four bytes", "\xF0\x9F\x98\x80", true, 0x1F600, 4},  // 😀
      {"last code point", "\xF4\x8F\xBF\xBF", true, 0x10FFFF, 4},
      {"lone continuation byte",
       "\x80"
       "a",
       false, 0, 1},
      {"overlong two bytes", "\xC0\x80", false, 0, 1},
      {"overlong three bytes", "\xE0\x80\x80", false, 0, 3},
      {"surrogate", "\xED\xA0\x80", false, 0, 3},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false, 0, 4},
      {"F5 starts nothing", "\xF5\x80", false, 0, 1},
      {"cut by the end", "\xD0", false, 0, 1},
      {"cut by an ASCII byte",
       "\xE2\x82"
       "A",
       false, 0, 2},
  };
  for (const TDecodeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TUtf8Character character = DecodeUtf8(c.Bytes);
    EXPECT_EQ(character.Valid, c.Valid);
    // The zero in the ill-formed rows is a filler; what the decoder leaves in CodePoint there is
    // not laid down.
    if (c.Valid) {
      EXPECT_EQ(character.CodePoint, c.CodePoint);
    }
    EXPECT_EQ(character.Length, c.Length);
  }
}

// For U+0416 the upper bits are 0x0416 >> 6 = 0x10, giving the lead byte D0, and the lower six are
// 0x16, giving 96.
TEST(Utf8, EncodesEachLength) {
  const std::pair<char32_t, std::string> cases[] = {
      {U'z', "z"},
      {0x0416, "\xD0\x96"},
      {0x20AC, "\xE2\x82\xAC"},
      {0x1F600, "\xF0\x9F\x98\x80"},
  };
  for (const auto& [codePoint, bytes] : cases) {
    // The text starts non-empty to show that the character is appended and what was there is kept.
    std::string text = "<";
    AppendUtf8(text, codePoint);
    EXPECT_EQ(text, "<" + bytes) << static_cast<unsigned>(codePoint);
  }
}

// The second answer needs both well-formed text and at least one Cyrillic letter, so ASCII, a
// byte-order mark alone or "Müller €" do not qualify. One broken byte anywhere makes both answers
// false.
TEST(Utf8, TellsWellFormedTextAndCyrillicUtf8) {
  struct TCase {
    const char* Name;
    std::string Text;
    bool Utf8;
    bool CyrillicUtf8;
  };
  const TCase cases[] = {
      {"empty", "", true, false},
      {"ASCII", "Ivanov;23", true, false},
      {"Cyrillic", "Иванов", true, true},
      {"Cyrillic after a byte-order mark", "\xEF\xBB\xBFИв", true, true},
      {"a byte-order mark alone", "\xEF\xBB\xBF", true, false},
      {"other letters only", "Müller €", true, false},
      {"Windows-1251 Cyrillic", "\xC8\xE2\xE0\xED\xEE\xE2", false, false},
      {"Cyrillic with one broken byte", "Ив\xFF", false, false},
      {"overlong", "\xC0\x80", false, false},
      {"surrogate", "\xED\xA0\x80", false, false},
      {"cut at the end", "Ив\xD0", false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(IsUtf8(c.Text), c.Utf8);
    EXPECT_EQ(IsCyrillicUtf8(c.Text), c.CyrillicUtf8);
  }
}

// The two ends are trimmed independently: in "\xFF x " the broken byte protects the space after
// it, yet the last space still goes. A cut sequence such as E2 80 stays, although some blanks
// begin with the same bytes. Text made of blanks alone becomes empty.
TEST(Utf8, TrimsUnicodeBlanksAtEitherEndOnly) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {" \t Иванов \r\n", "Иванов"},
      {"\xC2\xA0Иванов\xE2\x80\x8B", "Иванов"},    // no-break space, zero-width space
      {"\xEF\xBB\xBF\xC2\xADx\xE3\x80\x80", "x"},  // byte-order mark, soft hyphen, ideographic space
      {"\xE2\x80\xAF"
       "a b\xE2\x81\xA0",
       "a b"},                         // inside blanks stay
      {"\xC2\x85x\xE2\x80\xA8", "x"},  // next line, line separator
      {"\xFF x ", "\xFF x"},           // broken bytes stop the trimming
      {" x \xFF", "x \xFF"},
      {"\xE2\x80", "\xE2\x80"},
      {"\xE2\x80\x8B", ""},
  };
  for (const auto& [text, trimmed] : cases) {
    // Prints control characters as escapes, so that the failing case can be told from the trace.
    SCOPED_TRACE(::testing::PrintToString(text));
    EXPECT_EQ(TrimUnicodeBlanks(text), trimmed);
  }
}

// A pair is joined into one character: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. A
// lone surrogate is written as the three bytes its number would take, a form that IsUtf8 refuses,
// and an odd last byte becomes FF.
TEST(Utf8, ReadsUtf16InEitherByteOrder) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    bool LittleEndian;
    std::string Utf8;
  };
  // Bytes that include a zero are given with their length, because a string built from a bare
  // literal ends at the first NUL.
  const TCase cases[] = {
      {"ASCII, little-endian", std::string("A\0b\0", 4), true, "Ab"},
      {"ASCII, big-endian", std::string("\0A\0b", 4), false, "Ab"},
      {"Cyrillic", "\x18\x04\x32\x04", true, "Ив"},
      {"a pair of surrogates", std::string("\x3D\xD8\x00\xDE", 4), true, "\xF0\x9F\x98\x80"},
      {"a pair, big-endian", std::string("\xD8\x3D\xDE\x00", 4), false, "\xF0\x9F\x98\x80"},
      {"a lone high surrogate stays visibly broken",
       std::string("\x00\xD8"
                   "A\0",
                   4),
       true,
       "\xED\xA0\x80"
       "A"},
      {"a lone low surrogate", std::string("\x00\xDC", 2), true, "\xED\xB0\x80"},
      {"a high surrogate at the end", "\x3D\xD8", true, "\xED\xA0\xBD"},
      {"an odd last byte", std::string("A\0B", 3), true, "A\xFF"},
      {"empty", "", true, ""},
      {"Cyrillic, big-endian", std::string("\x04\x18\x04\x32", 4), false, "Ив"},
      {"a pair for a tag character", std::string("\x40\xDB\x41\xDC", 4), true, "\U000E0041"},
      {"a NUL", std::string("\x00\x00", 2), true, std::string(1, '\0')},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Utf16ToUtf8(c.Bytes, c.LittleEndian), c.Utf8);
  }
}

}  // namespace

/*
 * Holds the two converters between UTF-8 and Windows-1251 to hand-written cases, to a round trip,
 * and to the C library's iconv for every byte and for the characters U+0001 to U+FFFF without the
 * surrogates. What cannot be converted becomes ? on the way to Windows-1251 and U+FFFD on the way
 * back. The last test converts in a child process that can open no descriptor.
 */
#include "common/Windows1251.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <iconv.h>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Marks are neither merged nor counted by bytes: three missing characters in a row give three, and
// E0 80 80, one ill-formed unit, gives one. C0 80 is two units and gives two. Invisible tags leave
// no mark, so the flag with its two tags gives a single ?.
TEST(Windows1251, ConvertsCyrillicAndMarksEachMissingCharacterOnce) {
  const struct {
    const char* Name;
    std::string Utf8;
    std::string Expected;
  } cases[] = {
      {"Cyrillic surname", "Иванов", "\xC8\xE2\xE0\xED\xEE\xE2"},
      {"yo and numero sign", "Ёё№", "\xA8\xB8\xB9"},
      {"Latin letter outside the code page", "Müller", "M?ller"},
      {"CJK character", "李Ли", "?\xCB\xE8"},
      {"emoji outside the basic plane", "Я😀я", "\xDF?\xFF"},
      {"several in a row", "éé漢", "???"},
      {"broken UTF-8 byte",
       "a\xFF"
       "b",
       "a?b"},
      {"truncated sequence at the end", "a\xD0", "a?"},
      {"overlong form, one unit",
       "a\xE0\x80\x80"
       "b",
       "a?b"},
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
    // Windows-1251 assigns no character to 0x98; it would turn into U+FFFD and come back as a ?.
    if (byte != 0x98) all.push_back(static_cast<char>(byte));
  }
  EXPECT_EQ(Utf8ToWindows1251(Windows1251ToUtf8(all)), all);
  EXPECT_EQ(Windows1251ToUtf8("\xCA\xF3\xF0\xF1\xEE\xE2\xE0\xFF"), "Курсовая");
}

// The C library's own converter, as an independent reference for the table.
// Returns false where it refuses the input.
bool IconvConvert(const char* to, const char* from, const std::string& input, std::string& output) {
  const iconv_t handle = iconv_open(to, from);
  // Throwing keeps a converter that iconv does not offer from passing for a refused input.
  if (handle == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open");
  // iconv takes a pointer to non-const char, though it only reads the input.
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  // Enough for the single characters that the tests pass. Longer output would make iconv fail,
  // which would look like a refusal.
  char buffer[16];
  char* out = buffer;
  std::size_t outLeft = sizeof buffer;
  const std::size_t result = iconv(handle, &in, &inLeft, &out, &outLeft);
  iconv_close(handle);
  // iconv has moved out past the last byte written. After a refusal the callers replace whatever
  // is here.
  output.assign(buffer, out);
  return result != static_cast<std::size_t>(-1);
}

TEST(Windows1251, AgreesWithTheCLibrarysCodePageOnEveryByte) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const std::string one(1, static_cast<char>(byte));
    std::string expected;
    if (!IconvConvert("UTF-8", "WINDOWS-1251", one, expected)) expected = "\xEF\xBF\xBD";
    EXPECT_EQ(Windows1251ToUtf8(one), expected);
  }
}

TEST(Windows1251, AgreesWithTheCLibrarysCodePageOnEveryCharacterOfTheBasicPlane) {
  int mismatches = 0;
  for (char32_t c = 1; c < 0x10000; ++c) {
    // Surrogates are no characters and have no valid UTF-8 form to compare.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string utf8;
    if (c < 0x80) {
      utf8 = std::string(1, static_cast<char>(c));
    } else if (c < 0x800) {
      utf8 = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      // U+20AC, for example, splits into 2, 2 and 0x2C, which gives E2 82 AC. Building the bytes
      // here keeps the comparison independent of AppendUtf8.
      utf8 = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
              static_cast<char>(0x80 | (c & 0x3F))};
    }
    std::string expected;
    if (!IconvConvert("WINDOWS-1251", "UTF-8", utf8, expected)) expected.assign(1, '?');
    // The counter moves only on a difference, and goes on after the tenth, so that the check below
    // shows the full number while the log stays short.
    if (Utf8ToWindows1251(utf8) != expected && ++mismatches <= 10) {
      ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c);
    }
  }
  EXPECT_EQ(mismatches, 0);
}

// Converts two texts after giving up every descriptor; exits 0 when both
// came out right.
[[noreturn]] void ConvertWithoutDescriptors() {
  const rlimit none{0, 0};
  // The limit stops new descriptors from being opened; those already open stay. Exit code 2 tells
  // a failure to set it from a wrong conversion, which gives 1.
  if (setrlimit(RLIMIT_NOFILE, &none) != 0) std::_Exit(2);
  const bool ok = Utf8ToWindows1251("Шифр задания :  ") == "\xD8\xE8\xF4\xF0 \xE7\xE0\xE4\xE0\xED\xE8\xFF :  " &&
                  Windows1251ToUtf8("\xC3\xEE\xF0\xEE\xE4") == "Город";
  std::_Exit(ok ? 0 : 1);
}

TEST(Windows1251, ConvertsWithNoDescriptorLeft) {
  // The sheet's texts are converted at the end of a run that may have used up
  // every descriptor; the conversion must not need one. A fresh process, so
  // that nothing this program did before has prepared it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The empty pattern matches whatever the child prints, so the exit code alone decides.
  EXPECT_EXIT(ConvertWithoutDescriptors(), ::testing::ExitedWithCode(0), "");
}

}  // namespace

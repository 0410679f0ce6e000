#include "common/Windows1251.h"

#include <array>

#include "common/Utf8.h"

namespace {

constexpr char32_t kNoCharacter = 0;

// The characters of the bytes 0x80 to 0xBF; 0x98 has none. 0xC0 to 0xFF are
// А to я (U+0410 to U+044F) and 0x00 to 0x7F are ASCII.
constexpr std::array<char32_t, 64> kUpperHalf = {
    0x0402,       0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC,       0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452,       0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    kNoCharacter, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0,       0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401,       0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0,       0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451,       0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
};

constexpr char32_t kCyrillicA = 0x0410;
constexpr unsigned char kCyrillicAByte = 0xC0;
constexpr char32_t kReplacementCharacter = 0xFFFD;
// Tag characters are invisible marks inside emoji (a flag is a black flag and
// tags) and are dropped, as the conversion always did: a flag gives one "?".
constexpr char32_t kFirstTag = 0xE0000;
constexpr char32_t kLastTag = 0xE007F;

// The byte of a character, or none when the code page lacks it.
bool ByteOf(char32_t character, unsigned char& byte) {
  if (character < 0x80) {
    byte = static_cast<unsigned char>(character);
    return true;
  }
  if (character >= kCyrillicA && character < kCyrillicA + 64) {
    byte = static_cast<unsigned char>(kCyrillicAByte + (character - kCyrillicA));
    return true;
  }
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
    if (kUpperHalf[i] == character) {
      byte = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

}  // namespace

std::string Utf8ToWindows1251(std::string_view utf8) {
  std::string result;
  result.reserve(utf8.size());
  while (!utf8.empty()) {
    const TUtf8Character character = DecodeUtf8(utf8);
    utf8.remove_prefix(character.Length);
    if (character.Valid && character.CodePoint >= kFirstTag && character.CodePoint <= kLastTag) continue;
    // An unmappable character or a broken sequence: one "?" and go on after it.
    unsigned char byte = '?';
    if (character.Valid) ByteOf(character.CodePoint, byte);
    result.push_back(static_cast<char>(byte));
  }
  return result;
}

std::string Windows1251ToUtf8(std::string_view text) {
  std::string result;
  result.reserve(text.size() * 2);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    char32_t character = byte;
    if (byte >= kCyrillicAByte)
      character = kCyrillicA + (byte - kCyrillicAByte);
    else if (byte >= 0x80)
      character = kUpperHalf[byte - 0x80];
    if (character == kNoCharacter && byte != 0) character = kReplacementCharacter;
    AppendUtf8(result, character);
  }
  return result;
}

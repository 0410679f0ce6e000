/*
 * Reads and writes UTF-8 one character at a time, and builds the text checks, the trimming and the
 * UTF-16 conversion on that. The checks and the trimming loop over DecodeUtf8, which must not be
 * given an empty text, so they test for that first. They then cut off the Length it reports, which
 * is at least 1 even for broken bytes, so the loops end. Nothing is kept between calls.
 */
#include "common/Utf8.h"

#include <algorithm>

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length that a first byte announces; 1 for a byte that cannot start a
// sequence (a continuation byte, C0, C1, F5 to FF).
std::size_t AnnouncedLength(unsigned char lead) {
  // Tested from the highest lead down, so each test needs only its lower bound. ASCII bytes would
  // also give 1, but DecodeUtf8 has returned them before.
  if (lead >= 0xF0) return lead <= 0xF4 ? 4 : 1;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC2) return 2;
  return 1;
}

}  // namespace

TUtf8Character DecodeUtf8(std::string_view text) {
  // Without the cast a signed char would make bytes from 0x80 up negative, and the range tests
  // would fail.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};
  const std::size_t length = AnnouncedLength(lead);
  // The unit an ill-formed start is skipped as.
  std::size_t skip = std::min(length, text.size());
  // Stops before the first byte that does not continue the sequence, so that byte is read next on
  // its own: E2 82 41 skips two bytes and keeps the "A".
  for (std::size_t i = 1; i < skip; ++i) {
    if (!IsContinuation(byte(i))) {
      skip = i;
      break;
    }
  }
  const TUtf8Character illFormed{0, skip, false};
  // Length 1 here is a byte that cannot start a sequence, since ASCII has returned; a shorter skip
  // means a sequence cut off by another byte or by the end.
  if (length == 1 || skip < length) return illFormed;
  // The second byte's range excludes overlong forms (E0, F0), surrogates (ED)
  // and values past U+10FFFF (F4).
  unsigned char low = 0x80, high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  if (byte(1) < low || byte(1) > high) return illFormed;
  // The mask keeps the lead's payload: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. E2 82 AC starts as
  // 2, becomes 0x82, then 0x20AC.
  char32_t codePoint = lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) codePoint = (codePoint << 6) | (byte(i) & 0x3F);
  return {codePoint, length, true};
}

void AppendUtf8(std::string& text, char32_t codePoint) {
  const auto put = [&](unsigned value) { text.push_back(static_cast<char>(value)); };
  if (codePoint < 0x80) {
    put(codePoint);
  } else if (codePoint < 0x800) {
    put(0xC0 | (codePoint >> 6));
    put(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    put(0xE0 | (codePoint >> 12));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  } else {
    put(0xF0 | (codePoint >> 18));
    put(0x80 | ((codePoint >> 12) & 0x3F));
    put(0x80 | ((codePoint >> 6) & 0x3F));
    put(0x80 | (codePoint & 0x3F));
  }
}

bool IsUtf8(std::string_view text) {
  while (!text.empty()) {
    const TUtf8Character character = DecodeUtf8(text);
    if (!character.Valid) return false;
    text.remove_prefix(character.Length);
  }
  return true;
}

bool IsCyrillicUtf8(std::string_view text) {
  if (text.starts_with(kUtf8Bom)) text.remove_prefix(kUtf8Bom.size());
  bool cyrillic = false;
  while (!text.empty()) {
    const TUtf8Character character = DecodeUtf8(text);
    if (!character.Valid) return false;
    // The walk goes on after the first Cyrillic letter, because a broken byte later must still
    // give false. Empty or pure ASCII text gives false too.
    if (character.CodePoint >= 0x400 && character.CodePoint <= 0x4FF) cyrillic = true;
    text.remove_prefix(character.Length);
  }
  return cyrillic;
}

// White_Space and the zero-width characters.
bool IsUnicodeBlank(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0xAD || c == 0x1680 || c == 0x180E ||
         (c >= 0x2000 && c <= 0x200F) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x2060 ||
         c == 0x3000 || c == 0xFEFF;
}

std::string_view TrimUnicodeBlanks(std::string_view utf8) {
  while (!utf8.empty()) {
    const TUtf8Character first = DecodeUtf8(utf8);
    if (!first.Valid || !IsUnicodeBlank(first.CodePoint)) break;
    utf8.remove_prefix(first.Length);
  }
  // From the end: a character starts at its last byte that is not a
  // continuation byte, at most four bytes back.
  while (!utf8.empty()) {
    std::size_t start = utf8.size() - 1;
    while (start > 0 && utf8.size() - start < 4 && (static_cast<unsigned char>(utf8[start]) & 0xC0) == 0x80) --start;
    const TUtf8Character last = DecodeUtf8(utf8.substr(start));
    // The character must reach the very end: a space followed by a stray 0x80 decodes as one byte
    // of two, and trimming it would cut the stray byte instead.
    if (!last.Valid || last.Length != utf8.size() - start || !IsUnicodeBlank(last.CodePoint)) break;
    utf8.remove_suffix(last.Length);
  }
  return utf8;
}

std::string Utf16ToUtf8(std::string_view bytes, bool littleEndian) {
  const auto unit = [&](std::size_t at) -> char32_t {
    const auto first = static_cast<unsigned char>(bytes[at]);
    const auto second = static_cast<unsigned char>(bytes[at + 1]);
    return littleEndian ? first | (second << 8) : (first << 8) | second;
  };
  std::string text;
  text.reserve(bytes.size());
  std::size_t at = 0;
  for (; at + 1 < bytes.size(); at += 2) {
    const char32_t c = unit(at);
    // The second unit must be there in full before it is read.
    if (c >= 0xD800 && c <= 0xDBFF && at + 3 < bytes.size()) {
      const char32_t low = unit(at + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
        AppendUtf8(text, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        at += 2;
        continue;
      }
    }
    // Only the unpaired surrogate is consumed; the unit after it is read afresh in the next round.
    if (c >= 0xD800 && c <= 0xDFFF) {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      AppendUtf8(text, c);
    }
  }
  if (at < bytes.size()) text += '\xFF';
  return text;
}

#include "common/Utf8.h"

#include <algorithm>

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The length that a first byte announces; 1 for a byte that cannot start a
// sequence (a continuation byte, C0, C1, F5 to FF).
std::size_t AnnouncedLength(unsigned char lead) {
  if (lead >= 0xF0) return lead <= 0xF4 ? 4 : 1;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC2) return 2;
  return 1;
}

}  // namespace

TUtf8Character DecodeUtf8(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1, true};
  const std::size_t length = AnnouncedLength(lead);
  // The unit an ill-formed start is skipped as.
  std::size_t skip = std::min(length, text.size());
  for (std::size_t i = 1; i < skip; ++i) {
    if (!IsContinuation(byte(i))) {
      skip = i;
      break;
    }
  }
  const TUtf8Character illFormed{0, skip, false};
  if (length == 1 || skip < length) return illFormed;
  // The second byte's range excludes overlong forms (E0, F0), surrogates (ED)
  // and values past U+10FFFF (F4).
  unsigned char low = 0x80, high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  if (byte(1) < low || byte(1) > high) return illFormed;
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

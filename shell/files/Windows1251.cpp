#include "shell/files/Windows1251.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace {

// One iconv descriptor for one conversion, closed when done.
class TConverter {
 public:
  TConverter(const char* to, const char* from) : Handle(iconv_open(to, from)) {
    if (Handle == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert from ") + from + " to " + to);
    }
  }
  ~TConverter() { iconv_close(Handle); }
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;

  // Converts what it can; returns false at an input sequence it cannot take,
  // with input advanced to it.
  bool Convert(std::string_view& input, std::string& output) {
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char buffer[256];
    for (;;) {
      char* out = buffer;
      std::size_t outLeft = sizeof buffer;
      const std::size_t result = iconv(Handle, &in, &inLeft, &out, &outLeft);
      output.append(buffer, out);
      input = std::string_view(in, inLeft);
      if (result != static_cast<std::size_t>(-1)) return true;
      if (errno != E2BIG) return false;
    }
  }

 private:
  iconv_t Handle;
};

// Length of the UTF-8 sequence that starts with this byte, 1 for a byte that
// cannot start one.
std::size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

}  // namespace

std::string Utf8ToWindows1251(std::string_view utf8) {
  TConverter converter("WINDOWS-1251", "UTF-8");
  std::string result;
  while (!converter.Convert(utf8, result)) {
    // An unmappable character or a broken sequence: one "?" and go on after it.
    result.push_back('?');
    std::size_t skip = std::min(SequenceLength(static_cast<unsigned char>(utf8.front())), utf8.size());
    for (std::size_t i = 1; i < skip; ++i) {
      if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
        skip = i;
        break;
      }
    }
    utf8.remove_prefix(skip);
  }
  return result;
}

std::string Windows1251ToUtf8(std::string_view text) {
  TConverter converter("UTF-8", "WINDOWS-1251");
  std::string result;
  while (!converter.Convert(text, result)) {
    result += "\xEF\xBF\xBD";
    text.remove_prefix(1);
  }
  return result;
}

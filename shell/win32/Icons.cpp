#include "shell/win32/Icons.h"

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

// The pictures are the Qt window's: XPM is C source, one file for both
// windows and the menu entry's PNG.
#include "shell/icons/program.xpm"
#include "shell/icons/window.xpm"

namespace {

// An XPM of one character per pixel and "#RRGGBB" or "None" colours, as the
// two pictures are, as a 32-bit icon with its transparency mask.
HICON IconFromXpm(const char* const* xpm) {
  int width = 0, height = 0, colours = 0, perPixel = 0;
  if (std::sscanf(xpm[0], "%d %d %d %d", &width, &height, &colours, &perPixel) != 4 || perPixel != 1) {
    return nullptr;
  }
  std::map<char, std::uint32_t> palette;  // 0 alpha: transparent
  for (int i = 1; i <= colours; ++i) {
    const char* entry = xpm[i];
    const char* value = std::strstr(entry + 1, "c ");
    unsigned rgb = 0;
    if (value != nullptr && std::sscanf(value, "c #%6x", &rgb) == 1) {
      palette[entry[0]] = 0xFF000000u | rgb;
    } else {
      palette[entry[0]] = 0;
    }
  }
  // Top-down 32-bit pixels (BGRA, which 0xAARRGGBB is in memory) and a
  // monochrome mask, 1 where the picture is transparent.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
  const int maskStride = ((width + 15) / 16) * 2;
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(maskStride * height), 0);
  for (int y = 0; y < height; ++y) {
    const char* row = xpm[1 + colours + y];
    for (int x = 0; x < width; ++x) {
      const std::uint32_t colour = palette[row[x]];
      pixels[static_cast<std::size_t>(y * width + x)] = colour;
      if ((colour >> 24) == 0) mask[static_cast<std::size_t>(y * maskStride + x / 8)] |= 0x80 >> (x % 8);
    }
  }
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof header;
  header.bV5Width = width;
  header.bV5Height = -height;
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_BITFIELDS;
  header.bV5RedMask = 0x00FF0000;
  header.bV5GreenMask = 0x0000FF00;
  header.bV5BlueMask = 0x000000FF;
  header.bV5AlphaMask = 0xFF000000;
  void* bits = nullptr;
  const HDC screen = ::GetDC(nullptr);
  const HBITMAP colour =
      ::CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0);
  ::ReleaseDC(nullptr, screen);
  if (colour == nullptr) return nullptr;
  std::memcpy(bits, pixels.data(), pixels.size() * sizeof pixels[0]);
  const HBITMAP monochrome = ::CreateBitmap(width, height, 1, 1, mask.data());
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmMask = monochrome;
  info.hbmColor = colour;
  const HICON icon = ::CreateIconIndirect(&info);
  ::DeleteObject(colour);
  ::DeleteObject(monochrome);
  return icon;
}

}  // namespace

HICON WindowIcon() {
  static const HICON icon = IconFromXpm(window_xpm);
  return icon;
}

HICON ProgramIcon() {
  static const HICON icon = IconFromXpm(program_xpm);
  return icon;
}

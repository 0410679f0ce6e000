#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A text of at most W single-byte characters, as the lists and the coordinate
// tables hold them. Assigning a longer text keeps its first W characters.
template <std::size_t W>
struct TBoundedText {
  static constexpr std::size_t Width = W;
  std::string Text;

  void Assign(std::string_view text) { Text.assign(text.substr(0, W)); }
  bool operator==(std::string_view text) const { return Text == text; }
};

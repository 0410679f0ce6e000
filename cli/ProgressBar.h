#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// A one-line progress bar for a long batch, redrawn in place with "\r" on a
// terminal. It draws only when told that its stream is a terminal, so that
// logs and pipes stay clean, and only when the shown figure changes, so that
// drawing never costs more than issuing.
class TProgressBar {
 public:
  TProgressBar(std::FILE* stream, bool isTerminal, std::string label);

  // done of total finished; draws when the bar or the percentage moves.
  void Update(std::size_t done, std::size_t total);
  // Ends the bar's line, if one was drawn.
  void Finish();

  // The bar as drawn for done of total: "label [#####-----]  50% 15/30".
  static std::string Render(const std::string& label, std::size_t done, std::size_t total);

 private:
  std::FILE* Stream;
  bool Enabled;
  std::string Label;
  int LastPercent = -1;
  bool Drawn = false;
};

/*
 * Draws a batch's progress line: Update decides whether the figure is worth redrawing, Render
 * builds the text, and Finish ends the line if one was drawn.
 */
#include "cli/ProgressBar.h"

#include <utility>

namespace {

constexpr std::size_t kWidth = 30;

}  // namespace

TProgressBar::TProgressBar(std::FILE* stream, bool isTerminal, std::string label)
    : Stream(stream), Enabled(isTerminal), Label(std::move(label)) {}

std::string TProgressBar::Render(const std::string& label, std::size_t done, std::size_t total) {
  // done must not exceed total, or kWidth - filled would wrap around; an empty job counts as full.
  const std::size_t filled = total == 0 ? kWidth : done * kWidth / total;
  const std::size_t percent = total == 0 ? 100 : done * 100 / total;
  char figures[64];
  std::snprintf(figures, sizeof figures, "] %3zu%% %zu/%zu", percent, done, total);
  return label + " [" + std::string(filled, '#') + std::string(kWidth - filled, '-') + figures;
}

void TProgressBar::Update(std::size_t done, std::size_t total) {
  if (!Enabled) return;
  const int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
  // With a total of 1000, 10 to 19 done all give 1% and draw once; done == total is drawn
  // regardless.
  if (percent == LastPercent && done != total) return;
  LastPercent = percent;
  std::fprintf(Stream, "\r%s", Render(Label, done, total).c_str());
  std::fflush(Stream);
  Drawn = true;
}

void TProgressBar::Finish() {
  if (!Drawn) return;
  std::fputc('\n', Stream);
  std::fflush(Stream);
  Drawn = false;
}

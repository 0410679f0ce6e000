/*
 * Checks the text drawn for a given share done, then what a bar writes to its stream over a whole
 * run, on a terminal and off it.
 */
#include "cli/ProgressBar.h"

#include <gtest/gtest.h>

namespace {

TEST(CliProgressBar, DrawsTheShareDone) {
  // The bar has 30 cells: 1 of 3 fills 10 of them and prints as 33%.
  const std::tuple<std::size_t, std::size_t, std::string> cases[] = {
      {0, 30, "issuing [------------------------------]   0% 0/30"},
      {15, 30, "issuing [###############---------------]  50% 15/30"},
      {1, 3, "issuing [##########--------------------]  33% 1/3"},
      {30, 30, "issuing [##############################] 100% 30/30"},
  };
  for (const auto& [done, total, drawn] : cases) {
    SCOPED_TRACE(drawn);
    EXPECT_EQ(TProgressBar::Render("issuing", done, total), drawn);
  }
}

// What the bar puts on its stream for done = 1..total.
std::string Output(bool isTerminal, std::size_t total) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&text, &size);
  TProgressBar bar(stream, isTerminal, "x");
  for (std::size_t done = 1; done <= total; ++done) bar.Update(done, total);
  bar.Finish();
  // Closing comes before reading: open_memstream brings the pointer and size up to date only on a
  // flush or close. The buffer then belongs to the caller, hence the free below.
  std::fclose(stream);
  std::string output(text, size);
  std::free(text);
  return output;
}

TEST(CliProgressBar, QuietOffATerminalAndRedrawnOnlyWhenItMoves) {
  EXPECT_EQ(Output(false, 1000), "");
  const std::string drawn = Output(true, 1000);
  EXPECT_EQ(std::count(drawn.begin(), drawn.end(), '\r'), 101);  // once per percent, 0 to 100
  EXPECT_TRUE(drawn.ends_with("\rx [##############################] 100% 1000/1000\n"));
}

}  // namespace

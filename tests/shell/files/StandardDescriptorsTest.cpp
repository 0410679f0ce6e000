#include "shell/files/StandardDescriptors.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "shell/files/TextChannel.h"
#include "tests/support/TempFolder.h"

namespace {

// In a child process: closes the descriptors in mask (bit n for descriptor
// n), opens the standard ones again, then a file, and writes a line to stderr.
// Exits 0 when the file got a descriptor above 2, all three standard ones are
// open, and the line did not reach the file.
[[noreturn]] void CloseThenOpenAFile(int mask) {
  for (int fd = 0; fd <= 2; ++fd) {
    if (mask & (1 << fd)) ::close(fd);
  }
  OpenStandardDescriptors();
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) == -1) std::_Exit(10 + fd);
  }
  TTextChannel sheet;
  sheet.CreateForWriting("sheet.txt");
  std::fputs("a line meant for stderr\n", stderr);
  std::fflush(stderr);
  sheet.Close();
  std::_Exit(TTempFolder::ReadFile("sheet.txt").empty() ? 0 : 1);
}

TEST(StandardDescriptors, AClosedOneNeverBecomesAFileOfTheProgram) {
  for (int mask = 1; mask <= 7; ++mask) {
    SCOPED_TRACE(mask);
    TTempFolder folder;
    EXPECT_EXIT(CloseThenOpenAFile(mask), ::testing::ExitedWithCode(0), "");
  }
}

TEST(StandardDescriptors, OpenOnesAreLeftAsTheyAre) {
  TTempFolder folder;
  const int before = ::fcntl(2, F_GETFL);
  OpenStandardDescriptors();
  EXPECT_EQ(::fcntl(2, F_GETFL), before);
  const int next = ::open("/dev/null", O_RDONLY);
  EXPECT_GT(next, 2);
  ::close(next);
}

}  // namespace

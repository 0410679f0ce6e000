/*
 * Checks how error codes become messages, how a message gets its full stop, and how errno values
 * become codes. The steps chain: ENOSPC maps to 112, which has no text of its own and so reads
 * "I/O error 112".
 */
#include "shell/files/IoError.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(IoError, MessagesComeFromTheTable) {
  const struct {
    std::int32_t Code;
    const char* Message;
  } cases[] = {
      {2, "File not found"},
      {3, "Invalid filename"},
      {4, "Too many open files"},
      {5, "File access denied"},
      {100, "Read beyond end of file"},
      {101, "Disk full"},
      {106, "Invalid numeric input"},
      {23, "I/O error 23"},
      {32, "I/O error 32"},
      {103, "I/O error 103"},
      {112, "I/O error 112"},
      {-7, "I/O error -7"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(IoErrorMessage(test.Code), test.Message) << test.Code;
  }
}

// The last character is compared with ".", which is 46: "d" and "2" lie above it and get a full
// stop, "." and "!" (33) do not. Empty text has no last character and stays empty.
TEST(IoError, ErrorBoxAppendsAFullStopOnlyAfterACharacterAboveIt) {
  EXPECT_EQ(MessageWithFullStop("File not found"), "File not found.");
  EXPECT_EQ(MessageWithFullStop("I/O error 32"), "I/O error 32.");
  EXPECT_EQ(MessageWithFullStop("Done."), "Done.");
  EXPECT_EQ(MessageWithFullStop("Why!"), "Why!");  // "!" sorts before "."
  EXPECT_EQ(MessageWithFullStop(""), "");
}

TEST(IoError, ErrnoMapsOntoTheTableAndNothingElseCollides) {
  const struct {
    int Errno;
    std::int32_t Code;
  } cases[] = {
      {ENOENT, 2}, {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EMFILE, 4},   {ENFILE, 4}, {EACCES, 5},   {EPERM, 5},
      {EROFS, 5},  {EISDIR, 5},  {ENOSPC, 112},     {EDQUOT, 112}, {EIO, 1005}, {EBADF, 1009}, {EINVAL, 1022},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(IoCodeFromErrno(test.Errno), test.Code) << test.Errno;
  }
  // No errno in this range may give a code from 6 to 1000 other than 112, so none can pass for one
  // of the channel's own codes such as 103.
  for (int error = 1; error < 134; ++error) {
    const std::int32_t code = IoCodeFromErrno(error);
    EXPECT_TRUE(code <= 5 || code == 112 || code > 1000) << error << " -> " << code;
  }
}

}  // namespace

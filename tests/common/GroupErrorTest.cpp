/*
 * Checks the messages users see for failed file operations: those built from an IoError, those
 * built from an errno value, and the fixed texts looked up by code. The first two tests also check
 * that control characters in a file name come out escaped.
 */
#include "common/GroupError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace {

struct TDescribeCase {
  std::int32_t Code;
  // Chooses the verb, and several operations share one: SkipBlanksAtEnd and ReadBoundedText both
  // give "cannot read", Write and Flush both "cannot write".
  const char* Operation;
  const char* Shown;
  const char* Described;
};

TEST(GroupError, DescribesAChannelsFailureForTheUser) {
  // An errno without a code of its own is added to kOtherErrnoBase: EIO is 5 on Linux, which gives
  // 1005, and the system's text for it follows in brackets.
  const TDescribeCase cases[] = {
      {kFileNotFound, "OpenForReading", "data/massiv2.txt",
       "data/massiv2.txt: cannot open for reading: File not found"},
      {kFileAccessDenied, "CreateForWriting", "out/01.txt", "out/01.txt: cannot create: File access denied"},
      {kInvalidFilename, "SkipBlanksAtEnd", "x", "x: cannot read: Invalid filename"},
      {kTooManyOpenFiles, "ReadBoundedText", "x", "x: cannot read: Too many open files"},
      {kSharingViolation, "Write", "Курсовая.txt",
       "Курсовая.txt: cannot write: I/O error 32 (held by another program)"},
      {kDiskFull, "Flush", "x", "x: cannot write: I/O error 112 (disk full)"},
      {kOtherErrnoBase + EIO, "Close", "x", "x: cannot close: I/O error 1005 (Input/output error)"},
      // The name is shown so that it cannot forge a line of the message.
      {kFileNotFound, "OpenForReading", "a\nb.txt", "a\\x0Ab.txt: cannot open for reading: File not found"},
  };
  for (const TDescribeCase& c : cases) {
    SCOPED_TRACE(c.Described);
    // The error carries a different name from the one shown, so a message built from the channel's
    // name would fail the comparison.
    const IoError error(c.Code, c.Operation, "channel's own name", 0);
    EXPECT_EQ(DescribeForUser(error, c.Shown), c.Described);
  }
}

TEST(GroupError, DescribesAFailedSystemCall) {
  // The cause is the system's own text for the errno value, so these expectations rest on its
  // English wording.
  EXPECT_EQ(DescribeErrno("out/01.txt", "cannot create", EACCES), "out/01.txt: cannot create: Permission denied");
  EXPECT_EQ(DescribeErrno("out/\x1B[2J.txt", "cannot write", ENOSPC),
            "out/\\x1B[2J.txt: cannot write: No space left on device");
}

// The table of fixed messages has each code once, with the channels' text.
TEST(GroupError, HoldsTheCoresFixedMessages) {
  for (const TIoMessage& message : kIoErrorMessages) {
    SCOPED_TRACE(message.Code);
    EXPECT_EQ(IoErrorMessage(message.Code), message.Text);
    std::size_t same = 0;
    // Each match adds one, and the message matches itself, so a total of 1 means the code is
    // unique; a repeated code would give 2.
    for (const TIoMessage& other : kIoErrorMessages) same += other.Code == message.Code;
    EXPECT_EQ(same, 1u);
  }
}

}  // namespace

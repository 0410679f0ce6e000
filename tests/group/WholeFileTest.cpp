/*
 * Checks that whole-file reading accepts regular files only, keeps to a byte limit and tells its
 * outcomes apart. ReadWholeFile returns an outcome with either the bytes or a reason, while
 * OpenRegularFile hands back a descriptor, or -1 with the reason in a string. Both are tried on
 * the names that MakeNames lays out in a temporary folder, and a failing file system stands in for
 * a disk that breaks during a read.
 */
#include "group/WholeFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "tests/support/FailingFileSystem.h"
#include "tests/support/TempFolder.h"

namespace {

// Bytes are expected only with the outcome Read. Failure has text for Folder and Failed but stays
// empty for TooLarge, where the outcome says it all.
struct TWholeCase {
  const char* Name;
  std::size_t Limit;
  TReadOutcome Outcome;
  std::string Bytes;
  std::string Failure;
};

// A folder of every kind of name: files of 0, 5 and 200,000 bytes, a
// folder, a FIFO nobody writes to, and symbolic links.
void MakeNames(const TTempFolder& folder) {
  folder.Write("empty", "");
  folder.Write("five", "abcde");
  folder.Write("large", std::string(200000, 'x'));
  std::filesystem::create_directory(folder.Path() / "folder");
  // A failed assertion here leaves only this helper, and the calling test runs on.
  ASSERT_EQ(mkfifo((folder.Path() / "fifo").c_str(), 0600), 0);
  // Link targets are resolved from the folder that holds the link, so "five" is the file beside
  // it.
  std::filesystem::create_symlink("five", folder.Path() / "link");
  std::filesystem::create_symlink("nowhere", folder.Path() / "dangling");
}

TEST(WholeFile, ReadsRegularFilesWholeWithinTheirLimit) {
  TTempFolder folder;
  MakeNames(folder);
  // The limits sit on both sides of the edge: 5 bytes pass a limit of 5 but not of 4, and 200,000
  // bytes fail at 199,999.
  const TWholeCase cases[] = {
      {"empty", 10, TReadOutcome::Read, "", ""},
      {"five", 10, TReadOutcome::Read, "abcde", ""},
      {"five", 5, TReadOutcome::Read, "abcde", ""},  // the limit itself is allowed
      {"five", 4, TReadOutcome::TooLarge, "", ""},
      {"large", 1 << 20, TReadOutcome::Read, std::string(200000, 'x'), ""},
      {"large", 199999, TReadOutcome::TooLarge, "", ""},
      {"link", 10, TReadOutcome::Read, "abcde", ""},  // a link to a regular file is that file
      {"folder", 10, TReadOutcome::Folder, "", "is a folder"},
      // A FIFO is refused at once, not waited on.
      {"fifo", 10, TReadOutcome::Failed, "", "is a FIFO, not a regular file"},
      {"missing", 10, TReadOutcome::Failed, "", "cannot open for reading: No such file or directory"},
      {"dangling", 10, TReadOutcome::Failed, "", "cannot open for reading: No such file or directory"},
      {"five/under", 10, TReadOutcome::Failed, "", "cannot open for reading: Not a directory"},
  };
  for (const TWholeCase& c : cases) {
    // The limit is part of the trace because the same name stands in several cases.
    SCOPED_TRACE(std::string(c.Name) + " within " + std::to_string(c.Limit));
    const TWholeFile file = ReadWholeFile(c.Name, c.Limit, SystemFileSystem());
    EXPECT_EQ(file.Outcome, c.Outcome);
    EXPECT_EQ(file.Bytes, c.Bytes);
    EXPECT_EQ(file.Failure, c.Failure);
  }
}

// A read failing part way leaves no bytes, says why, and closes the file.
TEST(WholeFile, ReportsAFailedReadAndClosesTheFile) {
  TTempFolder folder;
  folder.Write("large", std::string(200000, 'x'));
  // The file must be large enough to take at least four reads; with fewer, the last case would
  // never meet its failure. The later cases also show that bytes already read are dropped.
  for (const int failAt : {1, 2, 4}) {
    SCOPED_TRACE(failAt);
    TFailingFileSystem files;
    files.FailingCall = TFailingFileSystem::TCall::Read;
    files.FailAt = failAt;
    const TWholeFile file = ReadWholeFile("large", 1 << 20, files);
    EXPECT_EQ(file.Outcome, TReadOutcome::Failed);
    EXPECT_EQ(file.Bytes, "");
    EXPECT_EQ(file.Failure, "cannot read: Input/output error");
    // Exactly one: none would leak the descriptor, and a second could close a number already given
    // to another file.
    EXPECT_EQ(files.Count(TFailingFileSystem::TCall::Close), 1);
  }
}

TEST(WholeFile, OpensOnlyRegularFiles) {
  TTempFolder folder;
  MakeNames(folder);
  std::string failure;
  const int fd = OpenRegularFile("five", SystemFileSystem(), failure);
  // Asserted, since a failed open would pass -1 on to Close.
  ASSERT_GE(fd, 0);
  EXPECT_EQ(failure, "");
  // The descriptor belongs to the caller, who has to close it.
  SystemFileSystem().Close(fd);
  EXPECT_EQ(OpenRegularFile("folder", SystemFileSystem(), failure), -1);
  // Read before the next call can change it.
  EXPECT_EQ(errno, EISDIR);
  EXPECT_EQ(failure, "is a folder");
  // The string still holds the folder's reason, so this call must overwrite it, not add to it.
  EXPECT_EQ(OpenRegularFile("fifo", SystemFileSystem(), failure), -1);
  EXPECT_EQ(failure, "is a FIFO, not a regular file");
}

}  // namespace

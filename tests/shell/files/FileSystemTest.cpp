/*
 * Checks the file system seam against a real temporary folder: which kinds of names open, what
 * flags a descriptor carries, and how locks, unique names and renames behave. Each test first
 * makes its TTempFolder, because the relative names used afterwards count on the working folder
 * being that one. A refused call gives a negative result and leaves the reason in errno, which is
 * therefore read before another call can change it.
 */
#include "shell/files/FileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

#include "tests/support/TempFolder.h"

namespace {

// Opens name for reading; the errno of a failure, 0 on success.
int OpenError(TFileSystem& files, const char* name) {
  const int fd = files.OpenForReading(name);
  if (fd < 0) return errno;
  files.Close(fd);
  return 0;
}

TEST(FileSystem, ReadsOnlyRegularFilesAndNeverWaits) {
  TTempFolder folder;
  folder.Write("file.txt", "1\r\n");
  std::filesystem::create_directory("folder");
  // No one opens the other end of this FIFO, so a plain blocking open for reading would wait here
  // forever.
  ASSERT_EQ(::mkfifo("fifo", 0600), 0);
  std::filesystem::create_symlink("file.txt", "link.txt");
  std::filesystem::create_symlink("/dev/zero", "zero.txt");
  // The target decides, not the link: link.txt leads to a regular file and opens, while zero.txt
  // leads to a device and gives EACCES.
  const std::pair<const char*, int> cases[] = {
      {"file.txt", 0},    {"link.txt", 0},  {"missing.txt", ENOENT},
      {"folder", EISDIR}, {"fifo", EACCES}, {"zero.txt", EACCES},
  };
  TFileSystem files;
  for (const auto& [name, error] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(OpenError(files, name), error);
  }
}

TEST(FileSystem, KeepsARegularFileWithoutTheNonBlockingFlag) {
  TTempFolder folder;
  folder.Write("data.txt", "abc");
  TFileSystem files;
  for (const bool forWriting : {false, true}) {
    const int fd = forWriting ? files.OpenForWriting("data.txt") : files.OpenForReading("data.txt");
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    files.Close(fd);
  }
}

TEST(FileSystem, AFolderTakesOneExclusiveLockAtATime) {
  TTempFolder folder;
  TFileSystem files;
  const int first = files.OpenFolder(".");
  const int second = files.OpenFolder(".");
  ASSERT_GE(first, 0);
  ASSERT_GE(second, 0);
  // The two descriptors come from separate opens, so their locks conflict even within one process.
  // Closing the first is what frees the folder for the second.
  EXPECT_EQ(files.Lock(first, true), 0);
  EXPECT_EQ(files.Lock(second, true), -1);
  EXPECT_EQ(errno, EAGAIN);
  files.Close(first);
  EXPECT_EQ(files.Lock(second, true), 0);
  files.Close(second);
}

TEST(FileSystem, AUniqueFileGetsANewNameAndTheOrdinaryMode) {
  TTempFolder folder;
  TFileSystem files;
  // With this mask the ordinary mode 0666 becomes 0640, the value expected below.
  const mode_t previous = ::umask(027);
  std::string name = ".sheet.txt.XXXXXX";
  const int fd = files.CreateUnique(name);
  ::umask(previous);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(name.starts_with(".sheet.txt."));
  EXPECT_EQ(name.find("XXXXXX"), std::string::npos);
  struct stat status {};
  ASSERT_EQ(files.Status(name.c_str(), status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  EXPECT_EQ(files.Sync(fd), 0);
  EXPECT_EQ(files.SyncAll(fd), 0);
  files.Close(fd);
}

TEST(FileSystem, RenamesOverAFileOnlyWhenToldTo) {
  TTempFolder folder;
  TFileSystem files;
  folder.Write("new", "new");
  folder.Write("old", "old");
  EXPECT_EQ(files.Rename("new", "old", false), -1);
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(folder.Read("old"), "old");
  // A refused rename must leave both files as they were.
  EXPECT_EQ(folder.Read("new"), "new");
  EXPECT_EQ(files.Rename("new", "old", true), 0);
  EXPECT_EQ(folder.Read("old"), "new");
  EXPECT_FALSE(folder.Exists("new"));
}

TEST(FileSystem, MakesAndOpensFoldersOnly) {
  TTempFolder folder;
  TFileSystem files;
  folder.Write("file.txt", "");
  EXPECT_EQ(files.MakeFolder("sub"), 0);
  EXPECT_EQ(files.MakeFolder("sub"), -1);
  EXPECT_EQ(errno, EEXIST);
  const int fd = files.OpenFolder("sub");
  EXPECT_GE(fd, 0);
  files.Close(fd);
  EXPECT_EQ(files.OpenFolder("file.txt"), -1);
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_EQ(files.Remove("file.txt"), 0);
  EXPECT_FALSE(folder.Exists("file.txt"));
}

}  // namespace

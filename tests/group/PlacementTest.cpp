/*
 * Puts files under target names in a temporary folder of the test's own, and checks what is
 * refused, what is written and what is left behind. Names such as "sheet.txt" are relative, so a
 * TTempFolder has to stand before the code under test looks them up. The first tests settle what a
 * name leads to and whether it may be replaced; the later ones write through a temporary file that
 * is renamed into place, some with a file system whose chosen call fails.
 */
#include "group/Placement.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "common/GroupError.h"
#include "tests/group/GroupSupport.h"
#include "tests/support/FailingFileSystem.h"

namespace {

using ::testing::ThrowsMessage;
using TCall = TFailingFileSystem::TCall;

// A folder with one name of each kind that a target can be.
void MakeEveryKind(const TTempFolder& folder) {
  folder.Write("file.txt", "old");
  std::filesystem::create_directory(folder.Path() / "folder");
  // A failed ASSERT returns from this helper alone, and it compiles only in a function that
  // returns void.
  ASSERT_EQ(mkfifo((folder.Path() / "fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("file.txt", folder.Path() / "link");
  std::filesystem::create_symlink("nowhere.txt", folder.Path() / "dangling");
}

struct TKindCase {
  const char* Name;
  TTargetKind Kind;
  // What CheckTarget says, without force and with it; empty when it lets
  // the file be written.
  const char* Unforced;
  const char* Forced;
};

// The unforced message is the same for every kind that exists, so without force existence is
// judged before kind. "file.txt" is the one row that force lets through after a refusal.
constexpr TKindCase kKindCases[] = {
    {"missing.txt", TTargetKind::Missing, "", ""},
    {"file.txt/under", TTargetKind::Missing, "", ""},  // a name under a file: nothing there
    {"file.txt", TTargetKind::RegularFile, "file.txt: already exists (--force replaces it)", ""},
    {"folder", TTargetKind::Other, "folder: already exists (--force replaces it)",
     "folder: not a regular file (--force replaces regular files only)"},
    {"fifo", TTargetKind::Other, "fifo: already exists (--force replaces it)",
     "fifo: not a regular file (--force replaces regular files only)"},
    // A symbolic link is never replaced, not even one to a regular file,
    // nor one that leads nowhere.
    {"link", TTargetKind::Other, "link: already exists (--force replaces it)",
     "link: not a regular file (--force replaces regular files only)"},
    {"dangling", TTargetKind::Other, "dangling: already exists (--force replaces it)",
     "dangling: not a regular file (--force replaces regular files only)"},
};

// The message CheckTarget throws, or "" when it does not.
std::string CheckTargetMessage(const char* name, bool force) {
  try {
    CheckTarget(name, force, SystemFileSystem());
    return "";
  } catch (const GroupError& error) {
    return error.what();
  }
}

TEST(Placement, TellsWhatANameLeadsToAndWhetherItMayBeReplaced) {
  TTempFolder folder;
  MakeEveryKind(folder);
  for (const TKindCase& c : kKindCases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(TargetKind(c.Name, SystemFileSystem()), c.Kind);
    // The dangling link counts as existing: the name itself is taken, though following it finds
    // nothing.
    EXPECT_EQ(Exists(c.Name, SystemFileSystem()), c.Kind != TTargetKind::Missing);
    EXPECT_EQ(CheckTargetMessage(c.Name, false), c.Unforced);
    EXPECT_EQ(CheckTargetMessage(c.Name, true), c.Forced);
  }
}

// A lookup that fails for want of permission says nothing about the name, so it must throw and not
// pass for Missing, which would let a write go ahead.
TEST(Placement, RefusesANameItCannotLookUp) {
  TTempFolder folder;
  TFailingFileSystem files;
  files.FailingCall = TCall::Status;
  files.FailAt = 1;
  files.FailWith = EACCES;
  EXPECT_THAT([&] { TargetKind("x.txt", files); },
              ThrowsMessage<GroupError>("x.txt: cannot look up: Permission denied"));
}

// The folder holds the target and nothing else: no temporary file is left.
void ExpectOnly(const TTempFolder& folder, const std::vector<std::string>& names) {
  // Listing sorts the names and takes in dot files, so a leftover ".sheet.txt." temporary would
  // show up here.
  EXPECT_EQ(Listing(folder.Path()), names);
}

TEST(Placement, WritesAFileWholeOrLeavesWhatWasThere) {
  TTempFolder folder;
  WriteFileAtomically("sheet.txt", "first", false, SystemFileSystem());
  EXPECT_EQ(folder.Read("sheet.txt"), "first");
  ExpectOnly(folder, {"sheet.txt"});

  EXPECT_THAT([] { WriteFileAtomically("sheet.txt", "second", false, SystemFileSystem()); },
              ThrowsMessage<GroupError>("sheet.txt: already exists (--force replaces it)"));
  EXPECT_EQ(folder.Read("sheet.txt"), "first");

  WriteFileAtomically("sheet.txt", "second", true, SystemFileSystem());
  EXPECT_EQ(folder.Read("sheet.txt"), "second");
  ExpectOnly(folder, {"sheet.txt"});

  // Into a folder given with the name, and empty bytes.
  std::filesystem::create_directory(folder.Path() / "out");
  WriteFileAtomically("out/empty.txt", "", false, SystemFileSystem());
  EXPECT_EQ(folder.Read("out/empty.txt"), "");
  EXPECT_EQ(Listing(folder.Path() / "out"), std::vector<std::string>{"empty.txt"});
}

TEST(Placement, NeverWritesThroughASymbolicLink) {
  TTempFolder folder;
  MakeEveryKind(folder);
  // Force is given, so the refusal comes from the kind of the name and not from its being taken.
  EXPECT_THAT([] { WriteFileAtomically("link", "new", true, SystemFileSystem()); },
              ThrowsMessage<GroupError>("link: not a regular file (--force replaces regular files only)"));
  EXPECT_EQ(folder.Read("file.txt"), "old");
  // is_symlink looks at the name itself: a rename over it would have left a regular file here.
  EXPECT_TRUE(std::filesystem::is_symlink(folder.Path() / "link"));
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "nowhere.txt"));
}

struct TFailureCase {
  TCall Call;
  int Error;
  const char* Message;
};

// Each call of the write failing in turn: the file there before stays whole
// and no temporary file is left beside it.
TEST(Placement, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  // The first message names the folder, since it is there that the temporary cannot be made; the
  // others name the target. Write, sync and close share one wording, as each can be where lost
  // bytes come to light.
  const TFailureCase cases[] = {
      {TCall::CreateUnique, EACCES, ".: cannot write in this folder: Permission denied"},
      {TCall::Write, ENOSPC, "sheet.txt: cannot write: No space left on device"},
      {TCall::Sync, EIO, "sheet.txt: cannot write: Input/output error"},
      {TCall::Close, EIO, "sheet.txt: cannot write: Input/output error"},
      {TCall::Rename, EXDEV, "sheet.txt: cannot put in place: Invalid cross-device link"},
  };
  for (const TFailureCase& c : cases) {
    SCOPED_TRACE(c.Message);
    TTempFolder folder;
    folder.Write("sheet.txt", "old");
    TFailingFileSystem files;
    files.FailingCall = c.Call;
    files.FailAt = 1;
    files.FailWith = c.Error;
    files.SkipDiskSyncs = true;
    // Without force the old file would be refused before the failing call was reached.
    EXPECT_THAT([&] { WriteFileAtomically("sheet.txt", "new", true, files); }, ThrowsMessage<GroupError>(c.Message));
    EXPECT_EQ(folder.Read("sheet.txt"), "old");
    ExpectOnly(folder, {"sheet.txt"});
  }
}

// A write that takes nothing is a full disk, not a loop without end.
TEST(Placement, WritesAllBytesOrSaysWhy) {
  TTempFolder folder;
  // Takes at most Most bytes a call: the 23 bytes below need eight writes, seven of 3 and one of
  // 2.
  struct TShortWrites : TFileSystem {
    std::size_t Most = 3;
    ssize_t Write(int fd, const void* buffer, std::size_t size) override {
      return TFileSystem::Write(fd, buffer, std::min(size, Most));
    }
  } files;
  std::filesystem::path temporary;
  int fd = CreateTemporaryBeside("sheet.txt", temporary, files);
  EXPECT_TRUE(WriteAll(fd, "a sheet in short writes", files));
  files.Close(fd);
  EXPECT_EQ(TTempFolder::ReadFile(temporary), "a sheet in short writes");
  // The first 11 characters are a dot, the target's name and a dot; what follows makes the name
  // unique.
  EXPECT_EQ(temporary.filename().string().substr(0, 11), ".sheet.txt.");
  Discard(temporary, files);
  ExpectOnly(folder, {});

  files.Most = 0;
  fd = CreateTemporaryBeside("sheet.txt", temporary, files);
  // A write of 0 bytes reports no error, so errno is cleared to show that WriteAll itself sets
  // ENOSPC.
  errno = 0;
  EXPECT_FALSE(WriteAll(fd, "x", files));
  EXPECT_EQ(errno, ENOSPC);
  files.Close(fd);
  Discard(temporary, files);
}

TEST(Placement, FindsTheFolderAFileLiesIn) {
  // A bare name gives "." and not an empty path, and a file in the root gives "/".
  const std::pair<std::string, std::string> cases[] = {
      {"sheet.txt", "."}, {"out/sheet.txt", "out"}, {"a/b/c.txt", "a/b"}, {"/sheet.txt", "/"}, {"./x", "."},
  };
  for (const auto& [path, folder] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(FolderOf(path), std::filesystem::path(folder));
  }
}

}  // namespace

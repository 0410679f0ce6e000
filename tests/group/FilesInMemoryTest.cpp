#include "group/FilesInMemory.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/GroupError.h"
#include "group/SheetIssuer.h"
#include "shell/state/ProgramState.h"
#include "tests/group/GroupSupport.h"
#include "tests/support/FailingFileSystem.h"

namespace {

using TCall = TFailingFileSystem::TCall;

// The sample reference files copied to data/ in a test's folder.
void CopySamplesTo(const TTempFolder& folder) {
  std::filesystem::create_directory(folder.Path() / "data");
  for (const char* name : {kConsumerFile1Name, kConsumerFile2Name, kHouseTypeFileName, kCityFileName}) {
    std::filesystem::copy_file(kSampleData / name, folder.Path() / "data" / name);
  }
}

// Everything a descriptor gives, read a few bytes at a time.
std::string ReadAll(TFileSystem& files, int fd) {
  std::string bytes;
  char buffer[7];
  for (;;) {
    const ssize_t count = files.Read(fd, buffer, sizeof buffer);
    if (count <= 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

TEST(FilesInMemory, ListsAndHandsOutTheBytesItReadOnce) {
  TTempFolder folder;
  CopySamplesTo(folder);
  const std::string original = folder.Read("data/massiv1.txt");
  TFailingFileSystem behind;
  const TReferenceFilesInMemory files("data", behind);
  EXPECT_EQ(files.Listing(), kSampleListing);

  // The file changed on disk after it was read: the sheets still get the
  // bytes the listing sums, and no call reaches the disk for them.
  folder.Write("data/massiv1.txt", "1\r\n");
  const int opens = behind.Count(TCall::OpenForReading), reads = behind.Count(TCall::Read);
  const int closes = behind.Count(TCall::Close), locks = behind.Count(TCall::Lock);
  TReferenceFilesInMemory& memory = const_cast<TReferenceFilesInMemory&>(files);
  const std::string name = ProgramFileNames("data", kSheetFileName).ConsumerFile1;
  const int fd = memory.OpenForReading(name.c_str());
  ASSERT_GE(fd, 1 << 30);
  EXPECT_EQ(memory.Lock(fd, false), 0);
  EXPECT_EQ(ReadAll(memory, fd), original);
  EXPECT_EQ(memory.Close(fd), 0);
  EXPECT_EQ(behind.Count(TCall::OpenForReading), opens);
  EXPECT_EQ(behind.Count(TCall::Read), reads);
  EXPECT_EQ(behind.Count(TCall::Close), closes);
  EXPECT_EQ(behind.Count(TCall::Lock), locks);
}

TEST(FilesInMemory, KeepsEachOpenFilesOwnPlace) {
  TTempFolder folder;
  CopySamplesTo(folder);
  TReferenceFilesInMemory files("data", SystemFileSystem());
  const TProgramFileNames names = ProgramFileNames("data", kSheetFileName);
  const int first = files.OpenForReading(names.CityFile.c_str());
  char byte = 0;
  ASSERT_EQ(files.Read(first, &byte, 1), 1);
  const int second = files.OpenForReading(names.CityFile.c_str());
  EXPECT_NE(first, second);
  EXPECT_EQ(ReadAll(files, second), folder.Read("data/gorod.txt"));
  EXPECT_EQ(std::string(1, byte) + ReadAll(files, first), folder.Read("data/gorod.txt"));
  EXPECT_EQ(files.Close(first), 0);
  EXPECT_EQ(files.Close(second), 0);
}

// Every other file is the disk's: opened, read and closed behind.
TEST(FilesInMemory, HandsOtherFilesOnToTheFileSystemBehind) {
  TTempFolder folder;
  CopySamplesTo(folder);
  folder.Write("other.txt", "other");
  TFailingFileSystem behind;
  TReferenceFilesInMemory files("data", behind);
  const int reads = behind.Count(TCall::Read), closes = behind.Count(TCall::Close);
  const int fd = files.OpenForReading("other.txt");
  ASSERT_GE(fd, 0);
  EXPECT_LT(fd, 1 << 30);
  EXPECT_EQ(ReadAll(files, fd), "other");
  EXPECT_EQ(files.Close(fd), 0);
  // Only the names the sheets open them by are held: another spelling of
  // one is the disk's file, and a bare name is not the data folder's.
  const int spelt = files.OpenForReading("./data/massiv1.txt");
  ASSERT_GE(spelt, 0);
  EXPECT_LT(spelt, 1 << 30);
  files.Close(spelt);
  EXPECT_EQ(files.OpenForReading("massiv1.txt"), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_GT(behind.Count(TCall::Read), reads);
  EXPECT_GT(behind.Count(TCall::Close), closes);
}

TEST(FilesInMemory, IdentifiesAHeldFileAsItWasRead) {
  TTempFolder folder;
  CopySamplesTo(folder);
  TFileIdentity before;
  ASSERT_EQ(SystemFileSystem().Identify("data/massiv2.txt", before), 0);
  TReferenceFilesInMemory files("data", SystemFileSystem());
  // Replaced on disk by another file under the same name.
  std::filesystem::remove(folder.Path() / "data/massiv2.txt");
  folder.Write("data/massiv2.txt", "2\r\n");
  const int fd = files.OpenForReading(ProgramFileNames("data", kSheetFileName).ConsumerFile2.c_str());
  TFileIdentity identity;
  ASSERT_EQ(files.IdentifyOpen(fd, identity), 0);
  EXPECT_EQ(identity, before);
  files.Close(fd);
}

TEST(FilesInMemory, GivesDescriptorsNoOtherHas) {
  std::set<int> seen;
  for (int i = 0; i < 1000; ++i) {
    const int fd = NewMemoryDescriptor();
    EXPECT_GE(fd, 1 << 30);
    EXPECT_TRUE(seen.insert(fd).second) << fd;
  }
}

TEST(FilesInMemory, RefusesAMissingReferenceFile) {
  TTempFolder folder;
  CopySamplesTo(folder);
  std::filesystem::remove(folder.Path() / "data/massiv3.txt");
  try {
    TReferenceFilesInMemory files("data", SystemFileSystem());
    ADD_FAILURE() << "read without massiv3.txt";
  } catch (const GroupError& error) {
    EXPECT_NE(std::string(error.what()).find("massiv3.txt"), std::string::npos) << error.what();
  }
}

}  // namespace

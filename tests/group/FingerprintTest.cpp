#include "group/Fingerprint.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "common/GroupError.h"
#include "tests/group/GroupSupport.h"
#include "tests/support/FailingFileSystem.h"

namespace {

using ::testing::ThrowsMessage;

// SHA-256 of each as coreutils' sha256sum gives it.
constexpr const char* kEmptySha256 = "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
constexpr const char* kAbcSha256 = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
constexpr const char* kZeros200000Sha256 = "4cbbd9be0cba685835755f827758705db5a413c5494c34262cd25946a73e7582";

// The four one-line reference files and what sha256sum printed of them.
void WriteOneLineReferenceFiles(const TTempFolder& folder) {
  folder.Write("massiv1.txt", "1\r\n");
  folder.Write("massiv2.txt", "2\r\n");
  folder.Write("massiv3.txt", "3\r\n");
  folder.Write("gorod.txt", "Gorod\r\n");
}
constexpr const char* kOneLineListing =
    "f1b2f662800122bed0ff255693df89c4487fbdcf453d3524a42d4ec20c3d9c04  massiv1.txt\n"
    "df4e26a04a444901b95afef44e4a96cfae34690fff2ad2c66389c70079cdff2b  massiv2.txt\n"
    "24ba1e99dc06b19351323aae0d7370243d586475a634b7f6ff7927fbc72cfaed  massiv3.txt\n"
    "bdf17cb68b276504d2a0e9ff7dad513dee9137423134c591cf171b2fe2762c08  gorod.txt\n";

TEST(Fingerprint, IsTheSha256OfTheSha256sumListing) {
  TTempFolder folder;
  folder.Write("abc", "abc");
  EXPECT_EQ(FileSha256("abc"), kAbcSha256);

  WriteOneLineReferenceFiles(folder);
  EXPECT_EQ(ReferenceListing("."), kOneLineListing);
  EXPECT_EQ(ReferenceFingerprint("."), "00db3a314a35a6cc50a61dc25590dd74a800ea0efd5b7fba9dc48b060d8d30fc");
  folder.Write("massiv3.txt", "4\r\n");
  EXPECT_EQ(ReferenceFingerprint(folder.Path()), "d99b8608f887e655e823096ae2ebb0cdfae1ae91a8b44cbad7d986404aaa9120");
  EXPECT_EQ(ReferenceFingerprint(kSampleData), kSampleFingerprint);
  // The listing is sha256sum's, and the fingerprint is its SHA-256.
  EXPECT_EQ(ReferenceListing(kSampleData), kSampleListing);
  EXPECT_EQ(TextSha256(ReferenceListing(kSampleData)), kSampleFingerprint);
  EXPECT_EQ(TextSha256("abc"), kAbcSha256);

  std::filesystem::remove(folder.Path() / "massiv2.txt");
  EXPECT_THAT([&] { ReferenceFingerprint("."); },
              ThrowsMessage<GroupError>("./massiv2.txt: cannot open for reading: No such file or directory"));
}

// A file is digested as it is read, in pieces: an empty one and one of
// several pieces give sha256sum's digest too.
TEST(Fingerprint, DigestsFilesOfAnySize) {
  TTempFolder folder;
  const std::pair<std::string, const char*> cases[] = {
      {"", kEmptySha256},
      {"abc", kAbcSha256},
      {std::string(200000, '\0'), kZeros200000Sha256},
  };
  for (const auto& [bytes, digest] : cases) {
    SCOPED_TRACE(bytes.size());
    folder.Write("file", bytes);
    EXPECT_EQ(FileSha256("file"), digest);
    EXPECT_EQ(TextSha256(bytes), digest);
  }
}

TEST(Fingerprint, NamesTheFileItCannotRead) {
  TTempFolder folder;
  std::filesystem::create_directory(folder.Path() / "folder");
  EXPECT_THAT([] { FileSha256("folder"); }, ThrowsMessage<GroupError>("folder: is a folder"));
  EXPECT_THAT([] { FileSha256("gone.txt"); },
              ThrowsMessage<GroupError>("gone.txt: cannot open for reading: No such file or directory"));

  // A read failing part way, after the first piece: the file is named and
  // its descriptor closed.
  folder.Write("big", std::string(200000, 'x'));
  TFailingFileSystem files;
  files.FailingCall = TFailingFileSystem::TCall::Read;
  files.FailAt = 2;
  EXPECT_THAT([&] { FileSha256("big", files); }, ThrowsMessage<GroupError>("big: cannot read: Input/output error"));
  EXPECT_EQ(files.Count(TFailingFileSystem::TCall::Close), files.Count(TFailingFileSystem::TCall::OpenForReading));

  // The listing stops at the first file it cannot read, and names it.
  WriteOneLineReferenceFiles(folder);
  std::filesystem::remove(folder.Path() / "gorod.txt");
  std::filesystem::create_directory(folder.Path() / "gorod.txt");
  EXPECT_THAT([] { ReferenceListing("."); }, ThrowsMessage<GroupError>("./gorod.txt: is a folder"));
}

TEST(Fingerprint, NamesTheReferenceFilesThatChanged) {
  const std::string before = kOneLineListing;
  const std::string other1 = "0000000000000000000000000000000000000000000000000000000000000000  massiv1.txt\n";
  const std::string otherCity = "1111111111111111111111111111111111111111111111111111111111111111  gorod.txt\n";
  const std::string lines[] = {
      "f1b2f662800122bed0ff255693df89c4487fbdcf453d3524a42d4ec20c3d9c04  massiv1.txt\n",
      "df4e26a04a444901b95afef44e4a96cfae34690fff2ad2c66389c70079cdff2b  massiv2.txt\n",
      "24ba1e99dc06b19351323aae0d7370243d586475a634b7f6ff7927fbc72cfaed  massiv3.txt\n",
      "bdf17cb68b276504d2a0e9ff7dad513dee9137423134c591cf171b2fe2762c08  gorod.txt\n",
  };
  const std::pair<std::string, std::string> cases[] = {
      {other1 + lines[1] + lines[2] + lines[3], "massiv1.txt"},
      {lines[0] + lines[1] + lines[2] + otherCity, "gorod.txt"},
      {other1 + lines[1] + lines[2] + otherCity, "massiv1.txt, gorod.txt"},
      // The order of the listing now, whatever the order before.
      {lines[3] + lines[2] + lines[1] + other1, "massiv1.txt"},
      // The same sums with other line ends: no file changed, only the listing.
      {lines[0].substr(0, 77) + "\r\n" + lines[1] + lines[2] + lines[3], "the listing"},
      {before, "the listing"},
      // A file that the listing before did not have is one that changed.
      {before + "2222222222222222222222222222222222222222222222222222222222222222  extra.txt\n", "extra.txt"},
      // Lines too short to hold a sum and a name are passed over.
      {std::string("short\n") + before, "the listing"},
  };
  for (const auto& [now, changed] : cases) {
    SCOPED_TRACE(now);
    EXPECT_EQ(ChangedReferenceFiles(before, now), changed);
  }
}

}  // namespace

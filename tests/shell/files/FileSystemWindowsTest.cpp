// The Windows file seam under the channels: the system's own error codes,
// names in UTF-16 whatever the code page, read sharing only, renames that
// replace, and the blocks the channel hands over.
#include "shell/files/FileSystem.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/files/IoError.h"
#include "shell/files/TextChannel.h"
#include "tests/support/TempFolder.h"

namespace {

// Another program's open of a file, with the access and sharing it asks.
HANDLE OpenAsAnotherProgram(const wchar_t* name, DWORD access, DWORD share) {
  // OPEN_EXISTING keeps this open from making the file itself. A refusal comes back as
  // INVALID_HANDLE_VALUE, not as null, with the reason in GetLastError.
  return ::CreateFileW(name, access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The names in the working folder as Windows lists them.
std::vector<std::wstring> ListedNames() {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data{};
  const HANDLE find = ::FindFirstFileW(L"*", &data);
  // A search that fails looks the same to the caller as a folder without entries.
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  return names;
}

TEST(WindowsFileSystem, OpeningFailuresCarryTheSystemsOwnCodes) {
  TTempFolder folder;
  std::filesystem::create_directory(folder.Path() / "folder");
  // The table goes through the channel, so it checks the whole message as well as the code. A
  // missing file in a folder that exists gives 2, but a missing folder on the way gives 3. Code
  // 1113 has no text of its own and appears as a bare number.
  struct {
    const char* Name;
    bool ForWriting;
    std::int32_t Code;
    const char* Message;
  } const cases[] = {
      {"missing.txt", false, 2, "OpenForReading \"missing.txt\": File not found"},
      {"missing\\sheet.txt", true, 3, "CreateForWriting \"missing\\sheet.txt\": Invalid filename"},
      {"missing\\massiv1.txt", false, 3, "OpenForReading \"missing\\massiv1.txt\": Invalid filename"},
      {"folder", true, 5, "CreateForWriting \"folder\": File access denied"},
      {"folder", false, 5, "OpenForReading \"folder\": File access denied"},
      // A device is no text file, though CreateFileW opens it.
      {"NUL", true, 5, "CreateForWriting \"NUL\": File access denied"},
      // Bytes that are not UTF-8 name no file at all.
      {"\xff\xfe.txt", false, 1113, "OpenForReading \"\xff\xfe.txt\": I/O error 1113"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    TTextChannel channel;
    try {
      test.ForWriting ? channel.CreateForWriting(test.Name) : channel.OpenForReading(test.Name);
      // ADD_FAILURE records the failure and goes on, so the remaining cases still run; FAIL would
      // leave the test here.
      ADD_FAILURE() << "opened";
    } catch (const IoError& error) {
      EXPECT_EQ(error.Code, test.Code);
      EXPECT_STREQ(error.what(), test.Message);
    }
    // A failed open must leave the channel as if it had never been tried.
    EXPECT_EQ(channel.Mode(), TChannelMode::NotOpen);
  }
}

TEST(WindowsFileSystem, TheSheetHasItsCyrillicNameWhateverTheCodePage) {
  TTempFolder folder;
  TTextChannel sheet;
  sheet.CreateForWriting("Курсовая.txt");
  sheet.WriteText("\xCA\xF3\xF0\xF1");  // "Курс" in Windows-1251, as the sheet holds it
  sheet.Close();
  // The whole listing is compared, so a second file under a garbled name would fail the test too.
  // The name is converted from UTF-8 to UTF-16, whereas the text written to the sheet keeps its
  // Windows-1251 bytes.
  EXPECT_EQ(ListedNames(), std::vector<std::wstring>{L"\u041A\u0443\u0440\u0441\u043E\u0432\u0430\u044F.txt"});
  EXPECT_EQ(folder.Read("Курсовая.txt"), "\xCA\xF3\xF0\xF1");
}

TEST(WindowsFileSystem, OtherProgramsMayReadAnOpenFileButNotWriteIt) {
  TTempFolder folder;
  folder.Write("massiv1.txt", "1\r\n");
  // The sheet does not exist before its pass and is made by CreateForWriting; the reference file
  // is written above because OpenForReading needs it to be there.
  for (const bool forWriting : {true, false}) {
    SCOPED_TRACE(forWriting ? "sheet open for writing" : "reference file open for reading");
    const char* name = forWriting ? "sheet.txt" : "massiv1.txt";
    const wchar_t* wide = forWriting ? L"sheet.txt" : L"massiv1.txt";
    TTextChannel channel;
    forWriting ? channel.CreateForWriting(name) : channel.OpenForReading(name);

    // A reader that lets the channel go on writing is let in.
    const HANDLE reader = OpenAsAnotherProgram(wide, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    if (reader != INVALID_HANDLE_VALUE) ::CloseHandle(reader);

    // This open offers every kind of sharing, so a sharing violation can only come from what the
    // channel itself allows others to do.
    const HANDLE writer =
        OpenAsAnotherProgram(wide, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    if (writer != INVALID_HANDLE_VALUE) ::CloseHandle(writer);
    channel.Close();
  }
}

TEST(WindowsFileSystem, ASheetHeldByAnotherChannelIsNeitherEmptiedNorShared) {
  TTempFolder folder;
  folder.Write("sheet.txt", "first copy");
  TTextChannel reader;
  reader.OpenForReading("sheet.txt");
  TTextChannel second;
  try {
    second.CreateForWriting("sheet.txt");
    ADD_FAILURE() << "a file open for reading must not be emptied";
  } catch (const IoError& error) {
    // Code 32 has no text in the message table, which is why the message below shows the number.
    EXPECT_EQ(error.Code, kSharingViolation);
    EXPECT_STREQ(error.what(), "CreateForWriting \"sheet.txt\": I/O error 32");
  }
  // The contents are read after the refusal because an open that emptied the file first and failed
  // afterwards would already have lost them.
  EXPECT_EQ(folder.Read("sheet.txt"), "first copy");
  TTextChannel otherReader;
  otherReader.OpenForReading("sheet.txt");  // readers share
  otherReader.Close();
  reader.Close();
}

TEST(WindowsFileSystem, TheChannelHandsOverWholeBlocksAndTheRestAtClose) {
  TTempFolder folder;
  TTextChannel sheet;
  sheet.CreateForWriting("sheet.txt");
  sheet.WriteText(std::string(130, 'a'));
  // Of the 130 bytes one block of 128 is handed over at once, and the last 2 wait in the channel
  // until Close.
  EXPECT_EQ(std::filesystem::file_size(folder.Path() / "sheet.txt"), 128u);
  sheet.Close();
  EXPECT_EQ(folder.Read("sheet.txt"), std::string(130, 'a'));

  // The literal is split after \x1A because a hex escape takes in every hex digit that follows, so
  // "\x1A5" would be read as one escape. Byte 26 ends the text: the "5" behind it is never
  // delivered, and the last skip reports the end.
  folder.Write("list.txt",
               "12\r\n3 4\x1A"
               "5");
  TTextChannel list;
  list.OpenForReading("list.txt");
  std::string entry;
  EXPECT_FALSE(list.SkipBlanksAtEnd());
  // Width 3 would allow one more character, but the read stops before the carriage return and
  // gives "12". The next skip passes the line end, and "3 4" then fills the width exactly.
  list.ReadBoundedText(entry, 3);
  EXPECT_EQ(entry, "12");
  EXPECT_FALSE(list.SkipBlanksAtEnd());
  list.ReadBoundedText(entry, 3);
  EXPECT_EQ(entry, "3 4");
  EXPECT_TRUE(list.SkipBlanksAtEnd());
  list.Close();
}

TEST(WindowsFileSystem, CreateForWritingEmptiesAnExistingFile) {
  TTempFolder folder;
  folder.Write("sheet.txt", "an older sheet");
  TTextChannel sheet;
  sheet.CreateForWriting("sheet.txt");
  // The size is taken while the sheet is still open, so it shows that the file is emptied on
  // creation and not at Close.
  EXPECT_EQ(std::filesystem::file_size(folder.Path() / "sheet.txt"), 0u);
  sheet.Close();
}

TEST(WindowsFileSystem, RenamesReplaceOnlyWhenAsked) {
  TTempFolder folder;
  TFileSystem& files = SystemFileSystem();
  folder.Write("new.txt", "new");
  folder.Write("old.txt", "old");
  EXPECT_EQ(files.Rename("new.txt", "old.txt", false), -1);
  // The seam reports through errno on Windows as well, so callers can test for EEXIST or ENOENT in
  // the same way on either system.
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(folder.Read("old.txt"), "old");
  EXPECT_EQ(files.Rename("new.txt", "old.txt", true), 0);
  EXPECT_EQ(folder.Read("old.txt"), "new");
  EXPECT_FALSE(folder.Exists("new.txt"));
  EXPECT_EQ(files.Remove("old.txt"), 0);
  EXPECT_EQ(files.Remove("old.txt"), -1);
  EXPECT_EQ(errno, ENOENT);
}

TEST(WindowsFileSystem, CreateUniqueMakesANewNameEachTime) {
  TTempFolder folder;
  TFileSystem& files = SystemFileSystem();
  // CreateUnique replaces the X characters in the string it is given. Both calls start from equal
  // text and must end with different names, each keeping the part before the X characters.
  std::string first = "Курсовая.txt.XXXXXX";
  std::string second = first;
  const int a = files.CreateUnique(first);
  const int b = files.CreateUnique(second);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(first.rfind("Курсовая.txt.", 0), 0u);
  EXPECT_EQ(files.Write(a, "x", 1), 1);
  EXPECT_EQ(files.Sync(a), 0);
  EXPECT_EQ(files.Close(a), 0);
  EXPECT_EQ(files.Close(b), 0);
  // The byte was written through the descriptor, so finding it under the returned name proves that
  // the two belong to the same file.
  EXPECT_EQ(folder.Read(first), "x");
}

TEST(WindowsFileSystem, FoldersStatusesAndIdentities) {
  TTempFolder folder;
  TFileSystem& files = SystemFileSystem();
  EXPECT_EQ(files.MakeFolder("группа"), 0);
  EXPECT_EQ(files.MakeFolder("группа"), -1);
  EXPECT_EQ(errno, EEXIST);
  folder.Write("a.txt", "abc");

  struct stat status {};
  ASSERT_EQ(files.Status("группа", status), 0);
  EXPECT_TRUE(S_ISDIR(status.st_mode));
  ASSERT_EQ(files.Status("a.txt", status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(status.st_size, 3);

  const int fd = files.OpenFolder("группа");
  ASSERT_GE(fd, 0);
  // A folder's descriptor must take Sync and Close just as a file's does.
  EXPECT_EQ(files.Sync(fd), 0);
  EXPECT_EQ(files.Close(fd), 0);
  EXPECT_EQ(files.OpenFolder("a.txt"), -1);
  EXPECT_EQ(errno, ENOTDIR);

  TFileIdentity viaName;
  TFileIdentity viaOtherName;
  TFileIdentity other;
  ASSERT_EQ(files.Identify("a.txt", viaName), 0);
  // This path goes down into the folder and back up, so it spells the same file in another way. An
  // identity built from the text of the name would differ here.
  ASSERT_EQ(files.Identify("группа\\..\\a.txt", viaOtherName), 0);
  ASSERT_EQ(files.Identify("группа", other), 0);
  EXPECT_EQ(viaName, viaOtherName);
  EXPECT_FALSE(viaName == other);
  const int open = files.OpenForReading("a.txt");
  ASSERT_GE(open, 0);
  TFileIdentity opened;
  EXPECT_EQ(files.IdentifyOpen(open, opened), 0);
  // The identity taken from a descriptor must equal the one taken from a name, since comparing the
  // two is how an open file is matched with its name.
  EXPECT_EQ(opened, viaName);
  EXPECT_EQ(files.Close(open), 0);
}

TEST(WindowsFileSystem, AnErrnoTheProgramSetsItselfGetsTheNearestWindowsCode) {
  // A failure of the seam first, so that a stale one cannot answer.
  EXPECT_EQ(SystemFileSystem().Remove("no such file.txt"), -1);
  EXPECT_EQ(IoCodeFromErrno(ENOENT), 2);
  // The failure just before was a missing file, code 2. Getting 112 here shows that the answer
  // follows the errno passed in and not the last failure of the seam.
  EXPECT_EQ(IoCodeFromErrno(ENOSPC), 112);
  EXPECT_EQ(IoCodeFromErrno(EACCES), 5);
  // EIO has no near Windows code, so its own number is added to the base, which keeps it apart
  // from real system codes.
  EXPECT_EQ(IoCodeFromErrno(EIO), kOtherErrnoBase + EIO);
}

TEST(WindowsFileSystem, PathsReachTheSeamAsUtf8) {
  // The path is built from UTF-16 and must come out as UTF-8 whatever the code page.
  EXPECT_EQ(PathText(std::filesystem::path(L"\u041A\u0443\u0440\u0441.txt")), "Курс.txt");
  TTempFolder folder;
  const std::filesystem::path name(L"\u0413\u0440\u0443\u043F\u043F\u0430");
  EXPECT_EQ(SystemFileSystem().MakeFolder(name), 0);
  // The standard library looks the folder up independently, so a wrong conversion inside the seam
  // cannot confirm itself.
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / name));
}

}  // namespace

/*
 * Exercises TTextChannel on real files: scripted reads, writing in blocks of 128 bytes, failures
 * halfway, and refusal of files it must not open or empty. A channel starts as not open, becomes
 * reading or writing through one of the two opening calls, and goes back through Close. Where a
 * failure is needed at a known moment, the channel is built on a TFailingFileSystem told which
 * call to fail and at which count. Failures arrive as IoError, and the mode left behind matters as
 * much as the code.
 */
#include "shell/files/TextChannel.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <climits>
#include <string>
#include <vector>

#include "shell/files/IoError.h"
#include "tests/support/FailingFileSystem.h"
#include "tests/support/TempFolder.h"

namespace {

// One step of a read script and what it must give: "skip" expects true or
// false, "readN" expects the text that ReadBoundedText with width N delivers.
struct TStep {
  std::string Operation;
  std::string Expected;
};

struct TReadCase {
  const char* Name;
  // A std::string and not a C string, because one input holds a NUL byte that would otherwise cut
  // it short.
  std::string Input;
  // The steps share one channel, so each begins where the one before it stopped.
  std::vector<TStep> Steps;
};

// Skipping passes spaces, control characters and line ends, and answers true only at byte 26 or
// the end of the file. A read stops at its width, before a carriage return or before byte 26. So
// for "12\r\n34" the first read gives "12", a second gives nothing because it still stands at the
// carriage return, and only a skip leads on to "34". With 127 blanks before "abc", the first block
// ends after "a" and the read has to refill.
const TReadCase kReadCases[] = {
    {"blanks and line ends only, end reported again and again",
     " \t\r\n  \r\n\x01",
     {{"skip", "true"}, {"skip", "true"}, {"read3", ""}, {"skip", "true"}}},
    {"byte 26 after the third line hides the rest",
     "1\r\n2\r\n3\r\n\x1A"
     "4\r\n",
     {{"skip", "false"},
      {"read3", "1"},
      {"skip", "false"},
      {"read3", "2"},
      {"skip", "false"},
      {"read3", "3"},
      {"skip", "true"},
      {"read3", ""},
      {"skip", "true"}}},
    {"text directly followed by byte 26 is delivered once",
     "12\x1A",
     {{"skip", "false"}, {"read3", "12"}, {"skip", "true"}, {"read3", ""}}},
    {"carriage return ends the text and stays unread",
     "12\r\n34",
     {{"read3", "12"}, {"read3", ""}, {"skip", "false"}, {"read3", "34"}, {"skip", "true"}}},
    {"bare line feed is an ordinary character", "12\n34", {{"read3", "12\n"}, {"read3", "34"}}},
    {"two-word city of 15 characters read whole",
     "\xCD\xE8\xE6\xED\xE8\xE9 \xCD\xEE\xE2\xE3\xEE\xF0\xEE\xE4\r\n",
     {{"read20", "\xCD\xE8\xE6\xED\xE8\xE9 \xCD\xEE\xE2\xE3\xEE\xF0\xEE\xE4"}, {"skip", "true"}}},
    {"long line splits at the width",
     "1234\r\n",
     {{"read3", "123"}, {"skip", "false"}, {"read3", "4"}, {"skip", "true"}}},
    {"bytes from 128 up are not blanks", "\xC0", {{"skip", "false"}, {"read3", "\xC0"}}},
    {"control characters and NUL are skipped",
     std::string("\0\x01\x1F\x7F", 4),
     {{"skip", "false"}, {"read3", "\x7F"}}},
    {"blanks and trailing blanks inside the width belong to the text",
     "   12 \r\n",
     {{"skip", "false"}, {"read3", "12 "}}},
    {"physical end inside a read", "ab", {{"read3", "ab"}, {"skip", "true"}}},
    {"skip runs across buffer refills",
     std::string(300, ' ') + "x",
     {{"skip", "false"}, {"read3", "x"}, {"skip", "true"}}},
    {"read runs across a buffer refill", std::string(127, ' ') + "abc", {{"skip", "false"}, {"read3", "abc"}}},
    {"empty file", "", {{"skip", "true"}, {"read20", ""}}},
};

// GoogleTest finds this function by its name and argument type when it prints a parameter. Without
// it a failing case would be shown as raw bytes.
void PrintTo(const TReadCase& test, std::ostream* out) { *out << test.Name; }

// The fixture needs no members; it only ties the parameter type to the tests.
class TextChannelReading : public testing::TestWithParam<TReadCase> {};

TEST_P(TextChannelReading, FollowsTheScript) {
  TTempFolder folder;
  folder.Write("data.txt", GetParam().Input);
  TTextChannel channel;
  channel.OpenForReading("data.txt");
  int stepNumber = 0;
  for (const TStep& step : GetParam().Steps) {
    // The same operation can occur several times in a script, so the trace carries the number of
    // the step too.
    SCOPED_TRACE("step " + std::to_string(++stepNumber) + ": " + step.Operation);
    if (step.Operation == "skip") {
      EXPECT_EQ(channel.SkipBlanksAtEnd() ? "true" : "false", step.Expected);
    } else {
      // Starting from text that is not empty shows that a read which delivers nothing still clears
      // the string.
      std::string text = "old";
      // The width is what follows the four letters of "read", so "read20" asks for 20 characters.
      channel.ReadBoundedText(text, std::stoul(step.Operation.substr(4)));
      EXPECT_EQ(text, step.Expected);
    }
  }
  channel.Close();
  EXPECT_EQ(channel.Mode(), TChannelMode::NotOpen);
}

INSTANTIATE_TEST_SUITE_P(Rules, TextChannelReading, testing::ValuesIn(kReadCases), [](const auto& info) {
  std::string name;
  for (const char c : std::string(info.param.Name)) {
    // Test names may hold only letters, digits and underscores. The cast is needed because isalnum
    // is undefined for negative char values. Two case names that differ only in punctuation would
    // become equal here, and GoogleTest rejects duplicates.
    name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  }
  return name;
});

TEST(TextChannel, WritesIntegersInPlainDecimal) {
  TTempFolder folder;
  TTextChannel channel;
  channel.CreateForWriting("out.txt");
  // INT32_MIN is the hard case: its positive counterpart does not fit in 32 bits, so a conversion
  // that simply negates the value would overflow.
  for (const std::int32_t value : {0, 7, -12, INT32_MAX, INT32_MIN}) {
    channel.WriteInteger(value);
    channel.WriteByte('|');
  }
  channel.Close();
  EXPECT_EQ(folder.Read("out.txt"), "0|7|-12|2147483647|-2147483648|");
}

TEST(TextChannel, HandsTheFileWholeBlocksAndTheRestAtClose) {
  TTempFolder folder;
  TFailingFileSystem files;
  TTextChannel channel(files);
  channel.CreateForWriting("out.txt");

  channel.WriteText(std::string(127, 'a'));
  channel.EndLine();  // 129 bytes: one block goes, one byte stays
  channel.Flush();
  // Flush must not add a second write for the single byte left over, since the channel hands over
  // whole blocks until Close.
  EXPECT_EQ(files.Writes, 1);
  EXPECT_EQ(files.LastWriteSize, 128u);
  // The byte that stays behind is the line feed, so for now the file ends in a lone carriage
  // return.
  EXPECT_EQ(folder.Read("out.txt"), std::string(127, 'a') + "\r");

  channel.WriteText("tail");
  // The waiting line feed and "tail" make 5 bytes, far from a full block, so nothing is written
  // yet.
  EXPECT_EQ(files.Writes, 1);
  channel.Close();
  EXPECT_EQ(files.Writes, 2);
  EXPECT_EQ(folder.Read("out.txt"), std::string(127, 'a') + "\r\ntail");
}

TEST(TextChannel, TextShorterThanABlockReachesTheFileOnlyAtClose) {
  TTempFolder folder;
  TTextChannel channel;
  channel.CreateForWriting("out.txt");
  channel.WriteText("short sheet");
  channel.EndLine();
  channel.Flush();
  // Even after Flush the file is still empty, because 13 bytes do not fill a block.
  EXPECT_EQ(folder.Read("out.txt"), "");
  channel.Close();
  EXPECT_EQ(folder.Read("out.txt"), "short sheet\r\n");
}

TEST(TextChannel, EmptiesAnExistingFile) {
  TTempFolder folder;
  folder.Write("out.txt", "old contents");
  TTextChannel channel;
  channel.CreateForWriting("out.txt");
  // Read before Close, this shows that opening for writing is what empties the file.
  EXPECT_EQ(folder.Read("out.txt"), "");
  channel.Close();
  EXPECT_EQ(folder.Read("out.txt"), "");
}

TEST(TextChannel, FailedHandOverLosesItsBlockAndTheChannelGoesOn) {
  TTempFolder folder;
  TFailingFileSystem files;
  files.FailingCall = TFailingFileSystem::TCall::Write;
  // Only the second Write fails, so the first block gets through and later writes work again.
  files.FailAt = 2;
  files.FailWith = ENOSPC;
  TTextChannel channel(files);
  channel.CreateForWriting("out.txt");
  try {
    // The block of "a" is written, the block of "b" fails and is dropped, and the exception ends
    // the call before "lost" is taken in. The buffer is then empty, so "next" follows directly
    // after the first block in the file.
    channel.WriteText(std::string(128, 'a') + std::string(128, 'b') + "lost");
    FAIL() << "the second block must fail";
  } catch (const IoError& error) {
    EXPECT_EQ(error.Code, kDiskFull);
    EXPECT_EQ(error.Operation, "WriteText");
    EXPECT_EQ(error.FileName, "out.txt");
    EXPECT_STREQ(error.what(), "WriteText \"out.txt\": I/O error 112");
  }
  channel.WriteText("next");
  channel.Close();
  EXPECT_EQ(folder.Read("out.txt"), std::string(128, 'a') + "next");
}

TEST(TextChannel, FailedCloseKeepsTheChannelOpen) {
  TTempFolder folder;
  TFailingFileSystem files;
  files.FailAt = 1;
  TTextChannel channel(files);
  channel.CreateForWriting("out.txt");
  channel.WriteText("abc");
  // The failure comes before the file is released, so the channel stays in writing mode and Close
  // can be called again. A failure of the release itself ends differently, as the next test shows.
  EXPECT_THROW(channel.Close(), IoError);
  EXPECT_EQ(channel.Mode(), TChannelMode::Writing);
  channel.Close();
  EXPECT_EQ(channel.Mode(), TChannelMode::NotOpen);
}

TEST(TextChannel, FailedReleaseStillLeavesTheChannelNotOpen) {
  TTempFolder folder;
  folder.Write("data.txt", "1");
  TFailingFileSystem files;
  files.FailingCall = TFailingFileSystem::TCall::Close;
  files.FailAt = 1;
  TTextChannel channel(files);
  channel.OpenForReading("data.txt");
  try {
    channel.Close();
    FAIL() << "the release must fail";
  } catch (const IoError& error) {
    // FailWith is left alone here, so the expected code shows that the injected errno is EIO
    // unless a test sets another.
    EXPECT_EQ(error.Code, kOtherErrnoBase + EIO);
  }
  // The mode changes even though Close throws, so a caller must not try to close the channel a
  // second time.
  EXPECT_EQ(channel.Mode(), TChannelMode::NotOpen);
}

TEST(TextChannel, FailedRefillDeliversWhatWasTakenThenTheNextReadGoesOn) {
  TTempFolder folder;
  // The first block of 128 bytes holds the 126 blanks and "ab"; the rest needs a second Read, the
  // one that fails.
  folder.Write("data.txt", std::string(126, ' ') + "abcdef");
  TFailingFileSystem files;
  files.FailingCall = TFailingFileSystem::TCall::Read;
  files.FailAt = 2;
  TTextChannel channel(files);
  channel.OpenForReading("data.txt");
  EXPECT_FALSE(channel.SkipBlanksAtEnd());
  std::string text;
  EXPECT_THROW(channel.ReadBoundedText(text, 5), IoError);
  // The caller's string keeps what was taken before the exception. The next read goes on with
  // "cdef", so no character is lost or delivered twice.
  EXPECT_EQ(text, "ab");
  channel.ReadBoundedText(text, 5);
  EXPECT_EQ(text, "cdef");
}

struct TWrongStateCase {
  const char* Name;
  // The state the channel is put in before the operation, and the one it must still be in
  // afterwards.
  TChannelMode Mode;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*Operation)(TTextChannel&);
  std::int32_t Code;
};

// Code 104 means the channel is not open for reading and 105 that it is not open for writing.
// Flush and Close need only an open channel of either kind and give 103 without one.
const TWrongStateCase kWrongStateCases[] = {
    {"skip on a channel never opened", TChannelMode::NotOpen, [](TTextChannel& c) { c.SkipBlanksAtEnd(); }, 104},
    {"read on a writing channel", TChannelMode::Writing,
     [](TTextChannel& c) {
       std::string t;
       c.ReadBoundedText(t, 3);
     },
     104},
    {"write text on a reading channel", TChannelMode::Reading, [](TTextChannel& c) { c.WriteText("x"); }, 105},
    {"write integer on a closed channel", TChannelMode::NotOpen, [](TTextChannel& c) { c.WriteInteger(1); }, 105},
    {"write byte on a reading channel", TChannelMode::Reading, [](TTextChannel& c) { c.WriteByte('x'); }, 105},
    {"end line on a closed channel", TChannelMode::NotOpen, [](TTextChannel& c) { c.EndLine(); }, 105},
    {"flush on a closed channel", TChannelMode::NotOpen, [](TTextChannel& c) { c.Flush(); }, 103},
    {"close on a closed channel", TChannelMode::NotOpen, [](TTextChannel& c) { c.Close(); }, 103},
};

TEST(TextChannel, OperationsInTheWrongStateFailWithTheChannelsOwnCodes) {
  for (const auto& test : kWrongStateCases) {
    SCOPED_TRACE(test.Name);
    TTempFolder folder;
    folder.Write("data.txt", "abc");
    TTextChannel channel;
    if (test.Mode == TChannelMode::Reading) channel.OpenForReading("data.txt");
    if (test.Mode == TChannelMode::Writing) channel.CreateForWriting("out.txt");
    try {
      test.Operation(channel);
      ADD_FAILURE() << "no failure";
    } catch (const IoError& error) {
      EXPECT_EQ(error.Code, test.Code);
    }
    EXPECT_EQ(channel.Mode(), test.Mode);
  }
}

TEST(TextChannel, FlushOnAReadingChannelDoesNothing) {
  TTempFolder folder;
  folder.Write("data.txt", "abc");
  TTextChannel channel;
  channel.OpenForReading("data.txt");
  channel.Flush();
  std::string text;
  channel.ReadBoundedText(text, 3);
  EXPECT_EQ(text, "abc");
}

TEST(TextChannel, OpeningFailuresCarryTheMappedCode) {
  TTempFolder folder;
  std::filesystem::create_directory(folder.Path() / "folder");
  // Here a missing folder on the way gives the same code as a missing file, since the system
  // reports ENOENT for both. The last name passes through an existing folder and back, so only the
  // file itself is missing.
  struct {
    const char* Name;
    bool ForWriting;
    std::int32_t Code;
  } const cases[] = {
      {"missing.txt", false, kFileNotFound},
      {"missing/sheet.txt", true, kFileNotFound},
      {"folder", true, kFileAccessDenied},
      {"folder/../missing.txt", false, kFileNotFound},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    TTextChannel channel;
    try {
      test.ForWriting ? channel.CreateForWriting(test.Name) : channel.OpenForReading(test.Name);
      ADD_FAILURE() << "opened";
    } catch (const IoError& error) {
      EXPECT_EQ(error.Code, test.Code);
      EXPECT_EQ(error.Operation, test.ForWriting ? "CreateForWriting" : "OpenForReading");
    }
    EXPECT_EQ(channel.Mode(), TChannelMode::NotOpen);
  }
}

TEST(TextChannel, ASheetHeldByAnotherChannelIsNeitherEmptiedNorShared) {
  TTempFolder folder;
  TTextChannel first;
  first.CreateForWriting("sheet.txt");
  first.WriteText("first copy");
  first.Close();

  TTextChannel reader;
  reader.OpenForReading("sheet.txt");
  TTextChannel second;
  try {
    second.CreateForWriting("sheet.txt");
    FAIL() << "a file open for reading must not be emptied";
  } catch (const IoError& error) {
    EXPECT_EQ(error.Code, kSharingViolation);
    EXPECT_STREQ(error.what(), "CreateForWriting \"sheet.txt\": I/O error 32");
  }
  // Emptying the file before finding out that it is held would already have destroyed this text,
  // so the refusal has to come first.
  EXPECT_EQ(folder.Read("sheet.txt"), "first copy");

  TTextChannel otherReader;
  otherReader.OpenForReading("sheet.txt");  // readers share
  otherReader.Close();
  reader.Close();

  TTextChannel writer;
  writer.CreateForWriting("sheet.txt");
  TTextChannel lateReader;
  // The rule holds the other way round as well: while a writer has the file, no reader gets in.
  EXPECT_THROW(lateReader.OpenForReading("sheet.txt"), IoError);
  writer.Close();
  // The same channel object is used again, which shows that a failed open leaves it ready for
  // another try.
  lateReader.OpenForReading("sheet.txt");
}

// What stands under a name that is not a regular file. Each makes it in the
// working folder.
struct TNotAFileCase {
  const char* Name;
  void (*Make)(const char* name);
  bool ForWriting;
};

void MakeFolder(const char* name) { std::filesystem::create_directory(name); }
// The ASSERT macros return from the function they stand in, so they need one that returns void. A
// failure here leaves this helper but not the test that called it.
void MakeFifo(const char* name) { ASSERT_EQ(::mkfifo(name, 0644), 0); }
void LinkToNull(const char* name) { std::filesystem::create_symlink("/dev/null", name); }
void LinkToZero(const char* name) { std::filesystem::create_symlink("/dev/zero", name); }

// The seam's own test covers reading each kind; here they reach the channel
// as "File access denied".
const TNotAFileCase kNotAFileCases[] = {
    {"folder to read", MakeFolder, false},
    {"link to /dev/zero to read", LinkToZero, false},
    {"folder to write", MakeFolder, true},
    {"FIFO without a reader to write", MakeFifo, true},
    {"link to /dev/null to write", LinkToNull, true},
};

// The alarm belongs to the whole process, so it is cancelled at the end; otherwise its signal
// would kill whichever test was running 30 seconds later.
TEST(TextChannel, OpensOnlyRegularFilesAndNeverWaits) {
  // A FIFO would block the open for good: let a hang end the test.
  ::alarm(30);
  for (const auto& test : kNotAFileCases) {
    SCOPED_TRACE(test.Name);
    TTempFolder folder;
    test.Make("name.txt");
    TTextChannel channel;
    try {
      test.ForWriting ? channel.CreateForWriting("name.txt") : channel.OpenForReading("name.txt");
      ADD_FAILURE() << "opened";
    } catch (const IoError& error) {
      EXPECT_EQ(error.Code, kFileAccessDenied);
    }
    EXPECT_EQ(channel.Mode(), TChannelMode::NotOpen);
  }
  ::alarm(0);
}

TEST(TextChannel, AFifoWithAProgramOnTheOtherEndIsRefusedToo) {
  TTempFolder folder;
  ASSERT_EQ(::mkfifo("name.txt", 0644), 0);
  // O_NONBLOCK lets the reading end open although no writer exists. With a reader present, even an
  // open for writing that does not wait would succeed on a FIFO, so the refusal below has to rest
  // on the kind of file and not on a failed open.
  const int otherEnd = ::open("name.txt", O_RDONLY | O_NONBLOCK);
  ASSERT_GE(otherEnd, 0);
  TTextChannel writer;
  EXPECT_THROW(writer.CreateForWriting("name.txt"), IoError);
  TTextChannel reader;
  EXPECT_THROW(reader.OpenForReading("name.txt"), IoError);
  ::close(otherEnd);
}

TEST(TextChannel, RefusesToEmptyAFileItMustKeep) {
  const std::string kept[] = {"kept1.txt", "kept2.txt"};
  struct {
    const char* Name;
    // These take no folder and work on relative names, so the test's TTempFolder must exist before
    // they are called.
    void (*Make)();
  } const cases[] = {
      {"symbolic link to a kept file", [] { std::filesystem::create_symlink("kept2.txt", "out.txt"); }},
      {"hard link to a kept file", [] { std::filesystem::create_hard_link("kept1.txt", "out.txt"); }},
      {"kept file is a link to this one",
       [] {
         std::filesystem::remove("kept1.txt");
         std::filesystem::create_symlink("out.txt", "kept1.txt");
       }},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Name);
    TTempFolder folder;
    folder.Write("out.txt", "keep me");
    folder.Write("kept1.txt", "keep me");
    folder.Write("kept2.txt", "keep me");
    std::filesystem::remove("out.txt");
    test.Make();
    // Only the last case reaches this write: its kept1.txt is a link to an out.txt that does not
    // exist yet, and creating the file completes the link.
    if (!folder.Exists("out.txt")) folder.Write("out.txt", "keep me");
    TTextChannel channel;
    try {
      channel.CreateForWriting("out.txt", kept);
      ADD_FAILURE() << "emptied";
    } catch (const IoError& error) {
      // A file that must be kept is refused with the same code as one held by another channel.
      EXPECT_EQ(error.Code, kSharingViolation);
    }
    EXPECT_EQ(channel.Mode(), TChannelMode::NotOpen);
    // Reading through the links as well shows that the file was not emptied under any of its
    // names.
    for (const char* name : {"out.txt", "kept1.txt", "kept2.txt"}) EXPECT_EQ(folder.Read(name), "keep me") << name;
  }
}

TEST(TextChannel, KeptFilesThatAreMissingOrElsewhereDoNotStopTheCreation) {
  TTempFolder folder;
  folder.Write("out.txt", "old");
  folder.Write("other.txt", "other");
  const std::string kept[] = {"missing.txt", "other.txt"};
  TTextChannel channel;
  // A kept name that leads nowhere cannot be the file about to be emptied, so it is passed over
  // and not reported as a failure.
  channel.CreateForWriting("out.txt", kept);
  EXPECT_EQ(folder.Read("out.txt"), "");
  channel.Close();
}

TEST(TextChannel, TellsWhetherItsNameStillLeadsToItsFile) {
  TTempFolder folder;
  std::filesystem::create_directory("sub");
  TTextChannel channel;
  channel.CreateForWriting("sub/out.txt");
  EXPECT_TRUE(channel.NameLeadsToOpenFile());

  // The open channel follows the file itself while its name is looked up afresh on each call, so
  // moving the file away changes the answer at once.
  std::filesystem::rename("sub/out.txt", "sub/moved.txt");
  EXPECT_FALSE(channel.NameLeadsToOpenFile()) << "removed";
  folder.Write("sub/out.txt", "another file");
  // The name exists again but leads to a different file, so a check for mere existence would
  // answer wrongly here.
  EXPECT_FALSE(channel.NameLeadsToOpenFile()) << "replaced";
  std::filesystem::remove("sub/out.txt");
  std::filesystem::rename("sub/moved.txt", "sub/out.txt");
  EXPECT_TRUE(channel.NameLeadsToOpenFile()) << "back in place";
  std::filesystem::remove_all("sub");
  EXPECT_FALSE(channel.NameLeadsToOpenFile()) << "folder removed";

  TTextChannel notOpen;
  // Unlike the reading and writing calls, this question does not throw on a channel that is not
  // open.
  EXPECT_FALSE(notOpen.NameLeadsToOpenFile());
}

TEST(TextChannel, ANameWhoseFileCannotBeToldIsNotTakenForIt) {
  // The answer compares two identities, one from the name and one from the open file, and either
  // lookup can fail.
  for (const auto call : {TFailingFileSystem::TCall::Identify, TFailingFileSystem::TCall::IdentifyOpen}) {
    TTempFolder folder;
    TFailingFileSystem files;
    files.FailingCall = call;
    files.FailAt = 1;
    TTextChannel channel(files);
    channel.CreateForWriting("out.txt");
    // An identity that cannot be learned counts as "no". Only the first lookup fails, so the same
    // question is answered with true right afterwards. This also relies on CreateForWriting making
    // no such lookup when it is given no files to keep, as that would use up the planned failure.
    EXPECT_FALSE(channel.NameLeadsToOpenFile());
    EXPECT_TRUE(channel.NameLeadsToOpenFile());
    channel.Close();
  }
}

}  // namespace

/*
 * Checks how a roster's bytes become numbered surnames and how unusable rosters are refused.
 * ParseRoster is run on byte strings: one table holds rosters it must accept, with the encoding it
 * should detect and each surname in both UTF-8 and Windows-1251; the other holds rosters it must
 * reject with an exact message. ReadRoster is run on real paths, where the kind and size of the
 * file matter before its contents do.
 */
#include "cli/Roster.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "cli/CliError.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::string_literals;

// Иванов and Петров in Windows-1251, byte by byte.
const std::string kIvanov1251 = "\xC8\xE2\xE0\xED\xEE\xE2";
const std::string kPetrov1251 = "\xCF\xE5\xF2\xF0\xEE\xE2";

// Line is 1-based and counts blank lines too, so it matches what an editor shows for the roster.
struct TExpectedEntry {
  std::size_t Line;
  std::string Utf8;
  std::string Windows1251;
};

struct TRosterCase {
  const char* Name;
  std::string Bytes;
  TRosterEncoding Encoding;
  std::vector<TExpectedEntry> Entries;
};

TEST(CliRoster, ReadsEveryEncodingAndLineEnd) {
  const TRosterCase cases[] = {
      {"UTF-8, LF", "Иванов\nПетров\n", TRosterEncoding::Utf8,
       {{1, "Иванов", kIvanov1251}, {2, "Петров", kPetrov1251}}},
      {"UTF-8 with BOM, CR LF, blank lines, blanks around",
       "\xEF\xBB\xBF\r\n  Иванов \t\r\n\r\n \t \r\nПетров\r\n", TRosterEncoding::Utf8WithBom,
       {{2, "Иванов", kIvanov1251}, {5, "Петров", kPetrov1251}}},
      {"Windows-1251, CR LF", kIvanov1251 + "\r\n" + kPetrov1251 + "\r\n",
       TRosterEncoding::Windows1251, {{1, "Иванов", kIvanov1251}, {2, "Петров", kPetrov1251}}},
      {"lone CR ends, last line without an end", "Ли\rО'Нил-Смит", TRosterEncoding::Utf8,
       {{1, "Ли", "\xCB\xE8"}, {2, "О'Нил-Смит", "\xCE'\xCD\xE8\xEB-\xD1\xEC\xE8\xF2"}}},
      {"duplicates kept, ASCII only", "Lee\n\nLee\n", TRosterEncoding::Utf8,
       {{1, "Lee", "Lee"}, {3, "Lee", "Lee"}}},
      {"Ё and a blank inside", "Ёлкин Пётр\n", TRosterEncoding::Utf8,
       {{1, "Ёлкин Пётр", "\xA8\xEB\xEA\xE8\xED \xCF\xB8\xF2\xF0"}}},
      // Ф before ё is D4 B8, which also reads as one UTF-8 character
      {"Windows-1251 with a capital before ё", "\xD4\xB8\xE4\xEE\xF0\xEE\xE2\r\n",
       TRosterEncoding::Windows1251, {{1, "Фёдоров", "\xD4\xB8\xE4\xEE\xF0\xEE\xE2"}}},
  };
  for (const TRosterCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRoster roster = ParseRoster(c.Bytes, "group.txt");
    EXPECT_EQ(roster.Encoding, c.Encoding);
    // Stops the test on a wrong count, since the loop below indexes both lists by the expected
    // size.
    ASSERT_EQ(roster.Entries.size(), c.Entries.size());
    for (std::size_t i = 0; i < c.Entries.size(); ++i) {
      EXPECT_EQ(roster.Entries[i].LineNumber, c.Entries[i].Line);
      EXPECT_EQ(roster.Entries[i].SurnameUtf8, c.Entries[i].Utf8);
      EXPECT_EQ(roster.Entries[i].Surname, c.Entries[i].Windows1251);
    }
  }
}

struct TBadRosterCase {
  const char* Name;
  std::string Bytes;
  std::string Message;
};

TEST(CliRoster, RefusesWhatItCannotIssueFrom) {
  // Columns count characters in UTF-8 text: in "Петр\xFFов" the bad byte follows four letters, or
  // 8 bytes, and is reported in column 5. After a BOM there is no falling back to Windows-1251,
  // though 0xD0 would be a letter there. Literals with a NUL inside need the s suffix, or the
  // string would end at the NUL.
  const TBadRosterCase cases[] = {
      {"empty", "", "group.txt: no surnames (the roster is empty or holds only blank lines)"},
      {"blank lines only", "\r\n  \n\t\r\n",
       "group.txt: no surnames (the roster is empty or holds only blank lines)"},
      {"BOM alone", "\xEF\xBB\xBF",
       "group.txt: no surnames (the roster is empty or holds only blank lines)"},
      {"0x98 in Windows-1251", kIvanov1251 + "\r\n\xCF\xE5\x98\r\n",
       "group.txt: line 2, column 3: byte 0x98 is neither UTF-8 nor Windows-1251 text"},
      {"broken UTF-8 after a BOM", "\xEF\xBB\xBFИванов\n\xD0\n",
       "group.txt: line 2, column 1: byte 0xD0 is not UTF-8"},
      // И is D0 98: read as Windows-1251 the roster would fail on line 1
      {"UTF-8 but for one byte", "Иванов\nПетр\xFFов\nСидоров\n",
       "group.txt: line 2, column 5: byte 0xFF is not UTF-8"},
      {"UTF-8 with a cut letter", "Lee\n\nЖу\xD0к\n", "group.txt: line 3, column 3: byte 0xD0 is not UTF-8"},
      {"NUL byte", "Lee\nLe\0e\n"s, "group.txt: line 2, column 3: control byte 0x00 in a surname"},
      {"UTF-16", "\xFF\xFEL\0e\0"s, "group.txt: UTF-16 text; save the roster as UTF-8 or Windows-1251"},
      {"a letter Windows-1251 lacks", "Lee\nŁukasz\n",
       "group.txt: line 2, column 1: \"Łukasz\" has a character that Windows-1251 lacks"},
  };
  for (const TBadRosterCase& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      ParseRoster(c.Bytes, "group.txt");
      ADD_FAILURE() << "accepted";
    } catch (const CliError& error) {
      EXPECT_EQ(std::string(error.what()), c.Message);
    }
  }
}

TEST(CliRoster, NamesAFileItCannotRead) {
  TTempFolder folder;
  std::filesystem::create_directory("folder");
  // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
  // reader that simply opened it would hang the test.
  ASSERT_EQ(::mkfifo("fifo.txt", 0600), 0);
  // Reading /dev/zero never reaches an end, so the link must be refused before its contents are
  // read.
  std::filesystem::create_symlink("/dev/zero", "zero.txt");
  folder.Write("huge.txt", "");
  // One byte over the limit: 64 << 20 is 67108864, and the file is made 67108865 bytes long
  // without writing them.
  std::filesystem::resize_file("huge.txt", (64 << 20) + 1);
  const std::pair<const char*, std::string> cases[] = {
      {"missing.txt", "missing.txt: cannot open for reading: No such file or directory"},
      {"folder", "folder: is a folder, not a roster"},
      {"fifo.txt", "fifo.txt: is a FIFO, not a regular file"},
      {"zero.txt", "zero.txt: cannot open for reading: Permission denied, or not a regular file"},
      {"/dev/null", "/dev/null: is a device, not a regular file"},
      {"huge.txt", "huge.txt: not a roster (larger than 64 MiB)"},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(name);
    try {
      ReadRoster(name);
      ADD_FAILURE() << "read " << name;
    } catch (const CliError& error) {
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
  folder.Write("group.txt", "Иванов\n");
  EXPECT_EQ(ReadRoster("group.txt").Entries.at(0).SurnameUtf8, "Иванов");
}

}  // namespace

/*
 * Runs the four reference-list loaders over short, overlong, malformed and failing input and
 * compares the resulting lists with expected texts. A loader reads from a channel held in the
 * program state, so a test opens that channel first, then loads, then looks at the list. The
 * helpers taking a TList choose the file name, channel, loader and list that belong together,
 * which lets one test body serve all four. What a load left unread is checked by reading on from
 * the same channel, and that consumes input, so it comes last. Failures are provoked either by a
 * file system that fails at a chosen read or by a channel that was not opened.
 */
#include "generator/ReferenceLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "shell/files/IoError.h"
#include "shell/state/ProgramState.h"
#include "common/Windows1251.h"
#include "tests/support/FailingFileSystem.h"
#include "tests/support/TempFolder.h"

namespace {

// "Иркутск", spelled out byte by byte so that the expectation does not lean
// on the constant the loader uses.
const std::string kIrkutsk = "\xC8\xF0\xEA\xF3\xF2\xF1\xEA";

// Expected texts must be in the one-byte code page because entry widths count bytes. "Нижний
// Новгород" takes 15 bytes this way but 29 in UTF-8, which would not fit the 20 of a city entry.
std::string Cp(std::string_view utf8) { return Utf8ToWindows1251(utf8); }

// A new value needs a case in each switch below. Without one, FileOf gives an empty name,
// ChannelOf gives the city channel, Load does nothing and Entries returns no texts, while WidthOf
// answers 3.
enum class TList { Consumers1, Consumers2, HouseTypes, Cities };

const char* FileOf(TList list) {
  switch (list) {
    case TList::Consumers1: return kConsumerFile1Name;
    case TList::Consumers2: return kConsumerFile2Name;
    case TList::HouseTypes: return kHouseTypeFileName;
    case TList::Cities: return kCityFileName;
  }
  return "";
}

// The greatest number of bytes one entry may hold; a longer line is carried on in the next entry.
std::size_t WidthOf(TList list) { return list == TList::Cities ? 20 : 3; }

// The reference points into the state, so the state must outlive it.
TTextChannel& ChannelOf(TProgramState& state, TList list) {
  switch (list) {
    case TList::Consumers1: return state.ConsumerFile1;
    case TList::Consumers2: return state.ConsumerFile2;
    case TList::HouseTypes: return state.HouseTypeFile;
    case TList::Cities: return state.CityFile;
  }
  return state.CityFile;
}

// Neither opens nor rewinds the channel: the caller has to open it beforehand, and a repeated call
// goes on where the last one stopped.
void Load(TProgramState& state, TList list) {
  switch (list) {
    case TList::Consumers1: return LoadConsumerList1(state);
    case TList::Consumers2: return LoadConsumerList2(state);
    case TList::HouseTypes: return LoadHouseTypeList(state);
    case TList::Cities: return LoadCityList(state);
  }
}

// Width and length are deduced from the list, so lists of different shapes become one comparable
// type. The texts are copies: a later load does not show in them.
template <std::size_t W, std::size_t N>
std::vector<std::string> Texts(const std::array<TBoundedText<W>, N>& entries) {
  std::vector<std::string> texts;
  for (const auto& entry : entries) texts.push_back(entry.Text);
  return texts;
}

std::vector<std::string> Entries(const TProgramState& state, TList list) {
  switch (list) {
    case TList::Consumers1: return Texts(state.ConsumerList1);
    case TList::Consumers2: return Texts(state.ConsumerList2);
    case TList::HouseTypes: return Texts(state.HouseTypeList);
    case TList::Cities: return Texts(state.CityList);
  }
  return {};
}

// What the channel delivers next: "" when it reports the end, else the next
// entry of up to 20 bytes. Shows where a load left the channel.
std::string NextInChannel(TTextChannel& channel) {
  // The skip moves past blanks and line ends, so the read below starts at the first byte of an
  // entry. Both calls consume input, hence a second call gives the following entry.
  if (channel.SkipBlanksAtEnd()) return "";
  std::string text;
  channel.ReadBoundedText(text, 20);
  return text;
}

// Lines "1", "2", ... "count", each ended by CR LF.
std::string NumberedLines(int count) {
  std::string file;
  for (int i = 1; i <= count; ++i) file += std::to_string(i) + "\r\n";
  return file;
}

// Both ends are included: Numbers(1, 18) gives the 18 texts "1" to "18", one for each house type
// entry.
std::vector<std::string> Numbers(int from, int to) {
  std::vector<std::string> texts;
  for (int i = from; i <= to; ++i) texts.push_back(std::to_string(i));
  return texts;
}

// One file and the full outcome of loading it. Head and Rest together cover the whole list; when
// Head already fills it, Rest is compared with nothing and stays "".
struct TLoadCase {
  const char* Name;
  TList List;
  std::string File;
  std::vector<std::string> Head;  // the first entries, as read
  std::string Rest;               // every entry after Head
  std::string Unread;             // what the channel holds next ("" = its end)
};

// Some literals are split because a hex escape swallows every hex digit after it: "\x1F9" in one
// piece would not be byte 1F and then "9". Where a NUL occurs, the length is given too, as the
// string would otherwise end there. Example of a split line: "1230" in a list of width 3 yields
// "123", and the left-over "0" counts as an entry of its own and becomes "564".
std::vector<TLoadCase> LoadCases() {
  const std::string novgorod = Cp("Нижний Новгород");
  const std::string oskol = Cp("Старый Оскол");
  std::string nineteenCities;
  std::vector<std::string> nineteenNames;
  // Nineteen names leave exactly the last of the 20 entries to the default. The seventh contains a
  // blank, so a loader that split at blanks would shift all names after it.
  for (int i = 1; i <= 19; ++i) {
    nineteenNames.push_back(i == 7 ? novgorod : Cp("Город") + std::to_string(i));
    nineteenCities += nineteenNames.back() + "\r\n";
  }
  return {
      {"empty massiv1", TList::Consumers1, "", {}, "565", ""},
      {"empty massiv2", TList::Consumers2, "", {}, "565", ""},
      {"empty massiv3", TList::HouseTypes, "", {}, "601", ""},
      {"empty gorod", TList::Cities, "", {}, kIrkutsk, ""},
      {"only blank lines", TList::Consumers2, "\r\n\r\n \t \r\n\r\n", {}, "565", ""},
      {"19 cities", TList::Cities, nineteenCities, nineteenNames, kIrkutsk, ""},
      {"two-word cities keep their blanks",
       TList::Cities,
       novgorod + "\r\n" + oskol + "  \r\n",
       {novgorod, oskol + "  "},
       kIrkutsk,
       ""},
      {"0 stays in massiv1", TList::Consumers1, "0\r\n", {"0"}, "565", ""},
      {"0 becomes 564 in massiv2", TList::Consumers2, "7\r\n0\r\n8\r\n", {"7", "564", "8"}, "565", ""},
      {"0 becomes 601 in massiv3", TList::HouseTypes, "0\r\n", {"601"}, "601", ""},
      {"0 stays in gorod", TList::Cities, "0\r\n", {"0"}, kIrkutsk, ""},
      {"00, 0 and 05 stay in massiv2", TList::Consumers2, "00\r\n0 \r\n05\r\n", {"00", "0 ", "05"}, "565", ""},
      {"00, 0 and 05 stay in massiv3", TList::HouseTypes, "00\r\n0 \r\n05\r\n", {"00", "0 ", "05"}, "601", ""},
      {"a zero inside a split line", TList::Consumers2, "1230\r\n", {"123", "564"}, "565", ""},
      {"leading blanks and tabs skipped",
       TList::Consumers1,
       "   17\r\n\t\t5\r\n \t 42\r\n",
       {"17", "5", "42"},
       "565",
       ""},
      {"control bytes and NULs skipped",
       TList::Consumers1,
       std::string("\0\x01\x1F"
                   "9\r\n\x7F",
                   7),
       {"9", "\x7F"},
       "565",
       ""},
      {"blank lines make no entries",
       TList::Consumers1,
       "1\r\n\r\n\r\n  \r\n2\r\n\t\r\n3\r\n",
       {"1", "2", "3"},
       "565",
       ""},
      {"a bare CR ends an entry", TList::Consumers1, "1\r2\r3", {"1", "2", "3"}, "565", ""},
      {"trailing blank kept", TList::Consumers1, "12 \r\n", {"12 "}, "565", ""},
      {"1234 splits and moves the next entry up", TList::Consumers1, "1234\r\n56\r\n", {"123", "4", "56"}, "565", ""},
      {"a long line splits into several entries",
       TList::HouseTypes,
       "abcdefgh\r\nz\r\n",
       {"abc", "def", "gh", "z"},
       "601",
       ""},
      {"25-character city splits 20 + 5",
       TList::Cities,
       "ABCDEFGHIJKLMNOPQRSTUVWXY\r\nOmsk\r\n",
       {"ABCDEFGHIJKLMNOPQRST", "UVWXY", "Omsk"},
       kIrkutsk,
       ""},
      {"blanks after the 20th character are skipped",
       TList::Cities,
       "Aaaaaaaaaaaaaaaaaaaa  Bbb\r\n",
       {"Aaaaaaaaaaaaaaaaaaaa", "Bbb"},
       kIrkutsk,
       ""},
      {"bare LF runs on into the next line", TList::Consumers1, "12\n34\n5\n", {"12\n", "34\n", "5\n"}, "565", ""},
      {"bare LF glues city lines together",
       TList::Cities,
       "Omsk\nTomsk\nChita\n",
       {"Omsk\nTomsk\nChita\n"},
       kIrkutsk,
       ""},
      {"byte 26 ends the file",
       TList::Consumers1,
       "1\r\n2\r\n\x1A"
       "3\r\n4\r\n",
       {"1", "2"},
       "565",
       ""},
      {"byte 26 right after an entry",
       TList::HouseTypes,
       "12\x1A"
       "3",
       {"12"},
       "601",
       ""},
      {"surplus lines stay unread", TList::HouseTypes, NumberedLines(20), Numbers(1, 18), "", "19"},
      {"surplus cities stay unread", TList::Cities, NumberedLines(25), Numbers(1, 20), "", "21"},
      {"the split of the last line stays unread", TList::Consumers1, NumberedLines(255) + "9876\r\n",
       [] {
         // 255 numbers and the first three bytes of "9876" make 256 entries, the full list. The
         // "6" finds no entry left and stays in the channel.
         auto texts = Numbers(1, 255);
         texts.push_back("987");
         return texts;
       }(),
       "", "6"},
  };
}

TEST(ReferenceListsTest, LoadsEachFixture) {
  for (const TLoadCase& c : LoadCases()) {
    SCOPED_TRACE(c.Name);
    TTempFolder folder;
    folder.Write(FileOf(c.List), c.File);
    // A fresh state for each case, so that neither entries nor a channel position carry over from
    // the previous one.
    TProgramState state;
    TTextChannel& channel = ChannelOf(state, c.List);
    channel.OpenForReading(FileOf(c.List));

    Load(state, c.List);

    const std::vector<std::string> entries = Entries(state, c.List);
    // Must be an ASSERT: with a Head longer than the list, the iterator range below would run past
    // the end.
    ASSERT_LE(c.Head.size(), entries.size());
    const std::vector<std::string> head(entries.begin(), entries.begin() + c.Head.size());
    EXPECT_EQ(head, c.Head);
    for (std::size_t i = c.Head.size(); i < entries.size(); ++i) {
      EXPECT_EQ(entries[i], c.Rest) << "entry " << i;
    }
    // Comes after the entries are copied and compared, since it reads further from the channel.
    EXPECT_EQ(NextInChannel(channel), c.Unread);
  }
}

TEST(ReferenceListsTest, ALoadTouchesOnlyItsOwnList) {
  TTempFolder folder;
  folder.Write(kConsumerFile2Name, "1\r\n");
  TProgramState state;
  state.ConsumerFile2.OpenForReading(kConsumerFile2Name);

  LoadConsumerList2(state);

  EXPECT_EQ(state.ConsumerList2[0].Text, "1");
  // Lists of a new state hold empty texts, and a load that ran on them would have left defaults.
  // An empty entry therefore shows that the list was not touched.
  for (TList other : {TList::Consumers1, TList::HouseTypes, TList::Cities}) {
    for (const std::string& entry : Entries(state, other)) EXPECT_EQ(entry, "");
  }
}

// A second load never rewinds: it reads on from where the first one stopped.
TEST(ReferenceListsTest, ASecondLoadReadsOnFromTheChannel) {
  // 256 lines fill the list exactly, so the second load meets the end at once and gives only
  // defaults. With 260 lines, four remain for it: "257" to "260" land in entries 0 to 3, and "565"
  // follows from entry 4 on.
  struct TCase {
    int Lines;
    std::vector<std::string> SecondHead;
  } cases[] = {{256, {}}, {260, {"257", "258", "259", "260"}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Lines);
    TTempFolder folder;
    folder.Write(kConsumerFile1Name, NumberedLines(c.Lines));
    TProgramState state;
    state.ConsumerFile1.OpenForReading(kConsumerFile1Name);

    LoadConsumerList1(state);
    EXPECT_EQ(state.ConsumerList1[0].Text, "1");
    EXPECT_EQ(state.ConsumerList1[255].Text, "256");

    LoadConsumerList1(state);
    const std::vector<std::string> entries = Texts(state.ConsumerList1);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i], i < c.SecondHead.size() ? c.SecondHead[i] : "565") << "entry " << i;
    }
  }
}

// The 128-byte blocks decide where a failing second read strikes: in the
// middle of an entry (it keeps the bytes taken so far) or in the skip before
// one (it keeps its previous contents). Either way the entries before it are
// new and those after it are untouched.
TEST(ReferenceListsTest, AFailedReadStopsTheLoadAtItsEntry) {
  struct TCase {
    const char* Name;
    std::string File;
    // Counted from 0. In the first case entry 26 starts at 6 + 24 * 5 = 126, so the first block,
    // bytes 0 to 127, supplies "12" and the "3" needs the failing read. In the second, entry 25
    // covers bytes 125 to 127 and is complete, but its CR is already in the next block.
    std::size_t FailingEntry;
    std::string FailingEntryHolds;
  } cases[] = {
      // "1\r\n2\r\n" then "123\r\n": entry 26 starts at byte 126, "12" is taken.
      {"during the read",
       "1\r\n2\r\n" +
           [] {
             // Forty lines of five bytes are 200 bytes, more than one block of 128, so the load
             // cannot finish without the second read.
             std::string lines;
             for (int i = 0; i < 40; ++i) lines += "123\r\n";
             return lines;
           }(),
       26, "12"},
      // "123\r\n" only: entry 25 ends at byte 127, the skip for entry 26 fails.
      {"during the skip",
       [] {
         std::string lines;
         for (int i = 0; i < 40; ++i) lines += "123\r\n";
         return lines;
       }(),
       26, "old"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempFolder folder;
    folder.Write(kConsumerFile1Name, c.File);
    // Declared before the state that is given it, so it is destroyed after that state.
    TFailingFileSystem files;
    files.FailingCall = TFailingFileSystem::TCall::Read;
    // The first read succeeds and delivers the first block; the second one fails.
    files.FailAt = 2;
    files.FailWith = EIO;
    TProgramState state(files);
    state.ConsumerFile1.OpenForReading(kConsumerFile1Name);
    // Marks the entries, so that one the load never reached can be told from one it wrote.
    for (auto& entry : state.ConsumerList1) entry.Text = "old";

    try {
      LoadConsumerList1(state);
      // Reached only if the load returned normally. FAIL() records the failure and leaves the
      // test, so the checks below do not run on a complete list.
      FAIL() << "no IoError";
    } catch (const IoError& error) {
      EXPECT_EQ(error.Code, 1005);  // EIO, which the table does not name
      EXPECT_EQ(error.FileName, kConsumerFile1Name);
    }

    const std::vector<std::string> entries = Texts(state.ConsumerList1);
    for (std::size_t i = 0; i < c.FailingEntry; ++i) {
      ASSERT_NE(entries[i], "old") << "entry " << i;
    }
    // The entry just before the failure is whole, not cut short.
    EXPECT_EQ(entries[c.FailingEntry - 1], "123");
    EXPECT_EQ(entries[c.FailingEntry], c.FailingEntryHolds);
    for (std::size_t i = c.FailingEntry + 1; i < entries.size(); ++i) {
      ASSERT_EQ(entries[i], "old") << "entry " << i;
    }
  }
}

TEST(ReferenceListsTest, AChannelThatIsNotOpenFailsBeforeTheFirstEntry) {
  // No channel is opened here on purpose. Entry 0 must keep its mark and entry 1 must stay empty,
  // which shows that the load did not write defaults before failing.
  TProgramState state;
  state.CityList[0].Text = "old";

  try {
    LoadCityList(state);
    FAIL() << "no IoError";
  } catch (const IoError& error) {
    EXPECT_EQ(error.Code, 104);
  }
  EXPECT_EQ(state.CityList[0].Text, "old");
  EXPECT_EQ(state.CityList[1].Text, "");
}

// Deterministic junk, the same at every run.
std::string Junk(std::size_t size, std::uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& byte : bytes) {
    // Unsigned arithmetic wraps at 2^32, which is well defined. The top byte is taken because the
    // low bits of such a generator repeat after a short period. With seed 1 the first step gives
    // 1015568748, whose top byte is 60.
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<char>(seed >> 24);
  }
  return bytes;
}

// Whatever the file holds, every entry is a default or a stretch of 1..W
// bytes that starts after the blanks and holds no CR and no byte 26.
TEST(ReferenceListsTest, BadDataStaysInsideTheLists) {
  // The text with NULs inside has its length spelled out, 8 bytes, since construction from the
  // bare literal would stop at the first NUL. Its literal is split because "\02" would be read as
  // one octal escape.
  struct TCase {
    const char* Name;
    std::string File;
  } cases[] = {
      {"binary junk", Junk(64 * 1024, 1)},
      {"NUL bytes", std::string(5000, '\0') + "5" + std::string(300, '\0')},
      {"NULs inside entries", std::string("1\0"
                                          "2\r\n\0\0\0",
                                          8)},
      {"10 MB in one line", std::string(10 * 1024 * 1024, 'x')},
      {"10 MB of junk", Junk(10 * 1024 * 1024, 7)},
      {"lines far longer than the width", std::string(1000, 'y') + "\r\n" + std::string(70000, 'z')},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTempFolder folder;
    TProgramState state;
    // The same bytes are loaded into all four lists of one state, each through its own file and
    // channel.
    for (TList list : {TList::Consumers1, TList::Consumers2, TList::HouseTypes, TList::Cities}) {
      folder.Write(FileOf(list), c.File);
      ChannelOf(state, list).OpenForReading(FileOf(list));
      Load(state, list);
      for (const std::string& entry : Entries(state, list)) {
        // The limits hold for defaults as well: "565" and "601" have 3 bytes, the default city 7.
        ASSERT_GE(entry.size(), 1u);
        ASSERT_LE(entry.size(), WidthOf(list));
        // Junk contains bytes from 128 up, which are negative where char is signed and would then
        // compare as less than a blank.
        ASSERT_GT(static_cast<unsigned char>(entry[0]), ' ');
        // LF is not looked for, because a bare LF does not end an entry and may rightly stand
        // inside one.
        ASSERT_EQ(entry.find_first_of(std::string("\r\x1A")), std::string::npos);
      }
    }
  }
}

// A very long line splits into full-width entries, and the load stops after
// the last one it needs.
TEST(ReferenceListsTest, ATenMegabyteLineYieldsFullEntriesAndStaysMostlyUnread) {
  TTempFolder folder;
  folder.Write(kCityFileName, std::string(10 * 1024 * 1024, 'x'));
  TProgramState state;
  state.CityFile.OpenForReading(kCityFileName);

  LoadCityList(state);

  // Twenty entries of 20 bytes use up just 400 bytes of the line, so the check after this finds
  // another full-width piece waiting.
  for (const auto& entry : state.CityList) EXPECT_EQ(entry.Text, std::string(20, 'x'));
  EXPECT_EQ(NextInChannel(state.CityFile), std::string(20, 'x'));
}

// The samples in data/ are what data/README.md says they are.
TEST(ReferenceListsTest, SampleFilesMatchTheirDescription) {
  const std::string data = std::string(QUEST_SOURCE_DIR) + "/data/";
  TProgramState state;
  for (TList list : {TList::Consumers1, TList::Consumers2, TList::HouseTypes, TList::Cities}) {
    // The sample is opened by its full path in the source tree, while the loader itself sees only
    // the channel.
    ChannelOf(state, list).OpenForReading(data + FileOf(list));
    Load(state, list);
    SCOPED_TRACE(FileOf(list));
    // Exactly as many entries as the list: nothing left over.
    EXPECT_EQ(NextInChannel(ChannelOf(state, list)), "");
  }

  const auto isNumber = [](const std::string& text) {
    // The test for empty is needed because all_of is true for an empty range.
    return !text.empty() && text.size() <= 3 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  // No default and no replacement value occurs as read, so each of these
  // counts shows exactly how many entries were defaulted or replaced.
  for (const std::string& entry : Texts(state.ConsumerList1)) {
    EXPECT_TRUE(isNumber(entry)) << entry;
    // "565" is the default, so its absence shows that the file filled the whole list. "0" would be
    // kept as read in this list, so the sample must not contain it.
    EXPECT_NE(entry, "565");
    EXPECT_NE(entry, "0");
  }
  std::vector<std::size_t> replaced;
  const std::vector<std::string> consumers2 = Texts(state.ConsumerList2);
  for (std::size_t i = 0; i < consumers2.size(); ++i) {
    EXPECT_TRUE(isNumber(consumers2[i])) << consumers2[i];
    EXPECT_NE(consumers2[i], "565");
    EXPECT_NE(consumers2[i], "0");
    if (consumers2[i] == "564") replaced.push_back(i);
  }
  // README: lines 22, 60, 108, 109, 116, 123, 135, 208, 233, 263, 278, 314.
  EXPECT_EQ(replaced, (std::vector<std::size_t>{21, 59, 107, 108, 115, 122, 134, 207, 232, 262, 277, 313}));
  for (const std::string& entry : Texts(state.HouseTypeList)) {
    EXPECT_TRUE(isNumber(entry)) << entry;
    // In this list "601" stands both for a missing entry and for a replaced "0", so one check
    // rules out both.
    EXPECT_NE(entry, "601");
  }

  const std::vector<std::string> cities = Texts(state.CityList);
  std::set<std::string> distinct(cities.begin(), cities.end());
  // As many distinct names as entries, so no city is repeated; together with the next check, none
  // is a default.
  EXPECT_EQ(distinct.size(), 20u);
  EXPECT_EQ(distinct.count(kIrkutsk), 0u);
  // Exactly 20 bytes in the one-byte code page, the longest name that still fits one entry.
  EXPECT_EQ(cities[16], Cp("Комсомольск-на-Амуре"));
  // A longer name would leave a first piece of 20 bytes, so a count of 1, taken up by the name
  // above, shows that no city was split.
  EXPECT_EQ(std::count_if(cities.begin(), cities.end(), [](const std::string& city) { return city.size() == 20; }), 1);
  // Blanks inside a name must survive the load; a reader that stopped at blanks would bring this
  // count to 0.
  EXPECT_EQ(std::count_if(cities.begin(), cities.end(),
                          [](const std::string& city) { return city.find(' ') != std::string::npos; }),
            3);
}

}  // namespace

/*
 * Holds the check of the four reference files against the window's own loader, then pins down its
 * findings, its printed report and the refusals made before issuing. The first test writes bytes
 * to disk and reads them both ways, so the files must lie in the working folder; the table of
 * findings passes its bytes straight in. kReferenceFileLayouts ties it together: its index picks
 * the file name, entry width, entry count and default, and the loader's lists are put in the same
 * order. A report splits into entries, with their printed text, and findings, marked as warnings
 * or notes.
 */
#include "group/ReferenceCheck.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/ShownText.h"
#include "common/Utf8.h"
#include "generator/ReferenceLists.h"
#include "common/Windows1251.h"
#include "shell/state/ProgramState.h"
#include "tests/group/GroupSupport.h"

namespace {

using ::testing::ThrowsMessage;

using namespace std::string_literals;

// Source literals are UTF-8; this gives the bytes a Windows-1251 reference file would hold.
std::string Cp(std::string_view utf8) { return Utf8ToWindows1251(utf8); }

// The lists as the window's loader fills them from the files in the working folder.
std::vector<std::vector<std::string>> LoadedByTheWindow() {
  TProgramState state;
  // The names have no folder, so the four files must lie in the working folder, and they must be
  // open before the loaders below take from the state.
  state.ConsumerFile1.OpenForReading(kConsumerFile1Name);
  state.ConsumerFile2.OpenForReading(kConsumerFile2Name);
  state.HouseTypeFile.OpenForReading(kHouseTypeFileName);
  state.CityFile.OpenForReading(kCityFileName);
  LoadConsumerList1(state);
  LoadConsumerList2(state);
  LoadHouseTypeList(state);
  LoadCityList(state);
  // Same order as kReferenceFileLayouts: the caller uses one index for both.
  std::vector<std::vector<std::string>> lists(4);
  for (const auto& entry : state.ConsumerList1) lists[0].push_back(entry.Text);
  for (const auto& entry : state.ConsumerList2) lists[1].push_back(entry.Text);
  for (const auto& entry : state.HouseTypeList) lists[2].push_back(entry.Text);
  for (const auto& entry : state.CityList) lists[3].push_back(entry.Text);
  return lists;
}

// Every file of one case holds the same bytes; what the check says each
// entry prints must be what the loader puts in the list.
TEST(CliReferenceCheck, ReadsEveryEntryAsTheWindowsLoader) {
  // Two literals are written with care: the s suffix keeps a string going past its NUL byte, and
  // "\x1A" stands apart from the "3" after it, since a hex escape would take in that digit too.
  // The width decides much of the rest: "1234567" is cut into "123", "456" and "7" where it is 3,
  // and stays one entry where it is 20.
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"blank lines only", "\r\n \t\r\n\r\n"},
      {"zeros and near-zeros", "0\r\n00\r\n0 \r\n 0\r\n05\r\n"},
      {"LF-only line ends", "1\n22\n333\n4\n"},
      {"lines longer than the width", "1234567\r\nabcdefghijklmnopqrstuvwxyz\r\n8\r\n"},
      {"byte 26 in the middle",
       "1\r\n2\r\n\x1A"
       "3\r\n4\r\n"},
      {"byte 26 at the end", "1\r\n2\r\n\x1A"},
      {"control bytes and blanks before entries", "\x01\x02 7\r\n\t\t8\r\n\0 9\r\n"s},
      {"UTF-8 re-saved city names", "Иркутск\nНижний Новгород\nЧита\n"},
      {"Windows-1251 city names", Cp("Иркутск\r\nНижний Новгород\r\nКомсомольск-на-Амуре\r\n")},
      {"lone CR ends", "1\r2\r3\r"},
      {"no end on the last line", "12\r\n34"},
      {"trailing blanks inside an entry", "12 \r\n1 2\r\n"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    TTempFolder folder;
    for (const TReferenceFileLayout& layout : kReferenceFileLayouts) folder.Write(layout.FileName, bytes);
    const std::vector<std::vector<std::string>> loaded = LoadedByTheWindow();
    for (std::size_t list = 0; list < 4; ++list) {
      SCOPED_TRACE(kReferenceFileLayouts[list].FileName);
      const TReferenceFileReport report = CheckReferenceFile(".", kReferenceFileLayouts[list]);
      // The printed text is compared, not the bytes read, since an entry "0" prints as the
      // default. The vectors must match in length too, so entries that the file does not reach
      // count as well.
      std::vector<std::string> printed;
      for (const TReferenceEntry& entry : report.Entries) printed.push_back(entry.Printed);
      EXPECT_EQ(printed, loaded[list]);
    }
  }
}

TEST(CliReferenceCheck, TheSamplesAreAsTheWindowExpects) {
  for (const TReferenceFileLayout& layout : kReferenceFileLayouts) {
    SCOPED_TRACE(layout.FileName);
    const TReferenceFileReport report = CheckReferenceFile(kSampleData, layout);
    // The samples fill their lists exactly: no entry falls to the default and none is left over.
    EXPECT_EQ(report.Read, layout.Entries);
    EXPECT_EQ(report.Unread, 0u);
    // Notes may stand; only a warning fails the test here, and its text is shown.
    for (const TReferenceFinding& finding : report.Findings) EXPECT_FALSE(finding.Warning) << finding.Text;
  }
}

// Bytes go through the layout with index Layout; the outcome is two counts and the findings in the
// order they are reported.
struct TFindingCase {
  const char* Name;
  std::size_t Layout;  // index into kReferenceFileLayouts
  std::string Bytes;
  // Entries taken from the bytes, at most the layout's entry count; the rest of the list takes the
  // default.
  std::size_t Read;
  // Entries still in the bytes once the list is full.
  std::size_t Unread;
  std::vector<std::string> Findings;  // "warning: ..." or "note: ..."
};

TEST(CliReferenceCheck, SaysWhereTheFileIsNotWhatItsAuthorMeant) {
  // One line short of the 20 that the city list takes, so one entry is left to the default and the
  // note has its singular wording. "City 19" has 7 characters, well within the width of 20.
  const std::string cities19 = [] {
    std::string text;
    for (int i = 1; i <= 19; ++i) text += "City " + std::to_string(i) + "\r\n";
    return text;
  }();
  const TFindingCase cases[] = {
      {"clean", 2, "1\r\n2\r\n", 2, 0, {"note: 16 entries take the default \"601\": the file ends after 2 entries"}},
      {"one default",
       3,
       cities19,
       19,
       0,
       {"note: 1 entry takes the default \"Иркутск\": the file ends after 19 entries"}},
      {"surplus",
       2,
       [] {
         // Twenty lines for a list of 18: the surplus of 2 is counted, not read into the list.
         std::string t;
         for (int i = 0; i < 20; ++i) t += "7\r\n";
         return t;
       }(),
       18,
       2,
       {"note: 2 more entries follow that are never read"}},
      // One cause, one warning: the LF line ends come with the re-save and go with the conversion.
      {"UTF-8 with LF",
       3,
       "Иркутск\nЧита\n",
       2,
       0,
       {"warning: UTF-8 text, but the window reads Windows-1251: every Cyrillic letter prints as two wrong ones: "
        "lines 1, 2; "
        // 20 bytes: Иркутск (14), LF, Чи (4) and the first byte of т; then the rest.
        "it also has LF line ends, so entries run on across lines 1, 2 and hold the line feed; "
        "convert it to Windows-1251 with CR LF line ends: iconv -f UTF-8 -t CP1251 gorod.txt | sed 's/$/\\r/' > "
        "gorod.txt.1251",
        "note: 18 entries take the default \"Иркутск\": the file ends after 2 entries"}},
      {"UTF-8 with LF and a line cut at the width",
       3,
       "Комсомольск-на-Амуре\nЧита\n",
       3,
       0,
       {"warning: UTF-8 text, but the window reads Windows-1251: every Cyrillic letter prints as two wrong ones: "
        "lines 1, 2; "
        // 20 letters fit in Windows-1251; in UTF-8 the first entry is Комсомольс (20 bytes).
        "at two bytes a letter, line 1 passes the width of 20 and the rest becomes the next entry; "
        // к-на-Амуре (18 bytes), LF, the first byte of Ч; then the rest of Чита and its LF.
        "it also has LF line ends, so entries run on across lines 1, 2 and hold the line feed; "
        "convert it to Windows-1251 with CR LF line ends: iconv -f UTF-8 -t CP1251 gorod.txt | sed 's/$/\\r/' > "
        "gorod.txt.1251",
        "note: 17 entries take the default \"Иркутск\": the file ends after 3 entries"}},
      // Петропавловск-Камчатский is 24 letters: cut even in Windows-1251, a cause of its own.
      {"UTF-8 with a line too long in any encoding",
       3,
       "Петропавловск-Камчатский\r\nЧита\r\nКомсомольск-на-Амуре\r\n",
       6,
       0,
       {"warning: UTF-8 text, but the window reads Windows-1251: every Cyrillic letter prints as two wrong ones: "
        "lines 1, 2, 3; at two bytes a letter, line 3 passes the width of 20 and the rest becomes the next entry; "
        "convert it to Windows-1251: iconv -f UTF-8 -t CP1251 gorod.txt > gorod.txt.1251",
        "warning: longer than 20 characters, so the rest of the line becomes the next entry: line 1",
        "note: 14 entries take the default \"Иркутск\": the file ends after 6 entries"}},
      {"UTF-8 with CR LF and a BOM",
       3,
       "\xEF\xBB\xBFЧита\r\n",
       1,
       0,
       {"warning: UTF-8 text, but the window reads Windows-1251: every Cyrillic letter prints as two wrong ones: "
        "line 1; convert it to Windows-1251: iconv -f UTF-8 -t CP1251 gorod.txt > gorod.txt.1251",
        "note: 19 entries take the default \"Иркутск\": the file ends after 1 entries"}},
      {"LF ends that make entries run on",
       2,
       "1\n22\n333\n4\n",
       4,
       0,
       {"warning: lines 1, 2, 3, 4 end in LF alone, not CR LF, but only a carriage return ends an entry: the "
        "entries there run on across the line ends and hold the line feeds",
        "note: 14 entries take the default \"601\": the file ends after 4 entries"}},
      // Line 2's LF falls where blanks before an entry are skipped: CR LF there would read the same.
      {"LF ends, one making an entry run on",
       0,
       "1\n2\n33\r\n",
       2,
       0,
       {"warning: line 1 ends in LF alone, not CR LF, but only a carriage return ends an entry: the entry there "
        "runs on across the line end and holds the line feed",
        "note: line 2 ends in LF alone, not CR LF; that changes no entry",
        "note: 254 entries take the default \"565\": the file ends after 2 entries"}},
      {"an LF-only blank line",
       2,
       "1\r\n\n2\r\n",
       2,
       0,
       {"note: line 2 ends in LF alone, not CR LF; that changes no entry",
        "note: 16 entries take the default \"601\": the file ends after 2 entries"}},
      {"LF-only blank lines after the last entry",
       2,
       "1\r\n2\r\n\n\n",
       2,
       0,
       {"note: lines 3, 4 end in LF alone, not CR LF; that changes no entry",
        "note: 16 entries take the default \"601\": the file ends after 2 entries"}},
      {"an LF right after an entry of the full width",
       2,
       "123\n",
       1,
       0,
       {"note: line 1 ends in LF alone, not CR LF; that changes no entry",
        "note: 17 entries take the default \"601\": the file ends after 1 entries"}},
      {"cut at the width",
       0,
       "1\r\n1234\r\n56789\r\n12 \r\n",
       6,
       0,
       {"warning: longer than 3 characters, so the rest of the line becomes the next entry: lines 2, 3",
        "note: 250 entries take the default \"565\": the file ends after 6 entries"}},
      {"byte 26 before the end",
       2,
       "1\r\n2\r\n\x1A\r\n3\r\n",
       2,
       0,
       {"warning: line 3: a byte 26 (end-of-file mark) stands before the end; nothing after it is read",
        "note: 16 entries take the default \"601\": the file ends after 2 entries"}},
      // A crash leaves NUL bytes where the text was; the window skips them
      // as blanks, so only the check can tell.
      {"a first line of NUL bytes",
       2,
       "\0\0\0\0\0\0\0\0\r\n1\r\n2\r\n"s,
       2,
       0,
       {"warning: NUL bytes (0x00) on line 1, which the window skips as blanks: no editor writes them, so the file "
        "was probably damaged (by a crash or a broken copy) and may have lost what stood there",
        "note: 16 entries take the default \"601\": the file ends after 2 entries"}},
      {"NUL bytes on two lines, none after a byte 26",
       2,
       "\0"
       "1\r\n2\r\n\0\0\r\n\x1A\0"s,
       2,
       0,
       {"warning: NUL bytes (0x00) on lines 1, 3, which the window skips as blanks: no editor writes them, so the "
        "file was probably damaged (by a crash or a broken copy) and may have lost what stood there",
        "note: 16 entries take the default \"601\": the file ends after 2 entries"}},
      {"byte 26 as the last byte is the old way to end a file",
       2,
       "1\r\n2\r\n\x1A",
       2,
       0,
       {"note: 16 entries take the default \"601\": the file ends after 2 entries"}},
      {"zeros",
       1,
       "0\r\n5\r\n0\r\n",
       3,
       0,
       {"note: entries \"0\" print as \"564\": lines 1, 3",
        "note: 335 entries take the default \"565\": the file ends after 3 entries"}},
      {"empty",
       3,
       "",
       0,
       0,
       {"warning: no entry at all: all 20 take the default \"Иркутск\", the same on every sheet"}},
      {"blank lines only",
       0,
       "\r\n\r\n",
       0,
       0,
       {"warning: no entry at all: all 256 take the default \"565\", the same on every sheet"}},
      {"no line end at the end",
       2,
       "1\r\n2",
       2,
       0,
       {"note: 16 entries take the default \"601\": the file ends after 2 entries",
        "note: the last line has no line end; the window reads it all the same"}},
      {"lines cut past the list's end are not counted",
       2,
       "1234\r\n1234\r\n1234\r\n1234\r\n1234\r\n1234\r\n1234\r\n1234\r\n1234\r\n1234\r\n1234\r\n1234\r\n",
       18,
       6,
       {"warning: longer than 3 characters, so the rest of the line becomes the next entry: lines 1, 2, 3, 4, 5, 6, "
        "7, 8, 9",
        "note: 6 more entries follow that are never read"}},
      {"more than ten lines listed",
       1,
       "1234\r\n1234\r\n1234\r\n1234\r\n1234\r\n1234\r\n1234\r\n1234\r\n1234\r\n1234\r\n1234\r\n1234\r\n",
       24,
       0,
       {"warning: longer than 3 characters, so the rest of the line becomes the next entry: lines 1, 2, 3, 4, 5, 6, "
        "7, 8, 9, 10 and 2 more",
        "note: 314 entries take the default \"565\": the file ends after 24 entries"}},
  };
  for (const TFindingCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The bytes are passed in, so no file is needed, and the findings name the layout's file
    // without a folder.
    const TReferenceFileReport report = AnalyseReferenceFile(kReferenceFileLayouts[c.Layout], c.Bytes);
    // Read and the defaults named in the findings add up to the list: 6 read and 250 defaults make
    // 256.
    EXPECT_EQ(report.Read, c.Read);
    EXPECT_EQ(report.Unread, c.Unread);
    std::vector<std::string> findings;
    for (const TReferenceFinding& finding : report.Findings) {
      // The mark goes in front of the text, so one comparison below covers severity, wording and
      // order.
      findings.push_back((finding.Warning ? "warning: " : "note: ") + finding.Text);
    }
    EXPECT_EQ(findings, c.Findings);
  }
}

TEST(CliReferenceCheck, ReportsLinesAndEveryEntryForAPerson) {
  const TReferenceFileReport report = AnalyseReferenceFile(kReferenceFileLayouts[2], "\r\n  17\r\n0\r\n1\t2\r\n");
  const std::string listed = FormatReferenceReport(report, true);
  // The text is cut before entry 5: entries 4 to 18 are alike, all of them the default.
  EXPECT_EQ(listed.substr(0, listed.find("  entry 5:")),
            "massiv3.txt: 3 of 18 entries read\n"
            "  note: an entry \"0\" prints as \"601\": line 3\n"
            "  note: 15 entries take the default \"601\": the file ends after 3 entries\n"
            "  entry 1, line 2: \"17\"\n"
            "  entry 2, line 3: \"0\", printed as \"601\"\n"
            "  entry 3, line 4: \"1\\x092\"\n"
            "  entry 4: \"601\" (the default)\n");
  EXPECT_EQ(FormatReferenceReport(report, false),
            "massiv3.txt: 3 of 18 entries read\n"
            "  note: an entry \"0\" prints as \"601\": line 3\n"
            "  note: 15 entries take the default \"601\": the file ends after 3 entries\n");
}

TEST(CliReferenceCheck, RefusesPlainlyUtf8FilesBeforeIssuing) {
  TTempFolder folder;
  std::filesystem::create_directory("data");
  for (const TReferenceFileLayout& layout : kReferenceFileLayouts) {
    std::filesystem::copy_file(kSampleData / layout.FileName, folder.Path() / "data" / layout.FileName);
  }
  EXPECT_NO_THROW(RequireUsableReferenceFiles("data", false));
  // LF line ends as well as UTF-8: the suggested command therefore has the sed step that puts a
  // carriage return before each line feed.
  folder.Write("data/gorod.txt", "Иркутск\nЧита\n");
  EXPECT_THAT(
      [&] { RequireUsableReferenceFiles("data", false); },
      ThrowsMessage<GroupError>(
          "data/gorod.txt: UTF-8 text, but reference files are Windows-1251 and the sheets would print its names "
          "garbled; convert it to Windows-1251 with CR LF line ends: iconv -f UTF-8 -t CP1251 data/gorod.txt | sed "
          "'s/$/\\r/' > data/gorod.txt.1251; or give --allow-odd-data to use it as it is"));
  // With true, as --allow-odd-data asks, the same UTF-8 file is let through.
  EXPECT_NO_THROW(RequireUsableReferenceFiles("data", true));
  // ASCII is the same in both encodings: nothing to refuse.
  folder.Write("data/gorod.txt", "Irkutsk\nChita\n");
  // The LF line ends remain, and at a width of 20 both cities run together into one entry of 14
  // bytes; that alone does not stop the issuing.
  EXPECT_NO_THROW(RequireUsableReferenceFiles("data", false));

  std::filesystem::remove(folder.Path() / "data/massiv2.txt");
  // The allowance covers odd contents, not absence: with true a missing file is still refused.
  EXPECT_THROW(RequireUsableReferenceFiles("data", true), MissingReferenceFile);
  // Index 1 is massiv2.txt, the file just removed; a single check reports it with the same
  // exception type.
  EXPECT_THROW(CheckReferenceFile("data", kReferenceFileLayouts[1]), MissingReferenceFile);
}

TEST(CliUtf8, TellsUtf8CyrillicFromWindows1251) {
  // Two things are needed: the whole text is well-formed UTF-8 and it has a Cyrillic letter.
  // "Łódź" fails the second. The last "\xD0" opens a two-byte letter with nothing after it, so one
  // broken end undoes the seven good letters before it.
  const std::tuple<const char*, std::string, bool> cases[] = {
      {"UTF-8 Cyrillic", "Иркутск", true},
      {"UTF-8 Cyrillic after a BOM", "\xEF\xBB\xBFЁлкин", true},
      {"Windows-1251 Cyrillic", Cp("Иркутск"), false},
      // Р° is two Windows-1251 letters that happen to be well-formed UTF-8 (U+0430)
      {"Windows-1251 that is also well-formed UTF-8", "\xD0\xB0", true},
      {"ASCII only", "565\r\n", false},
      {"UTF-8 without Cyrillic", "Łódź", false},
      {"broken UTF-8 after Cyrillic", "Иркутск\xD0", false},
      {"empty", "", false},
  };
  for (const auto& [name, text, expected] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(IsCyrillicUtf8(text), expected);
  }
  // Letters come back as UTF-8, while control bytes are spelt as a backslash, x and two hex
  // digits: CR LF and a tab give \x0D\x0A\x09.
  EXPECT_EQ(ShownWindows1251(Cp("Чита") + "\r\n\t"), "Чита\\x0D\\x0A\\x09");
}

}  // namespace

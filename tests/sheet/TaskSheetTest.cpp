/*
 * Checks the text that WriteTaskSheet prints for a program state, and the line numbers and
 * prefixes by which other code finds fields in that text. The fixture tests fill a TProgramState,
 * write it to a file in a temporary folder, read the bytes back and compare them with a stored
 * blank sheet or with single lines. Expected text passes through W, so comparisons are made on
 * Windows-1251 bytes. The last two tests write no sheet and compare the place functions with
 * literal values.
 */
#include "sheet/TaskSheet.h"

#include <gtest/gtest.h>

#include <tuple>

#include <climits>
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/state/ProgramState.h"
#include "common/Windows1251.h"
#include "tests/support/TempFolder.h"

namespace {

// Sheet texts are spelled here in UTF-8 and compared as Windows-1251.
std::string W(std::string_view utf8) { return Utf8ToWindows1251(utf8); }

// The macro must expand to a string literal, because it is joined to the file name at compile
// time.
std::string BlankSheet() { return TTempFolder::ReadFile(QUEST_FIXTURES_DIR "/blank-sheet.txt"); }

// The lines of a sheet without their CR LF; a CR LF inside a stored text
// would split a line, which no test here stores.
std::vector<std::string> SplitLines(const std::string& sheet) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Only the pair CR LF ends a line, so a lone line feed stays inside its line. The step of 2
  // skips both bytes.
  for (std::size_t end; (end = sheet.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(sheet.substr(start, end - start));
  }
  // After the loop start lies just past the last CR LF, so it equals the size only if the text
  // ends with one. EXPECT is needed here because the fatal ASSERT macros cannot be used in a
  // function that returns a value.
  EXPECT_EQ(start, sheet.size()) << "bytes after the last line end";
  return lines;
}

// The blank sheet with the given lines (numbered from 1) replaced.
std::string BlankSheetWith(const std::map<int, std::string>& changed) {
  std::string sheet;
  std::vector<std::string> lines = SplitLines(BlankSheet());
  // Sheet lines count from 1 and the vector from 0, so 6 changes lines[5]. With at(), a number
  // outside the sheet throws instead of writing past the vector.
  for (const auto& [number, text] : changed) lines.at(number - 1) = text;
  for (const std::string& line : lines) sheet += line + "\r\n";
  return sheet;
}

class TaskSheetTest : public ::testing::Test {
 protected:
  std::string WriteSheet() { return WriteSheet(state); }
  // Takes the state as a parameter so that a test can print one other than the fixture's. The file
  // is closed before it is read back, so the comparison sees the finished sheet.
  std::string WriteSheet(TProgramState& written) {
    written.SheetFile.CreateForWriting("sheet.txt");
    WriteTaskSheet(written);
    written.SheetFile.Close();
    return folder.Read("sheet.txt");
  }

  // Declared before state and therefore destroyed after it, so the state's SheetFile is gone by
  // the time the folder is.
  TTempFolder folder;
  TProgramState state;
};

TEST_F(TaskSheetTest, NothingDrawnGivesTheBlankSheet) {
  const std::string sheet = WriteSheet();
  // Pins the length independently of the fixture file, so a blank sheet that changed size fails
  // even if the writer changed with it.
  EXPECT_EQ(sheet.size(), 1498u);
  EXPECT_EQ(sheet, BlankSheet());
}

// Lines missing from the expected map must come out exactly as in the blank sheet, so a value that
// spills into another line fails too.
TEST_F(TaskSheetTest, PrintsEveryFieldByteForByte) {
  const std::string surname = W("Константинопольский-Переяславский Иван Иванович, гр. ЭС-41 (заочн.)");
  state.SurnameText = surname;
  state.TaskCodeText = "12a";  // a code whose conversion stopped at "a"

  // Entries 1 to 8 form the X row and 9 to 16 the Y row. Each cell is followed by three spaces
  // even when empty, so "0", "", "99" prints with six spaces between 0 and 99.
  const char* lv[] = {"1", "22", "333", "4", "55", "666", "7", "88", "0", "", "99", "", "5", "", "", "123"};
  for (int i = 1; i <= 16; ++i) state.LvCoords[i].Assign(lv[i - 1]);
  // These values bring their own leading space and are followed by two more, which makes three
  // between neighbouring numbers.
  const char* hv[] = {" 1.5", " 2.0", " 3.5", " 4.0", " 5.5", " 6.0", " 0.5", " 9.5", " 8.0", " 7.5", " 6.5", " 5.0"};
  for (int i = 1; i <= 12; ++i) state.HvCoords[i].Assign(hv[i - 1]);

  state.ConsumerList1[0].Assign("1");
  state.ConsumerList1[1].Assign("42");
  state.ConsumerList1[2].Assign("7");
  state.ConsumerList1[5].Assign("123");
  state.ConsumerList1[17].Assign("4\n5");        // a line feed read from a data file
  // Values index ConsumerList1 from 0, while the slots holding them count from 1. The order 0, 5,
  // 255 prints 1, 123 and an empty item, leaving four spaces before the next one. Index 5 appears
  // twice to show that a consumer may repeat.
  const int lvIdx[] = {0, 5, 255, 17, 5, 1, 2};  // entry 255 stays empty
  for (int i = 1; i <= 7; ++i) state.LvConsumerIdx[i] = lvIdx[i - 1];

  state.ConsumerList2[0].Assign("1");
  state.ConsumerList2[2].Assign("22");
  state.ConsumerList2[3].Assign("333");
  state.ConsumerList2[337].Assign("564");
  for (int i = 10; i <= 24; ++i) state.ConsumerList2[i].Assign(std::to_string(i));
  const int hvIdx[] = {337, 0,  1,  2,  3,  0,  1,  2,  3,  337, 10, 11, 12,
                       13,  14, 15, 16, 17, 18, 19, 20, 21, 22,  23, 24};  // entry 1 stays empty
  for (int i = 1; i <= 25; ++i) state.HvConsumerIdx[i] = hvIdx[i - 1];

  state.SubstationLetter1 = 'A';
  state.SubstationLetter2 = 'C';
  state.HouseTypeList[17].Assign("601");
  state.HouseTypeIdx = 17;
  state.HouseCount = 120;
  state.DevelopmentProspect = 200;
  state.CityList[19].Assign(W("Нижний Новгород"));
  state.CityIdx = 19;
  state.VoltageDeviation1 = -7;
  state.VoltageDeviation2 = 5;
  // The smallest int has no positive counterpart in int, so a conversion that negates the value
  // first would not print it correctly.
  state.ShortCircuitPower = INT_MIN;
  state.SoilResistivity = -40;

  const std::string expected = BlankSheetWith({
      {6, W("выдано студенту 4 курса  ") + surname},
      {13, W("Н.В. сеть < X > :1   22   333   4   55   666   7   88   ")},
      {14, W("          < Y > :0      99      5         123   ")},
      {17, W("                  1  123    4\n5  123  42  7  Д")},
      {18, W("        ТП  A")},
      {20, W("В. сеть < X > : 1.5   2.0   3.5   4.0   5.5   6.0  ")},
      {21, W("        < Y > : 0.5   9.5   8.0   7.5   6.5   5.0  ")},
      {24, W("                  564  1    22  333  Н.Н.")},
      {25, W("                  1      22   333   564   Н.Н.")},
      {26, W("                  10  11  12  13  14  Н.Н.")},
      {27, W("                  15  16  17  18  19  Н.Н.")},
      {28, W("                  20  21  22  23  24  Н.Н.")},
      {29, W("        ТП  C")},
      {33, W("                  Тип сельского дома :  601")},
      {34, W("                    Количество домов :  120")},
      {35, W("                Перспектива развития :  200")},
      {36, W("                               Город :  Нижний Новгород")},
      {37, W("               Отклонение напряжения :  -7, 5")},
      {38, W("                   Мощность КЗ [МВА] :  -2147483648")},
      {39, W("Удельное сопротивление грунта [Om*m] :  -40")},
      {47, W("Шифр задания :  12a")},
  });
  EXPECT_EQ(WriteSheet(), expected);
}

// Indices that no list holds: the city falls back to the list's default, every
// other item prints empty. Every list is full, so reading any entry instead
// would show.
struct TOutOfRangeCase {
  const char* Name;
  std::function<void(TProgramState&)> Set;
  // Counted from 1, as in BlankSheetWith.
  int Line;
  const char* Expected;  // UTF-8
};

// Both sides of the lists are tried: below zero and just past the highest index, such as 256 after
// 255. An item that prints empty keeps its separator: with consumer 256 the 18 spaces of indent
// and the 2 after the empty item put 20 before the first 565.
const TOutOfRangeCase kOutOfRange[] = {
    {"city 20", [](TProgramState& s) { s.CityIdx = 20; }, 36, "                               Город :  Иркутск"},
    {"city -1", [](TProgramState& s) { s.CityIdx = -1; }, 36, "                               Город :  Иркутск"},
    {"house type 18", [](TProgramState& s) { s.HouseTypeIdx = 18; }, 33, "                  Тип сельского дома :  "},
    {"house type -1", [](TProgramState& s) { s.HouseTypeIdx = -1; }, 33, "                  Тип сельского дома :  "},
    {"first consumer 256", [](TProgramState& s) { s.LvConsumerIdx[1] = 256; }, 17,
     "                    565  565  565  565  565  565  Д"},
    {"last consumer -1", [](TProgramState& s) { s.LvConsumerIdx[7] = -1; }, 17,
     "                  565  565  565  565  565  565    Д"},
    {"line 25 consumer 338", [](TProgramState& s) { s.HvConsumerIdx[6] = 338; }, 25,
     "                     564   564   564   564   Н.Н."},
    {"last consumer INT_MIN", [](TProgramState& s) { s.HvConsumerIdx[25] = INT_MIN; }, 28,
     "                  564  564  564  564    Н.Н."},
};

TEST_F(TaskSheetTest, IndicesOutsideTheirListsReadNothingOutside) {
  for (const TOutOfRangeCase& c : kOutOfRange) {
    SCOPED_TRACE(c.Name);
    // A new state for each case keeps one bad index from carrying over into the next.
    TProgramState filled;
    for (auto& entry : filled.ConsumerList1) entry.Assign("565");
    for (auto& entry : filled.ConsumerList2) entry.Assign("564");
    for (auto& entry : filled.HouseTypeList) entry.Assign("601");
    // The expected fallback city differs from this filler, so it cannot have come from an entry of
    // the list.
    for (auto& entry : filled.CityList) entry.Assign(W("Москва"));
    c.Set(filled);

    std::string sheet;
    // The string is declared outside the macro because the statement runs in a scope of its own.
    ASSERT_NO_THROW(sheet = WriteSheet(filled));
    const std::vector<std::string> lines = SplitLines(sheet);
    // Guards the indexing below. A failure here ends the whole test, so the remaining cases do not
    // run.
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[c.Line - 1], W(c.Expected));
  }
}

}  // namespace

namespace {

// The places a reader of sheets relies on, with the prefixes spelled byte by
// byte in Windows-1251 as the golden sheets hold them.
TEST(TaskSheetPlaces, SurnameOnLine6AndCodeOnLine47) {
  // A hex escape takes in every hex digit that follows it, so the space before the 4 in the prefix
  // is what keeps that digit out of the preceding byte.
  const TSheetTextPlace surname = SurnamePlace();
  EXPECT_EQ(surname.Line, 6u);
  // "выдано студенту 4 курса  "
  EXPECT_EQ(surname.Prefix, "\xE2\xFB\xE4\xE0\xED\xEE \xF1\xF2\xF3\xE4\xE5\xED\xF2\xF3 4 \xEA\xF3\xF0\xF1\xE0  ");
  const TSheetTextPlace code = TaskCodePlace();
  EXPECT_EQ(code.Line, 47u);
  // "Шифр задания :  "
  EXPECT_EQ(code.Prefix, "\xD8\xE8\xF4\xF0 \xE7\xE0\xE4\xE0\xED\xE8\xFF :  ");
}

// The coordinates' rows, as the golden sheet of code 23 shows them: lines 13
// and 14 with eight cells, 20 and 21 with six.
TEST(TaskSheetPlaces, CoordinatesOnLines13To14And20To21) {
  const auto row = [](std::size_t line, std::string prefix, std::size_t cells) {
    return std::make_tuple(line, std::move(prefix), cells);
  };
  // Turns the places into tuples, which already compare and print member by member, so
  // TSheetCellsPlace needs no equality operator. The order of the places counts as well: the X row
  // must come before the Y row.
  const auto rows = [](const std::vector<TSheetCellsPlace>& places) {
    std::vector<std::tuple<std::size_t, std::string, std::size_t>> found;
    for (const TSheetCellsPlace& p : places) found.emplace_back(p.Line, p.Prefix, p.Cells);
    return found;
  };
  // "Н.В. сеть < X > :" and "          < Y > :"
  EXPECT_EQ(rows(LvCoordsPlaces()),
            (std::vector{row(13, "\xCD.\xC2. \xF1\xE5\xF2\xFC < X > :", 8), row(14, "          < Y > :", 8)}));
  // "В. сеть < X > :" and "        < Y > :"
  EXPECT_EQ(rows(HvCoordsPlaces()),
            (std::vector{row(20, "\xC2. \xF1\xE5\xF2\xFC < X > :", 6), row(21, "        < Y > :", 6)}));
}

}  // namespace

#include "sheet/TaskSheet.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "generator/DrawSequence.h"
#include "generator/ReferenceLists.h"
#include "common/Windows1251.h"

namespace {

// What a piece of a line takes from the program state: one of its two texts,
// or a field of the variant.
enum class TSource { None, Surname, TaskCode, Field };

enum class TPieceKind { None, Text, Byte, Value, Cells };

// One piece of a line, written with one operation (a run of cells with one
// operation per cell).
struct TPiece {
  TPieceKind Kind = TPieceKind::None;
  std::string_view Text;  // Text: the fixed text; Byte: its one letter; Cells: the separator
  TSource Source = TSource::None;
  TDrawTarget Field{};  // the field of a Field piece
  int First = 0;        // Cells: the first and last entry, numbered from 1
  int Last = 0;
};

constexpr TPiece FixedText(std::string_view text) { return {TPieceKind::Text, text}; }
constexpr TPiece Byte(std::string_view letter) { return {TPieceKind::Byte, letter}; }
constexpr TPiece Value(TSource source) { return {TPieceKind::Value, {}, source}; }
constexpr TPiece FieldValue(TDrawTarget field) { return {TPieceKind::Value, {}, TSource::Field, field}; }
constexpr TPiece FieldCells(TDrawTarget field, int first, int last, std::string_view separator) {
  return {TPieceKind::Cells, separator, TSource::Field, field, first, last};
}

constexpr std::size_t kPiecesPerLine = 4;
using TLine = std::array<TPiece, kPiecesPerLine>;

using enum TSource;

// The sheet's fixed texts as it reads, one entry per line, in UTF-8;
// converted to Windows-1251 once, on first use. An empty entry is an empty
// line or a line that only the variant's fields fill (VariantFields.h places
// them). X, Y, O and m are Latin letters, everything else in the words is
// Cyrillic.
constexpr TLine kFixedSheet[] = {
    {FixedText("     Зелемяновецкий государственный аграрный университет")},
    {},
    {FixedText("                          ЗАДАНИЕ")},
    {},
    {FixedText("на курсовой проект по дисциплине \"Электроснабжение с.х.\"")},
    {FixedText("выдано студенту 4 курса  "), Value(Surname)},
    {FixedText("дата выдачи_________________ срок выполнения________________")},
    {},
    {FixedText("          ИСХОДНЫЕ ДАННЫЕ")},
    {},
    {FixedText("1. Координаты :")},
    {},
    {},  // 13, 14: LvCoords
    {},
    {},
    {FixedText("Номер потребителей на ТП :")},
    {},  // 17: LvConsumerIdx
    {},  // 18: SubstationLetter1
    {},
    {},  // 20, 21: HvCoords
    {},
    {},
    {FixedText("Номер потребителей на ТП :")},
    {},  // 24 to 28: HvConsumerIdx
    {},
    {},
    {},
    {},
    {},  // 29: SubstationLetter2
    {},
    {FixedText("2. Прочие :")},
    {},
    {},  // 33 to 39: the other fields
    {},
    {},
    {},
    {},
    {},
    {},
    {},
    {FixedText(" Содержание графической части: план объекта с нанесением сети")},
    {FixedText("0,38 кВ, расчетные схемы сетей  В.Н. и Н.Н., диаграмма откло-")},
    {FixedText("нений напряжений, электрическая схема релейной защиты, карта")},
    {FixedText("селективности, общий вид и резервы потребительской ТП, трех-")},
    {FixedText("линейная схема ТП ___/0,4 кВ.")},
    {},
    {FixedText("Шифр задания :  "), Value(TaskCode)},
    {},
    {FixedText("                        Руководитель проекта ___________________")},
    {},
    {FixedText("                        Задание принял _________________________")},
};

// Where the field table puts a field on the sheet: a value, or the cells of
// entries First to Last, after the fixed text Before and followed by After.
struct TSheetRow {
  std::size_t Line = 0;  // from 1; 0 for a row not used
  std::string_view Before;
  bool Cells = false;
  int First = 1;
  int Last = 1;
  std::string_view Separator;
  TPiece After;
};

// The rows of one field; no field takes more than five.
struct TFieldPlaces {
  TDrawTarget Field;
  std::array<TSheetRow, 5> Rows;
};

#define QUEST_SHEET_VALUE(line, before) \
  TSheetRow {                           \
    line, before, false, 1, 1, {}, {}   \
  }
#define QUEST_SHEET_CELLS(line, before, first, last, separator, after) \
  TSheetRow { line, before, true, first, last, separator, after }
#define QUEST_FIELD_PLACES(Target, DrawnMember, Entries, Text, Width, Name, Columns, Listed, Words, Sheet, ...) \
  TFieldPlaces{TDrawTarget::Target, {{__VA_ARGS__}}},
constexpr TFieldPlaces kFieldPlaces[] = {QUEST_VARIANT_FIELDS(QUEST_FIELD_PLACES)};
#undef QUEST_FIELD_PLACES
#undef QUEST_SHEET_CELLS
#undef QUEST_SHEET_VALUE

constexpr std::size_t kLineCount = std::size(kFixedSheet);
static_assert(kLineCount == 51);

constexpr void Append(TLine& line, const TPiece& piece) {
  for (TPiece& slot : line) {
    if (slot.Kind == TPieceKind::None) {
      slot = piece;
      return;
    }
  }
  throw "a line of the sheet holds more pieces than kPiecesPerLine";
}

// The whole sheet: the fixed texts with each field's pieces added to the
// lines the table gives, fields on one line in the table's order. Fails to
// compile when a field lands on a line the fixed texts use, or off the sheet.
constexpr std::array<TLine, kLineCount> WholeSheet() {
  std::array<TLine, kLineCount> sheet{};
  for (std::size_t line = 0; line < kLineCount; ++line) sheet[line] = kFixedSheet[line];
  for (const TFieldPlaces& places : kFieldPlaces) {
    for (const TSheetRow& row : places.Rows) {
      if (row.Line == 0) continue;
      if (row.Line > kLineCount) throw "a field's line lies beyond the sheet";
      if (kFixedSheet[row.Line - 1][0].Kind != TPieceKind::None) throw "a field's line holds fixed text";
      TLine& line = sheet[row.Line - 1];
      if (!row.Before.empty()) Append(line, FixedText(row.Before));
      Append(line, row.Cells ? FieldCells(places.Field, row.First, row.Last, row.Separator) : FieldValue(places.Field));
      if (row.After.Kind != TPieceKind::None) Append(line, row.After);
    }
  }
  return sheet;
}

constexpr std::array<TLine, kLineCount> kSheet = WholeSheet();

using TSheetBytes = std::array<std::array<std::string, kPiecesPerLine>, kLineCount>;

// The fixed texts of kSheet in Windows-1251, indexed like it.
const TSheetBytes& SheetBytes() {
  static const TSheetBytes bytes = [] {
    TSheetBytes result;
    for (std::size_t line = 0; line < kLineCount; ++line) {
      for (std::size_t piece = 0; piece < kPiecesPerLine; ++piece) {
        result[line][piece] = Utf8ToWindows1251(kSheet[line][piece].Text);
      }
    }
    return result;
  }();
  return bytes;
}

// The entry that index selects, or outside when the index lies outside the
// list: the draw can store a city index of 20, and the writer must never read
// past a list whatever the state holds.
template <std::size_t W, std::size_t N>
std::string_view ListEntry(const std::array<TBoundedText<W>, N>& list, std::int32_t index,
                           std::string_view outside = {}) {
  if (index < 0 || static_cast<std::size_t>(index) >= N) return outside;
  return list[static_cast<std::size_t>(index)].Text;
}

// How the sheet writes an entry of a field, one function for each name in
// the field table's Sheet column. A cell is its item and the whole
// separator, unpadded: a short item moves everything after it to the left.
template <std::size_t W, std::size_t N>
void PrintTextCell(TTextChannel& sheet, const TProgramState&, const TNumberedFrom1<TBoundedText<W>, N>& texts,
                   int entry, std::string_view separator) {
  std::string cell(texts[static_cast<std::size_t>(entry)].Text);
  cell += separator;
  sheet.WriteText(cell);
}

template <std::size_t W, std::size_t N, std::size_t M>
void PrintListCell(TTextChannel& sheet, const std::array<TBoundedText<W>, N>& list,
                   const TNumberedFrom1<std::int32_t, M>& indices, int entry, std::string_view separator) {
  std::string cell(ListEntry(list, indices[static_cast<std::size_t>(entry)]));
  cell += separator;
  sheet.WriteText(cell);
}

template <std::size_t M>
void PrintConsumerList1Cell(TTextChannel& sheet, const TProgramState& state,
                            const TNumberedFrom1<std::int32_t, M>& indices, int entry, std::string_view separator) {
  PrintListCell(sheet, state.ConsumerList1, indices, entry, separator);
}

template <std::size_t M>
void PrintConsumerList2Cell(TTextChannel& sheet, const TProgramState& state,
                            const TNumberedFrom1<std::int32_t, M>& indices, int entry, std::string_view separator) {
  PrintListCell(sheet, state.ConsumerList2, indices, entry, separator);
}

void PrintHouseTypeListEntry(TTextChannel& sheet, const TProgramState& state, std::int32_t index, int,
                             std::string_view) {
  sheet.WriteText(ListEntry(state.HouseTypeList, index));
}

void PrintCityListEntry(TTextChannel& sheet, const TProgramState& state, std::int32_t index, int, std::string_view) {
  sheet.WriteText(ListEntry(state.CityList, index, kDefaultCity));
}

void PrintInteger(TTextChannel& sheet, const TProgramState&, std::int32_t value, int, std::string_view) {
  sheet.WriteInteger(value);
}

// An 8-bit value, widened, never sign-extended: 200 is printed "200".
void PrintUnsignedByte(TTextChannel& sheet, const TProgramState&, std::int32_t value, int, std::string_view) {
  sheet.WriteInteger(static_cast<std::uint8_t>(value));
}

// A letter as its one byte, the byte 0 too.
void PrintLetter(TTextChannel& sheet, const TProgramState&, std::int32_t value, int, std::string_view) {
  sheet.WriteByte(static_cast<std::uint8_t>(value));
}

void PrintField(TTextChannel& sheet, const TProgramState& state, TDrawTarget field, int entry,
                std::string_view separator) {
  switch (field) {
#define QUEST_PRINT_FIELD(Target, DrawnMember, Entries, Text, Width, Name, Columns, Listed, Words, Sheet, ...) \
  case TDrawTarget::Target: return Print##Sheet(sheet, state, state.Target, entry, separator);
    QUEST_VARIANT_FIELDS(QUEST_PRINT_FIELD)
#undef QUEST_PRINT_FIELD
    default: return;
  }
}

void WriteValue(TProgramState& state, const TPiece& piece) {
  TTextChannel& sheet = state.SheetFile;
  switch (piece.Source) {
    case Surname: sheet.WriteText(state.SurnameText); break;
    case TaskCode: sheet.WriteText(state.TaskCodeText); break;
    case Field: PrintField(sheet, state, piece.Field, 1, {}); break;
    default: break;
  }
}

// The line that prints source's value, and the fixed texts before it.
TSheetTextPlace PlaceOf(TSource source) {
  const TSheetBytes& bytes = SheetBytes();
  for (std::size_t line = 0; line < kLineCount; ++line) {
    std::string prefix;
    for (std::size_t p = 0; p < kPiecesPerLine; ++p) {
      const TPiece& piece = kSheet[line][p];
      if (piece.Kind == TPieceKind::Value && piece.Source == source) return {line + 1, prefix};
      if (piece.Kind != TPieceKind::Text) break;
      prefix += bytes[line][p];
    }
  }
  return {};
}

// Every line that prints cells of a field, in order.
std::vector<TSheetCellsPlace> CellsPlacesOf(TDrawTarget field) {
  const TSheetBytes& bytes = SheetBytes();
  std::vector<TSheetCellsPlace> places;
  for (std::size_t line = 0; line < kLineCount; ++line) {
    std::string prefix;
    for (std::size_t p = 0; p < kPiecesPerLine; ++p) {
      const TPiece& piece = kSheet[line][p];
      if (piece.Kind == TPieceKind::Cells && piece.Field == field) {
        places.push_back({line + 1, prefix, static_cast<std::size_t>(piece.Last - piece.First + 1)});
        break;
      }
      if (piece.Kind != TPieceKind::Text) break;
      prefix += bytes[line][p];
    }
  }
  return places;
}

}  // namespace

std::vector<TSheetCellsPlace> LvCoordsPlaces() { return CellsPlacesOf(TDrawTarget::LvCoords); }

std::vector<TSheetCellsPlace> HvCoordsPlaces() { return CellsPlacesOf(TDrawTarget::HvCoords); }

TSheetTextPlace SurnamePlace() { return PlaceOf(Surname); }

TSheetTextPlace TaskCodePlace() { return PlaceOf(TaskCode); }

void WriteTaskSheet(TProgramState& state) {
  TTextChannel& sheet = state.SheetFile;
  const TSheetBytes& bytes = SheetBytes();
  for (std::size_t line = 0; line < kLineCount; ++line) {
    for (std::size_t p = 0; p < kPiecesPerLine; ++p) {
      const TPiece& piece = kSheet[line][p];
      const std::string& text = bytes[line][p];
      switch (piece.Kind) {
        case TPieceKind::None: continue;
        case TPieceKind::Text: sheet.WriteText(text); break;
        case TPieceKind::Byte: sheet.WriteByte(static_cast<std::uint8_t>(text.front())); break;
        case TPieceKind::Value: WriteValue(state, piece); break;
        case TPieceKind::Cells:
          for (int entry = piece.First; entry <= piece.Last; ++entry) {
            PrintField(sheet, state, piece.Field, entry, text);
            sheet.Flush();
          }
          continue;
      }
      sheet.Flush();
    }
    sheet.EndLine();
  }
}

#include "sheet/TaskSheet.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "generator/ReferenceLists.h"
#include "common/Windows1251.h"

namespace {

// What a piece of a line takes from the program state.
enum class TSource {
  None,
  Surname,
  TaskCode,
  LvCoords,     // cells of the "Н.В. сеть" coordinates
  HvCoords,     // cells of the "В. сеть" coordinates
  LvConsumers,  // cells of the ConsumerList1 entries that LvConsumerIdx selects
  HvConsumers,  // cells of the ConsumerList2 entries that HvConsumerIdx selects
  Letter1,
  Letter2,
  HouseType,
  City,
  HouseCount,
  DevelopmentProspect,
  VoltageDeviation1,
  VoltageDeviation2,
  ShortCircuitPower,
  SoilResistivity,
};

enum class TPieceKind { None, Text, Byte, Value, Cells };

// One piece of a line, written with one operation (a run of cells with one
// operation per cell).
struct TPiece {
  TPieceKind Kind = TPieceKind::None;
  std::string_view Text;  // Text: the fixed text; Byte: its one letter; Cells: the separator
  TSource Source = TSource::None;
  int First = 0;  // Cells: the first and last entry, numbered from 1
  int Last = 0;
};

constexpr TPiece FixedText(std::string_view text) { return {TPieceKind::Text, text}; }
constexpr TPiece Byte(std::string_view letter) { return {TPieceKind::Byte, letter}; }
constexpr TPiece Value(TSource source) { return {TPieceKind::Value, {}, source}; }
constexpr TPiece Cells(TSource source, int first, int last, std::string_view separator) {
  return {TPieceKind::Cells, separator, source, first, last};
}

constexpr std::size_t kPiecesPerLine = 4;
using TLine = std::array<TPiece, kPiecesPerLine>;

using enum TSource;

// The sheet as it reads, one entry per line, in UTF-8; converted to
// Windows-1251 once, on first use. An empty entry is an empty line. X, Y, O
// and m are Latin letters, everything else in the words is Cyrillic.
constexpr TLine kSheet[] = {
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
    {FixedText("Н.В. сеть < X > :"), Cells(LvCoords, 1, 8, "   ")},
    {FixedText("          < Y > :"), Cells(LvCoords, 9, 16, "   ")},
    {},
    {FixedText("Номер потребителей на ТП :")},
    {FixedText("                  "), Cells(LvConsumers, 1, 7, "  "), Byte("Д")},
    {FixedText("        ТП  "), Value(Letter1)},
    {},
    {FixedText("В. сеть < X > :"), Cells(HvCoords, 1, 6, "  ")},
    {FixedText("        < Y > :"), Cells(HvCoords, 7, 12, "  ")},
    {},
    {FixedText("Номер потребителей на ТП :")},
    {FixedText("                  "), Cells(HvConsumers, 1, 5, "  "), FixedText("Н.Н.")},
    {FixedText("                  "), Cells(HvConsumers, 6, 10, "   "), FixedText("Н.Н.")},
    {FixedText("                  "), Cells(HvConsumers, 11, 15, "  "), FixedText("Н.Н.")},
    {FixedText("                  "), Cells(HvConsumers, 16, 20, "  "), FixedText("Н.Н.")},
    {FixedText("                  "), Cells(HvConsumers, 21, 25, "  "), FixedText("Н.Н.")},
    {FixedText("        ТП  "), Value(Letter2)},
    {},
    {FixedText("2. Прочие :")},
    {},
    {FixedText("                  Тип сельского дома :  "), Value(HouseType)},
    {FixedText("                    Количество домов :  "), Value(HouseCount)},
    {FixedText("                Перспектива развития :  "), Value(DevelopmentProspect)},
    {FixedText("                               Город :  "), Value(City)},
    {FixedText("               Отклонение напряжения :  "), Value(VoltageDeviation1), FixedText(", "),
     Value(VoltageDeviation2)},
    {FixedText("                   Мощность КЗ [МВА] :  "), Value(ShortCircuitPower)},
    {FixedText("Удельное сопротивление грунта [Om*m] :  "), Value(SoilResistivity)},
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

constexpr std::size_t kLineCount = std::size(kSheet);
static_assert(kLineCount == 51);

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

std::string_view CellItem(const TProgramState& state, TSource source, int entry) {
  const auto i = static_cast<std::size_t>(entry);
  switch (source) {
    case LvCoords: return state.LvCoords[i].Text;
    case HvCoords: return state.HvCoords[i].Text;
    case LvConsumers: return ListEntry(state.ConsumerList1, state.LvConsumerIdx[i]);
    case HvConsumers: return ListEntry(state.ConsumerList2, state.HvConsumerIdx[i]);
    default: return {};
  }
}

void WriteValue(TProgramState& state, TSource source) {
  TTextChannel& sheet = state.SheetFile;
  switch (source) {
    case Surname: sheet.WriteText(state.SurnameText); break;
    case TaskCode: sheet.WriteText(state.TaskCodeText); break;
    case Letter1: sheet.WriteByte(static_cast<std::uint8_t>(state.SubstationLetter1)); break;
    case Letter2: sheet.WriteByte(static_cast<std::uint8_t>(state.SubstationLetter2)); break;
    case HouseType: sheet.WriteText(ListEntry(state.HouseTypeList, state.HouseTypeIdx)); break;
    case City: sheet.WriteText(ListEntry(state.CityList, state.CityIdx, kDefaultCity)); break;
    case HouseCount: sheet.WriteInteger(state.HouseCount); break;
    // Widened, never sign-extended: 200 is printed "200".
    case DevelopmentProspect: sheet.WriteInteger(state.DevelopmentProspect); break;
    case VoltageDeviation1: sheet.WriteInteger(state.VoltageDeviation1); break;
    case VoltageDeviation2: sheet.WriteInteger(state.VoltageDeviation2); break;
    case ShortCircuitPower: sheet.WriteInteger(state.ShortCircuitPower); break;
    case SoilResistivity: sheet.WriteInteger(state.SoilResistivity); break;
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

// Every line that prints cells of source, in order.
std::vector<TSheetCellsPlace> CellsPlacesOf(TSource source) {
  const TSheetBytes& bytes = SheetBytes();
  std::vector<TSheetCellsPlace> places;
  for (std::size_t line = 0; line < kLineCount; ++line) {
    std::string prefix;
    for (std::size_t p = 0; p < kPiecesPerLine; ++p) {
      const TPiece& piece = kSheet[line][p];
      if (piece.Kind == TPieceKind::Cells && piece.Source == source) {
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

std::vector<TSheetCellsPlace> LvCoordsPlaces() { return CellsPlacesOf(LvCoords); }

std::vector<TSheetCellsPlace> HvCoordsPlaces() { return CellsPlacesOf(HvCoords); }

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
        case TPieceKind::Value: WriteValue(state, piece.Source); break;
        case TPieceKind::Cells:
          // Each cell is its item and the whole separator, unpadded: a short
          // item moves everything after it to the left.
          for (int entry = piece.First; entry <= piece.Last; ++entry) {
            std::string cell(CellItem(state, piece.Source, entry));
            cell += text;
            sheet.WriteText(cell);
            sheet.Flush();
          }
          continue;
      }
      sheet.Flush();
    }
    sheet.EndLine();
  }
}

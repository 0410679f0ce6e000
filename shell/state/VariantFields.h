#pragma once

// The variant's fields, each listed once. Every part that handles the fields
// one by one (the program state's and the drawn record's members, the Save
// action's and the survey's sinks, the sheet writer, the survey's listing and
// report) expands this list with a macro of its own, taking the columns it
// needs and leaving the others:
//
//   QUEST_VARIANT_FIELDS(FIELD) calls, for each field in listing order,
//   FIELD(Target, Drawn, Entries, Text, Width, Name, Columns, Listed, Words, Sheet, rows...)
//
//   Target   the draw sequence's row that draws it (TDrawTarget), and the
//            program state's member that the sheet prints
//   Drawn    the drawn record's member: Entries 32-bit integers as drawn,
//            numbered from 1 when there are several
//   Text     the texts the program state keeps beside the integers, as the
//            sheet prints them (None: the sheet prints the integer itself):
//            Decimal the integer in decimal, HalfPlusHalf the first 4
//            characters of ScientificText(d / 2 + 0.5); Width is their bound
//   Name     the survey's name of the field (its plot is Name.svg)
//   Columns  the survey listing's column stems, "|" between them: the entries
//            are shared out evenly among the stems, each numbered from 1; a
//            single entry takes its stem unnumbered
//   Listed   how the listing writes a value: Number, or Letter (the byte)
//   Words    the survey report's name of the field, to be translated
//   Sheet    how the sheet writes an entry (TaskSheet.cpp has one function
//            of each name)
//   rows     where the sheet writes it: QUEST_SHEET_VALUE(line, text before)
//            or QUEST_SHEET_CELLS(line, text before, first entry, last entry,
//            separator, piece after), lines numbered from 1 and left empty by
//            the sheet's fixed texts; fields on one line follow this order
//
// The order of the list is that of the listing's columns and of the drawn
// record's members; the order of the draws is the draw sequence's alone. A
// new field is one line here and one row of the draw sequence.
// clang-format off
#define QUEST_VARIANT_FIELDS(FIELD)                                                                              \
  FIELD(LvCoords, LvDraws, 16, Decimal, 3, "lv_coords", "lv_x|lv_y", Number, N_("LV network coordinates"),        \
        TextCell, QUEST_SHEET_CELLS(13, "Н.В. сеть < X > :", 1, 8, "   ", {}),                                     \
        QUEST_SHEET_CELLS(14, "          < Y > :", 9, 16, "   ", {}))                                              \
  FIELD(LvConsumerIdx, LvConsumerIdx, 7, None, 0, "lv_consumer", "lv_consumer", Number,                          \
        N_("LV network consumer number"), ConsumerList1Cell,                                                     \
        QUEST_SHEET_CELLS(17, "                  ", 1, 7, "  ", Byte("Д")))                                       \
  FIELD(HvCoords, HvDraws, 12, HalfPlusHalf, 4, "hv_coords", "hv_x|hv_y", Number, N_("HV network coordinates"),   \
        TextCell, QUEST_SHEET_CELLS(20, "В. сеть < X > :", 1, 6, "  ", {}),                                        \
        QUEST_SHEET_CELLS(21, "        < Y > :", 7, 12, "  ", {}))                                                 \
  FIELD(HvConsumerIdx, HvConsumerIdx, 25, None, 0, "hv_consumer", "hv_consumer", Number,                         \
        N_("HV network consumer number"), ConsumerList2Cell,                                                     \
        QUEST_SHEET_CELLS(24, "                  ", 1, 5, "  ", FixedText("Н.Н.")),                               \
        QUEST_SHEET_CELLS(25, "                  ", 6, 10, "   ", FixedText("Н.Н.")),                             \
        QUEST_SHEET_CELLS(26, "                  ", 11, 15, "  ", FixedText("Н.Н.")),                             \
        QUEST_SHEET_CELLS(27, "                  ", 16, 20, "  ", FixedText("Н.Н.")),                             \
        QUEST_SHEET_CELLS(28, "                  ", 21, 25, "  ", FixedText("Н.Н.")))                             \
  FIELD(VoltageDeviation1, VoltageDeviation1, 1, None, 0, "voltage_deviation1", "voltage_deviation1", Number,    \
        N_("voltage deviation 1"), Integer, QUEST_SHEET_VALUE(37, "               Отклонение напряжения :  "))     \
  FIELD(VoltageDeviation2, VoltageDeviation2, 1, None, 0, "voltage_deviation2", "voltage_deviation2", Number,    \
        N_("voltage deviation 2"), Integer, QUEST_SHEET_VALUE(37, ", "))                                          \
  FIELD(CityIdx, CityIdx, 1, None, 0, "city", "city", Number, N_("city"), CityListEntry,                         \
        QUEST_SHEET_VALUE(36, "                               Город :  "))                                     \
  FIELD(HouseTypeIdx, HouseTypeIdx, 1, None, 0, "house_type", "house_type", Number, N_("house type"),            \
        HouseTypeListEntry, QUEST_SHEET_VALUE(33, "                  Тип сельского дома :  "))                 \
  FIELD(HouseCount, HouseCount, 1, None, 0, "house_count", "house_count", Number, N_("house count"), Integer,    \
        QUEST_SHEET_VALUE(34, "                    Количество домов :  "))                                     \
  FIELD(ShortCircuitPower, ShortCircuitPower, 1, None, 0, "short_circuit_power", "short_circuit_power", Number,  \
        N_("short-circuit power"), Integer, QUEST_SHEET_VALUE(38, "                   Мощность КЗ [МВА] :  "))     \
  FIELD(SoilResistivity, SoilResistivity, 1, None, 0, "soil_resistivity", "soil_resistivity", Number,            \
        N_("soil resistivity"), Integer, QUEST_SHEET_VALUE(39, "Удельное сопротивление грунта [Om*m] :  "))        \
  FIELD(SubstationLetter1, SubstationLetter1, 1, None, 0, "letter1", "letter1", Letter, N_("substation letter 1"), \
        Letter, QUEST_SHEET_VALUE(18, "        ТП  "))                                                         \
  FIELD(SubstationLetter2, SubstationLetter2, 1, None, 0, "letter2", "letter2", Letter, N_("substation letter 2"), \
        Letter, QUEST_SHEET_VALUE(29, "        ТП  "))                                                         \
  FIELD(DevelopmentProspect, DevelopmentProspect, 1, None, 0, "development_prospect", "development_prospect",    \
        Number, N_("development prospect"), UnsignedByte,                                                        \
        QUEST_SHEET_VALUE(35, "                Перспектива развития :  "))
// clang-format on

#include "survey/Survey.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "common/GroupError.h"
#include "common/Sha256.h"
#include "survey/SurveyListing.h"
#include "survey/SurveyPlots.h"
#include "cli/SurveyReport.h"
#include "generator/ProcessorRounding.h"

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : text) {
    if (c == separator) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

struct TListed {
  TSurveyResult Result;
  std::string Listing;
};

TListed Survey(std::int32_t from, std::int32_t to, unsigned jobs = 2, TRounding rounding = kDefaultRounding) {
  TListed listed;
  TSurveyRequest request;
  request.From = from;
  request.To = to;
  request.Jobs = jobs;
  request.Rounding = rounding;
  request.Listing = [&](std::string_view piece) { listed.Listing += piece; };
  listed.Result = RunSurvey(request);
  return listed;
}

TEST(SurveyListing, NamesEveryColumnInTheHeader) {
  EXPECT_EQ(ListingHeader(),
            "seed,lv_x1,lv_x2,lv_x3,lv_x4,lv_x5,lv_x6,lv_x7,lv_x8,lv_y1,lv_y2,lv_y3,lv_y4,lv_y5,lv_y6,lv_y7,lv_y8,"
            "lv_consumer1,lv_consumer2,lv_consumer3,lv_consumer4,lv_consumer5,lv_consumer6,lv_consumer7,"
            "hv_x1,hv_x2,hv_x3,hv_x4,hv_x5,hv_x6,hv_y1,hv_y2,hv_y3,hv_y4,hv_y5,hv_y6,"
            "hv_consumer1,hv_consumer2,hv_consumer3,hv_consumer4,hv_consumer5,hv_consumer6,hv_consumer7,"
            "hv_consumer8,hv_consumer9,hv_consumer10,hv_consumer11,hv_consumer12,hv_consumer13,hv_consumer14,"
            "hv_consumer15,hv_consumer16,hv_consumer17,hv_consumer18,hv_consumer19,hv_consumer20,hv_consumer21,"
            "hv_consumer22,hv_consumer23,hv_consumer24,hv_consumer25,"
            "voltage_deviation1,voltage_deviation2,city,house_type,house_count,short_circuit_power,"
            "soil_resistivity,letter1,letter2,development_prospect\n");
}

// Seed 23 is the code of the hand-checked sheet tests/fixtures/sheet-23-ivanov.txt.
// Every value of this line was read off that sheet: the coordinates as
// printed; the high-voltage texts 2.5 8.5 8.5 9.0 8.5 7.0 / 1.0 2.0 7.0 7.0
// 8.5 7.5 as the draws d with d / 2 + 0.5 equal to them; the consumer numbers
// as their line numbers (from 0) in data/massiv1.txt and data/massiv2.txt
// (the "564" of the sheet being a "0" at lines 14 and 21); the house type 27
// at line 8 of data/massiv3.txt; the city Черемхово at line 19 of
// data/gorod.txt; the voltage deviations "9, 4", the house count 99, the
// short-circuit power 112, the soil resistivity 144, the letters A and A and
// the development prospect 7 as printed.
TEST(SurveyListing, GivesSeedTwentyThreeAsItsSheetShowsIt) {
  const TListed listed = Survey(23, 23, 1);
  EXPECT_EQ(listed.Listing,
            ListingHeader() +
                "23,407,444,422,87,387,333,26,243,166,243,500,81,361,498,410,245,"
                "226,57,75,80,3,78,10,"
                "4,16,16,17,16,13,1,3,13,13,16,14,"
                "78,57,264,88,327,271,265,187,237,237,169,253,135,112,122,296,197,336,260,66,314,262,308,310,299,"
                "9,4,19,8,99,112,144,A,A,7\n");
}

// The worked examples of the generator: seed 0 first draws 480, seed 23
// first draws 407, 444, 422, 87, 387. A small range around them is listed
// line by line in rising order, LF only, 71 values a line.
TEST(SurveyListing, ListsASmallRangeInSeedOrder) {
  const TListed listed = Survey(-3, 25, 2);
  EXPECT_EQ(listed.Listing.find('\r'), std::string::npos);
  std::vector<std::string> lines = Split(listed.Listing, '\n');
  ASSERT_EQ(lines.back(), "") << "the last line ends with LF";
  lines.pop_back();
  ASSERT_EQ(lines.size(), 1u + 29);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> fields = Split(lines[i], ',');
    ASSERT_EQ(fields.size(), 71u) << lines[i];
    EXPECT_EQ(fields[0], std::to_string(-3 + static_cast<int>(i) - 1));
  }
  EXPECT_EQ(lines[4].rfind("0,480,", 0), 0u) << lines[4];
  EXPECT_EQ(lines[27].rfind("23,407,444,422,87,387,", 0), 0u) << lines[27];
}

// The digest is the SHA-256 of the listing, whichever threads drew it.
TEST(Survey, GivesOneListingWhateverTheJobs) {
  const TListed one = Survey(-40000, -30001, 1);
  EXPECT_EQ(one.Result.Digest, Sha256Hex(one.Listing));
  for (const unsigned jobs : {1u, 3u, 8u}) {
    SCOPED_TRACE(jobs);
    const TListed other = Survey(-40000, -30001, jobs);
    EXPECT_EQ(other.Listing, one.Listing);
    EXPECT_EQ(other.Result.Digest, one.Result.Digest);
    EXPECT_EQ(SurveyReport(other.Result), SurveyReport(one.Result));
  }
}

// The families part first at -999530 and -999143, as measured on an Intel
// unit against the AMD one.
TEST(Survey, ListsEachFamilysVariants) {
  const TListed amd = Survey(-999999, -999000, 2, TRounding::Amd);
  const TListed intel = Survey(-999999, -999000, 2, TRounding::Intel);
  EXPECT_NE(amd.Result.Digest, intel.Result.Digest);
  const std::vector<std::string> a = Split(amd.Listing, '\n');
  const std::vector<std::string> b = Split(intel.Listing, '\n');
  ASSERT_EQ(a.size(), b.size());
  std::vector<std::string> parted;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) parted.push_back(a[i].substr(0, a[i].find(',')));
  }
  EXPECT_EQ(parted, (std::vector<std::string>{"-999530", "-999143"}));
}

// The processor's own unit lists its family's variants, where it is of a
// known family.
TEST(Survey, ListsTheProcessorsFamilyWithItsUnit) {
  if (!kHasX87Unit) {
    EXPECT_THROW(MakeSeedDrawer(TRounding::Processor), std::invalid_argument);
    return;
  }
  const TProcessorTrial trial = TryProcessorRounding();
  if (!trial.Family) GTEST_SKIP() << "this processor's x87 unit rounds as no known family (quest-cli processor)";
  for (const auto& [from, to] : {std::pair{-999999, -997000}, std::pair{188000, 190999}}) {
    SCOPED_TRACE(from);
    const TListed unit = Survey(from, to, 2, TRounding::Processor);
    EXPECT_EQ(unit.Listing, Survey(from, to, 2, *trial.Family).Listing);
  }
}

TEST(Survey, CountsTheFieldsOfEveryDrawnValue) {
  const TListed listed = Survey(0, 4999, 2);
  const TSurveyResult& r = listed.Result;
  EXPECT_EQ(r.Seeds, 5000u);
  EXPECT_EQ(r.DistinctVariants, 5000u);
  EXPECT_EQ(r.SharedSeeds, 0u);
  ASSERT_EQ(r.Fields.size(), 14u);
  // Every field counts each of its draws once per seed; the points as many.
  for (const TFieldStats& field : r.Fields) {
    std::uint64_t total = field.Beyond;
    for (const std::uint64_t count : field.Counts) total += count;
    EXPECT_EQ(total, 5000u * (field.Row->Kind == TRowKind::Letter ? 1 : field.Row->Count)) << field.Row->Name;
  }
  std::uint64_t points = 0;
  for (const std::uint64_t count : r.LvPoints.Counts) points += count;
  EXPECT_EQ(points, 5000u * 8);
  points = 0;
  for (const std::uint64_t count : r.HvPoints.Counts) points += count;
  EXPECT_EQ(points, 5000u * 6);
  // The counts agree with the listing: the house count column, tallied here.
  std::vector<std::uint64_t> houseCounts(kValueTableSize);
  const std::vector<std::string> lines = Split(listed.Listing, '\n');
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) ++houseCounts[std::stoul(Split(lines[i], ',')[65])];
  EXPECT_EQ(r.Fields[8].Row->Target, TDrawTarget::HouseCount);
  EXPECT_EQ(r.Fields[8].Counts, houseCounts);
}

// The values of each field, as the table of value ranges gives them.
TEST(Survey, KnowsEachFieldsOrdinaryAndTopValues) {
  struct TCase {
    TDrawTarget Target;
    std::int32_t Low, High, Top;
    std::size_t Count;
  };
  const TCase cases[] = {
      {TDrawTarget::LvCoords, 1, 500, 501, 500},
      {TDrawTarget::LvConsumerIdx, 0, 254, 255, 255},
      {TDrawTarget::HvCoords, 0, 17, 18, 18},
      {TDrawTarget::HvConsumerIdx, 0, 336, 337, 337},
      {TDrawTarget::VoltageDeviation2, 0, 4, 5, 5},
      {TDrawTarget::VoltageDeviation1, 5, 9, 10, 5},
      {TDrawTarget::CityIdx, 0, 19, 20, 20},
      {TDrawTarget::HouseTypeIdx, 0, 16, 17, 17},
      {TDrawTarget::HouseCount, 30, 99, 100, 70},
      {TDrawTarget::ShortCircuitPower, 100, 299, 300, 200},
      {TDrawTarget::SoilResistivity, 90, 179, 155, 90},
      {TDrawTarget::SubstationLetter1, 'A', 'C', 'D', 3},
      {TDrawTarget::SubstationLetter2, 'A', 'C', 'D', 3},
      {TDrawTarget::DevelopmentProspect, 3, 8, 9, 6},
  };
  for (const TCase& c : cases) {
    const TDrawRow* row = nullptr;
    for (const TDrawRow& r : kDrawSequence) {
      if (r.Target == c.Target) row = &r;
    }
    ASSERT_NE(row, nullptr);
    SCOPED_TRACE(row->Name);
    const std::vector<std::int32_t> values = OrdinaryValues(*row);
    EXPECT_EQ(values.front(), c.Low);
    EXPECT_EQ(values.back(), c.High);
    EXPECT_EQ(values.size(), c.Count) << "every value between, once";
    EXPECT_EQ(TopValue(*row), c.Top);
  }
}

TEST(Survey, EvennessIsTheMostOverTheLeastFrequentOrdinaryValue) {
  TFieldStats field;
  for (const TDrawRow& row : kDrawSequence) {
    if (row.Target == TDrawTarget::VoltageDeviation2) field.Row = &row;
  }
  field.Counts.assign(kValueTableSize, 0);
  const std::uint64_t counts[] = {10, 20, 40, 25, 30};
  for (std::size_t v = 0; v < 5; ++v) field.Counts[v] = counts[v];
  field.Counts[5] = 1;  // the top value takes no part
  EXPECT_DOUBLE_EQ(Evenness(field), 4.0);
  field.Counts[3] = 0;
  EXPECT_EQ(Evenness(field), 0.0) << "a value that never occurs";
}

TEST(Survey, ReportsDecimalsWithTheReadersPoint) {
  const TSurveyResult r = Survey(0, 2000).Result;
  const std::string point = SurveyReport(r, false), comma = SurveyReport(r, true);
  EXPECT_NE(point.find("\nhouse count  "), std::string::npos) << point;
  EXPECT_NE(point.find(" 31.00     99  9.295%  "), std::string::npos) << point;
  EXPECT_NE(comma.find(" 31,00     99  9,295%  "), std::string::npos) << comma;
  // Only the numbers for people change; the digest is not one.
  EXPECT_EQ(comma.substr(comma.find("listing SHA-256")), point.substr(point.find("listing SHA-256")));
}

TEST(SurveyPlots, CountsAtRoundTicks) {
  EXPECT_EQ(CountTicks(0), (std::vector<std::uint64_t>{0}));
  EXPECT_EQ(CountTicks(5), (std::vector<std::uint64_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(CountTicks(7), (std::vector<std::uint64_t>{0, 2, 4, 6}));
  EXPECT_EQ(CountTicks(427), (std::vector<std::uint64_t>{0, 100, 200, 300, 400}));
  EXPECT_EQ(CountTicks(17777215), (std::vector<std::uint64_t>{0, 5000000, 10000000, 15000000}));
}

TEST(SurveyPlots, TakeTheirWordsFromTheCaller) {
  TSurveyResult r = Survey(0, 2000).Result;
  TPlotTexts texts;
  texts.FieldNames[TDrawTarget::HouseCount] = "число домов";
  texts.FieldTitle = "{field}: как часто ({seeds} затравка)";
  texts.CountAxis = "сколько раз";
  texts.ValueAxis = "значение";
  texts.ValueAxisWithTop = "значение (красным: только при |sin| = 1)";
  texts.Cities.assign(20, "Усть-Кут");
  texts.Cities[0] = "A & <B>";
  const auto picture = [&](const std::string& name) {
    for (const TPlot& plot : SurveyPlots(r, texts)) {
      if (plot.FileName == name) return plot.Svg;
    }
    return std::string();
  };
  std::string svg = picture("house_count.svg");
  EXPECT_NE(svg.find(">число домов: как часто (2001 затравка)</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">сколько раз</text>"), std::string::npos) << svg;
  // A count axis with its ticks: a mark and a round count.
  EXPECT_NE(svg.find(" h-4\" stroke=\"black\"/>\n<text x=\"73.0\" y=\"187.3\" text-anchor=\"end\">100</text>"),
            std::string::npos)
      << svg;
  // No red bar, so no word on red bars.
  EXPECT_NE(svg.find(">значение</text>"), std::string::npos) << svg;
  EXPECT_EQ(svg.find("красным"), std::string::npos) << svg;
  EXPECT_EQ(svg.find("#c03030"), std::string::npos) << svg;
  for (TFieldStats& field : r.Fields) {
    if (field.Row->Target == TDrawTarget::HouseCount) field.Counts[100] = 3;
  }
  svg = picture("house_count.svg");
  EXPECT_NE(svg.find("#c03030"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">значение (красным: только при |sin| = 1)</text>"), std::string::npos) << svg;
  // The cities by name, what SVG would take for markup escaped; the others by number.
  svg = picture("city.svg");
  EXPECT_NE(svg.find(">A &amp; &lt;B&gt;</text>"), std::string::npos) << svg;
  EXPECT_NE(svg.find(">Усть-Кут</text>"), std::string::npos) << svg;
  EXPECT_EQ(picture("house_type.svg").find("Усть-Кут"), std::string::npos);
}

TEST(Survey, GroupsTheSeedsThatShareAVariant) {
  std::vector<TDrawnVariant> variants;
  for (const std::int32_t seed : {5, 6, 7, 8}) variants.push_back(DrawnVariantOf(seed));
  variants.push_back(variants[2]);
  variants.push_back(variants[0]);
  variants.push_back(variants[2]);
  variants[6].LetterRedraws2 += 1;  // redraws are not part of the variant
  const std::vector<std::vector<std::size_t>> expected = {{0, 5}, {2, 4, 6}};
  EXPECT_EQ(SameVariantGroups(variants), expected);
  variants.resize(4);
  EXPECT_TRUE(SameVariantGroups(variants).empty());
}

// A generator that gives every variant to two seeds, 5000 apart: the survey
// finds them all, exactly, however its threads split the work.
TEST(Survey, FindsEverySeedThatSharesAVariant) {
  for (const unsigned jobs : {1u, 2u, 5u}) {
    SCOPED_TRACE(jobs);
    TSurveyRequest request;
    request.From = -3000;
    request.To = 6999;
    request.Jobs = jobs;
    request.Drawer = [] {
      return [](const std::int32_t* seeds, TDrawnVariant* variants, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
          const std::int32_t key = (seeds[i] + 5000) % 5000;
          variants[i] = TDrawnVariant{};
          variants[i].LvDraws[1] = 1 + key % 500;
          variants[i].HvConsumerIdx[25] = key / 500;
          variants[i].SubstationLetter1 = variants[i].SubstationLetter2 = 'A';
        }
      };
    };
    const TSurveyResult r = RunSurvey(request);
    EXPECT_EQ(r.Seeds, 10000u);
    EXPECT_EQ(r.DistinctVariants, 5000u);
    EXPECT_EQ(r.SharedSeeds, 10000u);
    ASSERT_EQ(r.SharedGroups.size(), kExamplesShown);
    for (std::size_t g = 0; g < kExamplesShown; ++g) {
      const std::int32_t first = -3000 + static_cast<std::int32_t>(g);
      EXPECT_EQ(r.SharedGroups[g], (std::vector<std::int32_t>{first, first + 5000}));
    }
    EXPECT_NE(SurveyReport(r).find("sharing a variant:  10000 seeds, the first of them:\n  -3000, 2000\n"),
              std::string::npos)
        << SurveyReport(r);
  }
}

// A generator gone wrong may give values no draw gives; the listing writes
// them whole however wide, and the report counts them apart.
TEST(Survey, ListsValuesOfAnyWidth) {
  TSurveyRequest request;
  request.From = 0;
  request.To = 4999;
  request.Jobs = 2;
  request.Drawer = [] {
    return [](const std::int32_t*, TDrawnVariant* variants, std::size_t count) {
      for (std::size_t i = 0; i < count; ++i) {
        std::int32_t* values = &variants[i].LvDraws[1];
        for (std::size_t k = 0; k < kDrawnValues; ++k) values[k] = -2147483647 - 1;
        variants[i].SubstationLetter1 = variants[i].SubstationLetter2 = 'B';
      }
    };
  };
  std::string listing;
  request.Listing = [&](std::string_view piece) { listing += piece; };
  const TSurveyResult r = RunSurvey(request);
  const std::vector<std::string> lines = Split(listing, '\n');
  ASSERT_EQ(lines.size(), 1u + 5000 + 1);
  std::string expected = "4999";
  for (int k = 0; k < 67; ++k) expected += ",-2147483648";
  expected += ",B,B,-2147483648";
  EXPECT_EQ(lines[5000], expected);
  EXPECT_EQ(r.DistinctVariants, 1u);
  EXPECT_EQ(r.Fields[0].Beyond, 5000u * 16);
  EXPECT_NE(SurveyReport(r).find("(80000 values beyond any draw)"), std::string::npos) << SurveyReport(r);
}

TEST(Survey, RefusesARangeUpsideDownAndZeroJobs) {
  TSurveyRequest request;
  request.From = 10;
  request.To = 9;
  EXPECT_THROW(RunSurvey(request), GroupError);
  request.From = 0;
  request.Jobs = 0;
  EXPECT_THROW(RunSurvey(request), GroupError);
}

// A receiver that fails ends the survey with its error; no thread is left waiting.
TEST(Survey, EndsWithTheListingsFailure) {
  TSurveyRequest request;
  request.From = 0;
  request.To = 200000;
  request.Jobs = 3;
  int pieces = 0;
  request.Listing = [&](std::string_view) {
    if (++pieces == 5) throw GroupError("out.csv: cannot write: No space left on device");
  };
  try {
    RunSurvey(request);
    ADD_FAILURE() << "no failure";
  } catch (const GroupError& error) {
    EXPECT_STREQ(error.what(), "out.csv: cannot write: No space left on device");
  }
}

}  // namespace

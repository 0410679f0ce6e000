#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "generator/DrawSequence.h"
#include "generator/DrawnVariant.h"
#include "generator/Rounding.h"

// The survey draws the variant of every seed of a range, on all cores, and
// tells what the code space holds: how many distinct variants, which seeds
// share one, how each field's values are spread, and the SHA-256 of the
// listing (see SurveyListing.h) that pins every drawn value. It needs no
// reference files: a variant here is what the draw sequence draws.

// The seeds a typed code can give: "-999999" up to "$FFFFFF".
inline constexpr std::int32_t kLowestCodeSeed = -999'999;
inline constexpr std::int32_t kHighestCodeSeed = 16'777'215;

// A survey keeps 8 bytes per seed, so its range is bounded (about twice the
// code space, 256 MiB of fingerprints).
inline constexpr std::int64_t kMaxSurveySeeds = std::int64_t{1} << 25;
inline constexpr unsigned kMaxSurveyJobs = 256;

// Draws the variants of count seeds, seeds[i] into variants[i]. Each worker
// thread makes its own, so a drawer may hold what its generator needs (a
// control word, tables) and draw several seeds at once.
using TSeedDrawer = std::function<void(const std::int32_t* seeds, TDrawnVariant* variants, std::size_t count)>;
// A family's rounding draws as TPortableGenerator does, as the sheets are
// drawn, two seeds at once (TPortableLanes);
// the processor's own unit (where the build has one) with FSIN and FCOS as
// the x87 generator takes them, two seeds at once (TPairedSineCosineLanes).
TSeedDrawer MakeSeedDrawer(TRounding rounding);

struct TSurveyRequest {
  std::int32_t From = kLowestCodeSeed;
  std::int32_t To = kHighestCodeSeed;
  unsigned Jobs = 1;
  TRounding Rounding = kDefaultRounding;
  // Makes each thread's drawer in place of MakeSeedDrawer(Rounding), when given.
  std::function<TSeedDrawer()> Drawer;
  // Receives the listing in order, piece by piece, header first; may be empty.
  // What it throws ends the survey.
  std::function<void(std::string_view)> Listing;
  // Seeds done of all, from the calling thread, as the listing advances.
  std::function<void(std::uint64_t, std::uint64_t)> Progress;
};

// How often each value of one drawn field occurred, over all its entries
// (the 16 LvCoords of every seed count in one table).
struct TFieldStats {
  const TDrawRow* Row = nullptr;
  std::vector<std::uint64_t> Counts;  // by value; a letter by its character code
  std::uint64_t Beyond = 0;           // values past the table (none from a sound generator)
  std::int32_t Low = INT32_MAX;       // the least and the greatest value that occurred
  std::int32_t High = INT32_MIN;
};

// Values are counted up to here: every draw is below 502, a letter is "A".."D".
inline constexpr std::size_t kValueTableSize = 512;

// Where the points of a network fall: counts on a grid of cells, x along a
// row, over the ordinary values (a top value, drawn only when |sin| = 1,
// counts in the last cell; the report names those).
struct TPointGrid {
  std::int32_t Low = 0;               // the first value of the first cell
  std::size_t Cell = 1;               // values per cell along each axis
  std::size_t Side = 0;               // cells per axis
  std::vector<std::uint64_t> Counts;  // Side * Side, row y, column x
};

// The low-voltage points: (LvCoords i, LvCoords i + 8) in cells of 10 by 10,
// 1..10 in the first, 491..500 in the last; the high-voltage points:
// (draw i, draw i + 6), one cell per draw 0..17.
inline constexpr std::size_t kLvPointCell = 10;

struct TSeedExample {
  std::uint64_t Count = 0;
  std::vector<std::int32_t> First;  // the lowest seeds, at most kExamplesShown
};

inline constexpr std::size_t kExamplesShown = 10;

struct TLetterRedraws {
  std::int32_t Most = -1;      // most draws of 0 discarded before the letter; -1 before any seed
  std::int32_t FirstSeed = 0;  // the lowest seed that needed them
};

struct TSurveyResult {
  std::int32_t From = 0;
  std::int32_t To = 0;
  std::uint64_t Seeds = 0;
  std::uint64_t DistinctVariants = 0;
  // Seeds whose variant another seed of the range also has, and the first
  // groups of them (each group in rising order, groups by their first seed).
  std::uint64_t SharedSeeds = 0;
  std::vector<std::vector<std::int32_t>> SharedGroups;
  std::vector<TFieldStats> Fields;  // one per drawing row, in the sequence's order
  TPointGrid LvPoints;
  TPointGrid HvPoints;
  TLetterRedraws Letter1Redraws;
  TLetterRedraws Letter2Redraws;
  TSeedExample CityOutsideList;  // CityIdx beyond the city list
  std::string Digest;            // SHA-256 of the listing, lower-case hex
};

// Surveys the range. Throws what the listing's receiver throws, GroupError when
// the range or the jobs are out of bounds, std::bad_alloc.
TSurveyResult RunSurvey(const TSurveyRequest& request);

// The name of a drawn field, as in the listing's header ("house_count",
// "lv_coords" for all 16 coordinates).
std::string FieldName(TDrawTarget target);

// The values a row gives in the ordinary course (abs(sin(State)) below 1),
// in rising order of the draw; a letter by its character code.
std::vector<std::int32_t> OrdinaryValues(const TDrawRow& row);

// The value a row gives only when abs(sin(State)) is exactly 1.
std::int32_t TopValue(const TDrawRow& row);

#include "survey/Survey.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <tuple>
#include <utility>

#include "common/GroupError.h"
#include "common/Sha256.h"
#include "survey/SurveyListing.h"
#include "generator/PortableGenerator.h"
#if QUEST_X87
#include "generator/PairedSineCosineGenerator.h"
#endif
#include "shell/state/ProgramState.h"
#include "common/Wording.h"

namespace {

// Seeds per piece of work: large enough that handing pieces over costs
// nothing next to drawing them, small enough that the pieces in flight, a
// few per thread of about 650 KB each, stay small.
constexpr std::int64_t kChunkSeeds = 2048;

// A seed's fingerprint: the top 39 bits are a hash of its drawn values, the
// low 25 bits its place in the range. Sorted, equal hashes lie together with
// their seeds, which are then drawn again and compared value for value, so
// the count of distinct variants is exact and needs no second table.
constexpr unsigned kPlaceBits = 25;
constexpr std::uint64_t kPlaceMask = (std::uint64_t{1} << kPlaceBits) - 1;
static_assert(kMaxSurveySeeds == std::int64_t{1} << kPlaceBits);

constexpr std::size_t kCityListSize = std::tuple_size_v<decltype(TReferenceLists::CityList)>;

// The drawing rows of the sequence, in its order.
std::vector<const TDrawRow*> DrawingRows() {
  std::vector<const TDrawRow*> rows;
  for (const TDrawRow& row : kDrawSequence) {
    if (row.Kind != TRowKind::Load) rows.push_back(&row);
  }
  return rows;
}

// What one worker thread counts; summed at the end.
struct TTally {
  explicit TTally(std::size_t rows, std::size_t lvSide, std::size_t hvSide)
      : Counts(rows, std::vector<std::uint64_t>(kValueTableSize)),
        Beyond(rows),
        Low(rows, INT32_MAX),
        High(rows, INT32_MIN),
        Lv(lvSide * lvSide),
        Hv(hvSide * hvSide) {}

  std::vector<std::vector<std::uint64_t>> Counts;
  std::vector<std::uint64_t> Beyond;
  std::vector<std::int32_t> Low;
  std::vector<std::int32_t> High;
  std::vector<std::uint64_t> Lv;
  std::vector<std::uint64_t> Hv;
  TLetterRedraws Letter1;
  TLetterRedraws Letter2;
  TSeedExample CityOutside;
};

std::size_t Cell(std::int32_t value, const TPointGrid& grid) {
  if (value < grid.Low) return 0;
  return std::min(static_cast<std::size_t>(value - grid.Low) / grid.Cell, grid.Side - 1);
}

void Redraws(TLetterRedraws& most, std::int32_t redraws, std::int32_t seed) {
  // Seeds arrive in rising order within a thread; a later equal count keeps the earlier seed.
  if (redraws > most.Most) most = {redraws, seed};
}

void MergeRedraws(TLetterRedraws& into, const TLetterRedraws& from) {
  if (from.Most > into.Most || (from.Most == into.Most && from.FirstSeed < into.FirstSeed)) into = from;
}

void KeepExample(TSeedExample& example, std::int32_t seed) {
  ++example.Count;
  example.First.push_back(seed);
  // Keep the lowest few: sort and cut now and then.
  if (example.First.size() >= 4 * kExamplesShown) {
    std::sort(example.First.begin(), example.First.end());
    example.First.resize(kExamplesShown);
  }
}

// The room a line of the listing takes on average, and a little more:
// drawn values have three digits at most.
constexpr std::size_t kUsualListingLine = 320;

// A piece of the listing: the lines of one chunk of seeds, in a buffer that
// keeps its room from chunk to chunk and grows when a line might not fit.
struct TPiece {
  std::unique_ptr<char[]> Bytes;
  std::size_t Room = 0;
  std::size_t Size = 0;

  // Where the next line goes, with room for the longest line there can be.
  char* Next() {
    if (Room - Size < kMaxListingLine) {
      const std::size_t room = std::max(
          {Room + Room / 2, Size + kMaxListingLine, static_cast<std::size_t>(kChunkSeeds) * kUsualListingLine});
      // Uninitialised, as make_unique_for_overwrite gives it (which libc++ 13 lacks).
      std::unique_ptr<char[]> bytes(new char[room]);
      std::copy(Bytes.get(), Bytes.get() + Size, bytes.get());
      Bytes = std::move(bytes);
      Room = room;
    }
    return Bytes.get() + Size;
  }
  std::string_view Text() const { return {Bytes.get(), Size}; }
  void swap(TPiece& other) noexcept {
    std::swap(Bytes, other.Bytes);
    std::swap(Room, other.Room);
    std::swap(Size, other.Size);
  }
};

// Hands the listing's pieces from the workers to the one thread that digests
// and writes them, in seed order. Piece i goes into slot i % slots; a worker
// that has drawn a piece waits until its slot is free.
class TPieceRing {
 public:
  explicit TPieceRing(std::size_t slots) : Slots(slots), Owner(slots), Ready(slots) {
    for (std::size_t i = 0; i < slots; ++i) Owner[i] = i;
  }

  // Puts piece i in its slot (swapping text with it); false when aborted.
  bool Put(std::size_t i, TPiece& text) {
    const std::size_t s = i % Slots.size();
    std::unique_lock lock(Mutex);
    SlotFree.wait(lock, [&] { return Aborted || Owner[s] == i; });
    if (Aborted) return false;
    Slots[s].swap(text);
    Ready[s] = true;
    PieceReady.notify_all();
    return true;
  }

  // Takes piece i (swapping text with it); false when aborted.
  bool Take(std::size_t i, TPiece& text) {
    const std::size_t s = i % Slots.size();
    std::unique_lock lock(Mutex);
    PieceReady.wait(lock, [&] { return Aborted || (Owner[s] == i && Ready[s]); });
    if (Aborted) return false;
    Slots[s].swap(text);
    Ready[s] = false;
    Owner[s] = i + Slots.size();
    SlotFree.notify_all();
    return true;
  }

  void Abort(std::exception_ptr error) {
    std::lock_guard lock(Mutex);
    if (!Error && error) Error = error;
    Aborted = true;
    SlotFree.notify_all();
    PieceReady.notify_all();
  }

  std::exception_ptr FirstError() {
    std::lock_guard lock(Mutex);
    return Error;
  }

 private:
  std::mutex Mutex;
  std::condition_variable SlotFree;
  std::condition_variable PieceReady;
  std::vector<TPiece> Slots;
  std::vector<std::size_t> Owner;
  std::vector<bool> Ready;
  bool Aborted = false;
  std::exception_ptr Error;
};

struct TSurveyRun {
  const TSurveyRequest& Request;
  std::vector<const TDrawRow*> Rows = DrawingRows();
  std::uint64_t Seeds = 0;
  std::size_t Pieces = 0;
  std::vector<std::uint64_t> Fingerprints;
  std::atomic<std::size_t> NextPiece{0};
  TPieceRing Ring;
  TPointGrid Lv;  // the grids' shapes; the counts are the tallies'
  TPointGrid Hv;

  TSurveyRun(const TSurveyRequest& request, std::size_t slots) : Request(request), Ring(slots) {}

  void Work(TTally& tally) {
    try {
      const TSeedDrawer draw = Request.Drawer ? Request.Drawer() : MakeSeedDrawer(Request.Rounding);
      std::vector<std::int32_t> seeds(kChunkSeeds);
      std::vector<TDrawnVariant> variants(kChunkSeeds);
      TPiece text;
      for (;;) {
        const std::size_t piece = NextPiece.fetch_add(1);
        if (piece >= Pieces) return;
        const std::int64_t first = static_cast<std::int64_t>(piece) * kChunkSeeds;
        const std::int64_t last = std::min<std::int64_t>(first + kChunkSeeds, static_cast<std::int64_t>(Seeds));
        for (std::int64_t place = first; place < last; ++place) {
          seeds[static_cast<std::size_t>(place - first)] = static_cast<std::int32_t>(Request.From + place);
        }
        draw(seeds.data(), variants.data(), static_cast<std::size_t>(last - first));
        text.Size = 0;
        for (std::int64_t place = first; place < last; ++place) {
          const std::int32_t seed = seeds[static_cast<std::size_t>(place - first)];
          const TDrawnVariant& v = variants[static_cast<std::size_t>(place - first)];
          char* const line = text.Next();
          text.Size += static_cast<std::size_t>(WriteListingLine(line, seed, v) - line);
          Fingerprints[static_cast<std::size_t>(place)] =
              (VariantHash(v) << kPlaceBits) | static_cast<std::uint64_t>(place);
          Count(tally, seed, v);
        }
        if (!Ring.Put(piece, text)) return;
      }
    } catch (...) {
      Ring.Abort(std::current_exception());
    }
  }

  void Count(TTally& tally, std::int32_t seed, const TDrawnVariant& v) {
    for (std::size_t r = 0; r < Rows.size(); ++r) {
      auto& counts = tally.Counts[r];
      for (const std::int32_t value : DrawnValues(v, Rows[r]->Target)) {
        tally.Low[r] = std::min(tally.Low[r], value);
        tally.High[r] = std::max(tally.High[r], value);
        if (value >= 0 && static_cast<std::size_t>(value) < kValueTableSize) {
          ++counts[static_cast<std::size_t>(value)];
        } else {
          ++tally.Beyond[r];
        }
      }
    }
    for (std::size_t i = 0; i < 8; ++i) {
      ++tally.Lv[Cell(v.LvDraws.Items[i + 8], Lv) * Lv.Side + Cell(v.LvDraws.Items[i], Lv)];
    }
    for (std::size_t i = 0; i < 6; ++i) {
      ++tally.Hv[Cell(v.HvDraws.Items[i + 6], Hv) * Hv.Side + Cell(v.HvDraws.Items[i], Hv)];
    }
    Redraws(tally.Letter1, v.LetterRedraws1, seed);
    Redraws(tally.Letter2, v.LetterRedraws2, seed);
    if (v.CityIdx < 0 || static_cast<std::size_t>(v.CityIdx) >= kCityListSize) KeepExample(tally.CityOutside, seed);
  }

  // The listing in seed order into the digest and the receiver.
  std::string Write() {
    TSha256 digest;
    const std::string header = ListingHeader();
    digest.Update(header);
    if (Request.Listing) Request.Listing(header);
    TPiece text;
    for (std::size_t piece = 0; piece < Pieces; ++piece) {
      if (!Ring.Take(piece, text)) return {};
      digest.Update(text.Text());
      if (Request.Listing) Request.Listing(text.Text());
      if (Request.Progress) {
        Request.Progress(std::min<std::uint64_t>((piece + 1) * kChunkSeeds, Seeds), Seeds);
      }
    }
    return digest.HexDigest();
  }
};

const TDrawRow* RowOf(TDrawTarget target) {
  for (const TDrawRow& row : kDrawSequence) {
    if (row.Target == target) return &row;
  }
  return nullptr;
}

// A grid over the row's ordinary values; the top value counts in the last cell.
TPointGrid GridOf(TDrawTarget target, std::size_t cell) {
  const TDrawRow& row = *RowOf(target);
  const std::vector<std::int32_t> values = OrdinaryValues(row);
  TPointGrid grid;
  grid.Low = values.front();
  grid.Cell = cell;
  grid.Side = static_cast<std::size_t>(values.back() - grid.Low) / cell + 1;
  return grid;
}

// Sorts on all the survey's threads without a second table: the values are
// first split in place by their top bits into at least one part per thread
// (the bits are a hash's, so the parts come out about equal), every value of
// a part below every value of the next; then each part is sorted on its own.
void SortInParallel(std::vector<std::uint64_t>& values, unsigned jobs) {
  using TPart = std::pair<std::uint64_t*, std::uint64_t*>;
  std::vector<TPart> parts{{values.data(), values.data() + values.size()}};
  for (int bit = 63; parts.size() < jobs && bit >= 0; --bit) {
    std::vector<TPart> halves;
    for (const auto& [begin, end] : parts) {
      const std::uint64_t mask = std::uint64_t{1} << bit;
      std::uint64_t* middle = std::partition(begin, end, [mask](std::uint64_t v) { return (v & mask) == 0; });
      halves.push_back({begin, middle});
      halves.push_back({middle, end});
    }
    parts = std::move(halves);
  }
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for (unsigned j = 0; j < std::min<std::size_t>(jobs, parts.size()); ++j) {
    threads.emplace_back([&] {
      for (std::size_t p; (p = next.fetch_add(1)) < parts.size();) std::sort(parts[p].first, parts[p].second);
    });
  }
  for (std::thread& thread : threads) thread.join();
}

// Draws the seeds of equal hashes again and groups those with equal variants.
void FindSharedVariants(const TSurveyRequest& request, std::vector<std::uint64_t>& fingerprints,
                        TSurveyResult& result) {
  SortInParallel(fingerprints, request.Jobs);
  const TSeedDrawer draw = request.Drawer ? request.Drawer() : MakeSeedDrawer(request.Rounding);
  std::vector<std::vector<std::int32_t>> groups;
  for (std::size_t begin = 0; begin < fingerprints.size();) {
    std::size_t end = begin + 1;
    while (end < fingerprints.size() && (fingerprints[end] >> kPlaceBits) == (fingerprints[begin] >> kPlaceBits)) ++end;
    if (end - begin > 1) {
      // Within a run the places rise, so every group comes out in rising order.
      std::vector<std::pair<TDrawnVariant, std::vector<std::int32_t>>> classes;
      TDrawnVariant v;
      for (std::size_t i = begin; i < end; ++i) {
        const auto seed =
            static_cast<std::int32_t>(request.From + static_cast<std::int64_t>(fingerprints[i] & kPlaceMask));
        draw(&seed, &v, 1);
        auto same =
            std::find_if(classes.begin(), classes.end(), [&](const auto& c) { return SameVariant(c.first, v); });
        if (same == classes.end()) {
          classes.push_back({v, {seed}});
        } else {
          same->second.push_back(seed);
        }
      }
      for (auto& [variant, seeds] : classes) {
        if (seeds.size() < 2) continue;
        result.SharedSeeds += seeds.size();
        result.DistinctVariants -= seeds.size() - 1;
        groups.push_back(std::move(seeds));
      }
    }
    begin = end;
  }
  std::sort(groups.begin(), groups.end());
  if (groups.size() > kExamplesShown) groups.resize(kExamplesShown);
  result.SharedGroups = std::move(groups);
}

}  // namespace

namespace {

// A drawer that draws its seeds a group of lanes at a time.
template <class TLanes>
TSeedDrawer DrawerInLanes(std::shared_ptr<TLanes> lanes) {
  return [lanes](const std::int32_t* seeds, TDrawnVariant* variants, std::size_t count) {
    constexpr std::size_t kLanes = TLanes::Lanes;
    TDrawnVariant spare[kLanes];
    for (std::size_t i = 0; i < count; i += kLanes) {
      // Lanes past the last seed draw the first seed again, for nothing.
      std::int32_t group[kLanes];
      TDrawnVariant* into[kLanes];
      for (std::size_t lane = 0; lane < kLanes; ++lane) {
        const bool used = i + lane < count;
        group[lane] = seeds[used ? i + lane : i];
        into[lane] = used ? &variants[i + lane] : &spare[lane];
      }
      DrawSeedsInLanes(*lanes, group, into);
    }
  };
}

}  // namespace

TSeedDrawer MakeSeedDrawer(TRounding rounding) {
  if (rounding == TRounding::Processor) {
#if QUEST_X87
    // Made on the calling thread, whose control word it holds.
    return DrawerInLanes(std::make_shared<TPairedSineCosineLanes<2>>());
#else
    throw std::invalid_argument("this build has no x87 unit");
#endif
  }
  // Keeps the last sines and cosines, so one generator per drawer.
  return DrawerInLanes(std::make_shared<TPortableLanes<2>>(rounding));
}

std::string FieldName(TDrawTarget target) {
  switch (target) {
#define QUEST_FIELD_NAME(Target, Drawn, Entries, Text, Width, Name, ...) \
  case TDrawTarget::Target: return Name;
    QUEST_VARIANT_FIELDS(QUEST_FIELD_NAME)
#undef QUEST_FIELD_NAME
    default: return "list";
  }
}

std::vector<std::int32_t> OrdinaryValues(const TDrawRow& row) {
  std::vector<std::int32_t> values;
  if (row.Kind == TRowKind::Letter) {
    // A draw of 0 is drawn again; the top draw, Scale, is the exceptional one.
    for (std::int32_t d = 1; d < row.Scale; ++d) values.push_back(LetterOf(static_cast<std::uint8_t>(d)));
    return values;
  }
  const std::int32_t low = row.AddOne == TAddOne::Yes ? 1 : 0;
  for (std::int32_t d = low; d < low + row.Scale; ++d) values.push_back(ApplyDrawRule(row, d));
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

std::int32_t TopValue(const TDrawRow& row) {
  if (row.Kind == TRowKind::Letter) return LetterOf(static_cast<std::uint8_t>(row.Scale));
  return ApplyDrawRule(row, row.Scale + (row.AddOne == TAddOne::Yes ? 1 : 0));
}

TSurveyResult RunSurvey(const TSurveyRequest& request) {
  if (request.From > request.To) {
    throw GroupError(Format(_("the range starts above its end: %d > %d"), request.From, request.To));
  }
  const std::int64_t seeds = static_cast<std::int64_t>(request.To) - request.From + 1;
  if (seeds > kMaxSurveySeeds) {
    throw GroupError(Format(_("the range holds %lld seeds; one survey takes at most %lld"),
                            static_cast<long long>(seeds), static_cast<long long>(kMaxSurveySeeds)));
  }
  if (request.Jobs < 1 || request.Jobs > kMaxSurveyJobs) {
    throw GroupError(Format(_("jobs must be 1 to %u"), static_cast<unsigned>(kMaxSurveyJobs)));
  }

  // Two pieces in flight per thread keep every thread busy while the listing
  // is written in order.
  TSurveyRun run(request, 2 * static_cast<std::size_t>(request.Jobs) + 2);
  run.Seeds = static_cast<std::uint64_t>(seeds);
  run.Pieces = static_cast<std::size_t>((seeds + kChunkSeeds - 1) / kChunkSeeds);
  run.Fingerprints.assign(static_cast<std::size_t>(seeds), 0);
  run.Lv = GridOf(TDrawTarget::LvCoords, kLvPointCell);
  run.Hv = GridOf(TDrawTarget::HvCoords, 1);

  std::vector<TTally> tallies(request.Jobs, TTally(run.Rows.size(), run.Lv.Side, run.Hv.Side));
  std::vector<std::thread> workers;
  workers.reserve(request.Jobs);
  TSurveyResult result;
  try {
    for (unsigned j = 0; j < request.Jobs; ++j) workers.emplace_back([&run, &tallies, j] { run.Work(tallies[j]); });
    result.Digest = run.Write();
  } catch (...) {
    run.Ring.Abort(std::current_exception());
  }
  for (std::thread& worker : workers) worker.join();
  if (const std::exception_ptr error = run.Ring.FirstError()) std::rethrow_exception(error);

  result.From = request.From;
  result.To = request.To;
  result.Seeds = run.Seeds;
  result.DistinctVariants = run.Seeds;
  for (std::size_t r = 0; r < run.Rows.size(); ++r) {
    TFieldStats field;
    field.Row = run.Rows[r];
    field.Counts.assign(kValueTableSize, 0);
    for (const TTally& tally : tallies) {
      for (std::size_t v = 0; v < kValueTableSize; ++v) field.Counts[v] += tally.Counts[r][v];
      field.Beyond += tally.Beyond[r];
      field.Low = std::min(field.Low, tally.Low[r]);
      field.High = std::max(field.High, tally.High[r]);
    }
    result.Fields.push_back(std::move(field));
  }
  result.LvPoints = run.Lv;
  result.LvPoints.Counts.assign(run.Lv.Side * run.Lv.Side, 0);
  result.HvPoints = run.Hv;
  result.HvPoints.Counts.assign(run.Hv.Side * run.Hv.Side, 0);
  for (const TTally& tally : tallies) {
    for (std::size_t i = 0; i < tally.Lv.size(); ++i) result.LvPoints.Counts[i] += tally.Lv[i];
    for (std::size_t i = 0; i < tally.Hv.size(); ++i) result.HvPoints.Counts[i] += tally.Hv[i];
    MergeRedraws(result.Letter1Redraws, tally.Letter1);
    MergeRedraws(result.Letter2Redraws, tally.Letter2);
    result.CityOutsideList.Count += tally.CityOutside.Count;
    result.CityOutsideList.First.insert(result.CityOutsideList.First.end(), tally.CityOutside.First.begin(),
                                        tally.CityOutside.First.end());
  }
  std::sort(result.CityOutsideList.First.begin(), result.CityOutsideList.First.end());
  if (result.CityOutsideList.First.size() > kExamplesShown) result.CityOutsideList.First.resize(kExamplesShown);
  tallies.clear();

  FindSharedVariants(request, run.Fingerprints, result);
  return result;
}

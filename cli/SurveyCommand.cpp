#include "cli/SurveyCommand.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "common/GroupError.h"
#include "common/ShownText.h"
#include "cli/Signals.h"
#include "group/Placement.h"
#include "group/ReferenceCheck.h"
#include "common/Windows1251.h"
#include "cli/ProgressBar.h"
#include "survey/SurveyPlots.h"
#include "cli/SurveyReport.h"
#include "cli/Translation.h"

namespace {

namespace fs = std::filesystem;

std::int32_t Seed(std::int64_t value, const char* option) {
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    throw GroupUsageError(Format(_("%s %lld is outside the 32-bit seeds (-2147483648 to 2147483647)"), option,
                                 static_cast<long long>(value)));
  }
  return static_cast<std::int32_t>(value);
}

// A request's failure found before anything is written is the user's to mend.
template <class TCheck>
void AsUsage(TCheck check) {
  try {
    check();
  } catch (const GroupUsageError&) {
    // A usage error passes on as it is; this handler stands first so that the next one cannot
    // rebuild it from its text.
    throw;
  } catch (const GroupError& failure) {
    throw GroupUsageError(failure.what());
  }
}

// A temporary file that is removed unless it was put in place.
class TTemporary {
 public:
  explicit TTemporary(fs::path path) : Path(std::move(path)) {}
  ~TTemporary() {
    if (!Path.empty()) Discard(Path, SystemFileSystem());
  }
  // Not copyable, since two owners of one path would both discard it. This also rules out moving,
  // so containers hold it through unique_ptr.
  TTemporary(const TTemporary&) = delete;
  TTemporary& operator=(const TTemporary&) = delete;

  const fs::path& Name() const { return Path; }
  void Placed() { Path.clear(); }

 private:
  fs::path Path;
};

// A descriptor of the file seam, closed with its owner.
struct TDescriptor {
  TFileSystem& Files;
  int Fd;
  TDescriptor(TFileSystem& files, int fd) : Files(files), Fd(fd) {}
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  ~TDescriptor() {
    if (Fd >= 0) Files.Close(Fd);
  }
};

// Writes the listing's pieces to standard output, or to a file through the
// file seam (whose descriptors are no C library's on Windows) in pieces of a
// megabyte; a failed write names the file.
class TListingWriter {
 public:
  TListingWriter(std::FILE* stream, std::string shownName) : Stream(stream), Shown(std::move(shownName)) {}
  TListingWriter(TDescriptor& file, std::string shownName) : File(&file), Shown(std::move(shownName)) {}

  void operator()(std::string_view piece) {
    if (File == nullptr) {
      if (std::fwrite(piece.data(), 1, piece.size(), Stream) != piece.size()) Fail(errno);
      return;
    }
    Pending.append(piece);
    if (Pending.size() >= kPiece) WritePending();
  }

  void Finish() {
    if (File != nullptr) {
      WritePending();
    } else if (std::fflush(Stream) != 0 || std::ferror(Stream)) {
      Fail(errno);
    }
  }

 private:
  static constexpr std::size_t kPiece = 1 << 20;

  void WritePending() {
    if (!WriteAll(File->Fd, Pending, File->Files)) Fail(errno);
    Pending.clear();
  }

  [[noreturn]] void Fail(int error) {
    throw GroupError(DescribeErrno(Shown, _("cannot write"), error == 0 ? EIO : error));
  }

  std::FILE* Stream = nullptr;
  TDescriptor* File = nullptr;
  std::string Shown;
  std::string Pending;
};

// The pictures' folder: made if missing, and shown writable by a file made
// and removed in it, before the survey starts.
void CheckPlotsFolder(const fs::path& folder, bool force) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw GroupUsageError(DescribeErrno(PathText(folder), _("cannot create the folder"), error.value()));
  if (!fs::is_directory(folder)) throw GroupUsageError(Format(_("%s: not a folder"), ShownPath(folder).c_str()));
  TFileSystem& files = SystemFileSystem();
  for (const std::string& name : SurveyPlotNames()) {
    if (!force && Exists(folder / name, files)) {
      throw GroupUsageError(
          Format(_("%s: already exists (--force replaces the pictures)"), ShownPath(folder / name).c_str()));
    }
    AsUsage([&] { CheckTarget(folder / name, force, files); });
  }
  AsUsage([&] {
    fs::path probe;
    files.Close(CreateTemporaryBeside(folder / SurveyPlotNames().front(), probe, files));
    Discard(probe, files);
  });
}

// All the pictures or none: each is written whole and durable to a hidden
// temporary file first, and only then are they all put in place; a failure
// on the way (a full disk) removes the temporary files again.
void WritePlots(const fs::path& folder, const std::vector<TPlot>& plots, bool force, TFileSystem& files) {
  std::vector<std::unique_ptr<TTemporary>> temporaries;
  for (const TPlot& plot : plots) {
    const fs::path target = folder / plot.FileName;
    CheckTarget(target, force, files);
    fs::path temporary;
    const int fd = CreateTemporaryBeside(target, temporary, files);
    temporaries.push_back(std::make_unique<TTemporary>(temporary));
    int error = WriteAll(fd, plot.Svg, files) ? 0 : errno;
    if (error == 0 && files.Sync(fd) != 0) error = errno;
    if (files.Close(fd) != 0 && error == 0) error = errno;
    if (error != 0) throw GroupError(DescribeErrno(PathText(target), _("cannot write"), error));
  }
  for (std::size_t i = 0; i < plots.size(); ++i) {
    PlaceFile(temporaries[i]->Name(), folder / plots[i].FileName, force, files);
    temporaries[i]->Placed();
  }
  SyncFolder(folder, files);
}

// The cities as the sheets print them, by CityIdx, in UTF-8.
std::vector<std::string> CityNames(const fs::path& folder) {
  std::vector<std::string> cities;
  for (const TReferenceEntry& entry : CheckReferenceFile(folder, kReferenceFileLayouts[3]).Entries) {
    std::string name = Windows1251ToUtf8(entry.Printed);
    name.erase(name.find_last_not_of(' ') + 1);
    cities.push_back(name);
  }
  return cities;
}

// The pictures' words in the user's language.
TPlotTexts PlotTexts(const TSurveyResult& result, std::vector<std::string> cities) {
  TPlotTexts texts;
  for (const TFieldStats& field : result.Fields) texts.FieldNames[field.Row->Target] = FieldWords(field.Row->Target);
  // TRANSLATORS: a picture's title; keep {field} and {seeds}, which the
  // field's name and the number of seeds replace.
  texts.FieldTitle =
      ngettext("{field}: how often each value occurs ({seeds} seed)",
               "{field}: how often each value occurs ({seeds} seeds)", static_cast<unsigned long>(result.Seeds));
  // TRANSLATORS: the count axis of a picture: how many times a value was drawn.
  texts.CountAxis = _("times drawn");
  texts.ValueAxis = _("value");
  texts.ValueAxisWithTop = _("value (red: drawn only when |sin| = 1)");
  texts.LvPointsTitle = _("low-voltage points: (lv_x i, lv_y i)");
  texts.HvPointsTitle = _("high-voltage points: (hv_x i, hv_y i) as drawn");
  // TRANSLATORS: keep {cell} and {most}, which numbers replace.
  texts.Cells = _("cells of {cell} by {cell}, shaded by the square root of their points: white none, darkest {most}");
  texts.Cities = std::move(cities);
  return texts;
}

// The survey the options ask for; a range or a count of jobs out of bounds
// is the user's to mend.
TSurveyRequest RequestOf(const TSurveyOptions& options) {
  TSurveyRequest request;
  request.From = Seed(options.From, "--from");
  request.To = Seed(options.To, "--to");
  request.Rounding = options.Rounding;
  if (request.From > request.To) {
    throw GroupUsageError(Format(_("--from %d is above --to %d"), request.From, request.To));
  }
  const std::int64_t seeds = static_cast<std::int64_t>(request.To) - request.From + 1;
  if (seeds > kMaxSurveySeeds) {
    throw GroupUsageError(Format(_("the range holds %lld seeds; a survey takes at most %lld (8 bytes each are kept)"),
                                 static_cast<long long>(seeds), static_cast<long long>(kMaxSurveySeeds)));
  }
  if (options.Jobs) {
    if (*options.Jobs < 1 || *options.Jobs > kMaxSurveyJobs) {
      throw GroupUsageError(Format(_("--jobs %lld: must be 1 to %u"), static_cast<long long>(*options.Jobs),
                                   static_cast<unsigned>(kMaxSurveyJobs)));
    }
    request.Jobs = static_cast<unsigned>(*options.Jobs);
  } else {
    request.Jobs = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxSurveyJobs);
  }
  return request;
}

// The listing written to a temporary file beside its target, which takes
// the target's place once the survey is done. The file is closed before
// the temporary file is removed.
struct TListingFile {
  fs::path Target;
  std::unique_ptr<TTemporary> Temporary;
  std::unique_ptr<TDescriptor> File;
};

// A folder, or a file there already without --force, is refused before the
// survey starts.
TListingFile OpenListingFile(const fs::path& target, bool force, TFileSystem& files) {
  TListingFile listing;
  listing.Target = target;
  if (fs::is_directory(target)) throw GroupUsageError(Format("%s: %s", ShownPath(target).c_str(), _("is a folder")));
  AsUsage([&] { CheckTarget(target, force, files); });
  int fd = -1;
  AsUsage([&] {
    fs::path temporary;
    fd = CreateTemporaryBeside(target, temporary, files);
    listing.Temporary = std::make_unique<TTemporary>(temporary);
  });
  listing.File = std::make_unique<TDescriptor>(files, fd);
  return listing;
}

// Durable before it takes its place, as every file quest-cli writes.
void PlaceListingFile(TListingFile& listing, bool force, TFileSystem& files) {
  const int synced = files.Sync(listing.File->Fd);
  const int error = synced != 0 ? errno : 0;
  const int fd = std::exchange(listing.File->Fd, -1);
  if (files.Close(fd) != 0 || error != 0) {
    throw GroupError(DescribeErrno(PathText(listing.Target), _("cannot write"), error != 0 ? error : errno));
  }
  PlaceFile(listing.Temporary->Name(), listing.Target, force, files);
  listing.Temporary->Placed();
  SyncFolder(FolderOf(listing.Target), files);
}

// The survey under a progress bar, which is finished however it ends; a
// signal ends it between two pieces of the listing.
TSurveyResult SurveyWithProgress(TSurveyRequest request, TListingWriter* writer, std::FILE* err, bool terminal) {
  TProgressBar bar(err, terminal, _("surveying"));
  request.Progress = [&](std::uint64_t done, std::uint64_t total) {
    ThrowIfInterrupted(_("interrupted; no listing and no picture were written"));
    bar.Update(done, total);
  };
  TSurveyResult result;
  try {
    result = RunSurvey(request);
    if (writer) writer->Finish();
  } catch (...) {
    bar.Finish();
    throw;
  }
  bar.Finish();
  return result;
}

// The report goes to standard error when the listing takes standard output.
void WriteReport(const TSurveyResult& result, std::FILE* stream, bool toStandardError) {
  std::fputs(SurveyReport(result).c_str(), stream);
  if (std::fflush(stream) != 0 || std::ferror(stream)) {
    throw GroupError(DescribeErrno(toStandardError ? _("standard error") : _("standard output"),
                                   _("cannot write the report"), errno == 0 ? EIO : errno));
  }
}

}  // namespace

void RunSurveyCommand(const TSurveyOptions& options, std::FILE* out, std::FILE* err, bool terminal) {
  TSurveyRequest request = RequestOf(options);

  // From here a signal ends the survey between two pieces of the listing,
  // with the temporary listing removed, instead of leaving it behind.
  CatchInterruptions();
  // The cities are read first: a missing gorod.txt costs no wait and leaves nothing behind.
  std::vector<std::string> cities;
  if (options.Data) cities = CityNames(TextPath(*options.Data));
  const bool listToStdout = options.List && *options.List == "-";
  TFileSystem& files = SystemFileSystem();
  std::optional<TListingFile> listFile;
  if (options.List && !listToStdout) listFile = OpenListingFile(TextPath(*options.List), options.Force, files);
  if (options.Plots) CheckPlotsFolder(TextPath(*options.Plots), options.Force);

  std::unique_ptr<TListingWriter> writer;
  if (listFile) writer = std::make_unique<TListingWriter>(*listFile->File, PathText(listFile->Target));
  if (listToStdout) writer = std::make_unique<TListingWriter>(stdout, _("standard output"));
  if (writer) request.Listing = [&](std::string_view piece) { (*writer)(piece); };
  const TSurveyResult result = SurveyWithProgress(std::move(request), writer.get(), err, terminal);

  if (listFile) PlaceListingFile(*listFile, options.Force, files);
  // The report comes whatever becomes of the pictures: the survey's work is done.
  std::optional<GroupError> plotsFailure;
  if (options.Plots) {
    try {
      WritePlots(TextPath(*options.Plots), SurveyPlots(result, PlotTexts(result, std::move(cities))), options.Force,
                 files);
    } catch (const GroupError& failure) {
      plotsFailure = GroupError(Format(_("%s; no picture was written"), failure.what()));
    }
  }
  WriteReport(result, listToStdout ? err : out, listToStdout);
  if (plotsFailure) throw *plotsFailure;
}

// Every file operation of `issue` and `batch` made to fail in turn, as storage
// engines test themselves: one run without a fault counts the calls through
// the file seam, then one run per call fails exactly that call. Each time the
// command either succeeds or names the cause, and the folders hold only
// whole files: the sheets and register of a run without faults, or what was
// there before; never a hidden temporary file, and the reference files and
// the roster unchanged.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <optional>

#include "cli/Batch.h"
#include "cli/CliError.h"
#include "cli/SheetIssuer.h"
#include "tests/cli/CliSupport.h"
#include "tests/support/FailingFileSystem.h"
#include "tests/support/RecordingReporter.h"

namespace {

using TCall = TFailingFileSystem::TCall;

// Иванов in Windows-1251.
const std::string kIvanov = "\xC8\xE2\xE0\xED\xEE\xE2";

// The files of a folder, hidden ones included, with their bytes.
std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> contents;
  for (const std::string& name : Listing(folder)) contents[name] = TTempFolder::ReadFile(folder / name);
  return contents;
}

constexpr const char* kDataFiles[] = {kConsumerFile1Name, kConsumerFile2Name, kHouseTypeFileName,
                                       kCityFileName};

// A working folder with a copy of the sample reference files in data/.
void CopyData(const TTempFolder& folder) {
  std::filesystem::create_directory(folder.Path() / "data");
  for (const char* name : kDataFiles) {
    std::filesystem::copy_file(kSampleData / name, folder.Path() / "data" / name);
  }
}

// True when data/ holds the four sample files unchanged and nothing else.
bool DataUnchanged(const TTempFolder& folder) {
  std::map<std::string, std::string> sample;
  for (const char* name : kDataFiles) sample[name] = TTempFolder::ReadFile(kSampleData / name);
  return Contents(folder.Path() / "data") == sample;
}

// Runs once without a fault, then once per call failing it; check is given
// the failure's message (none when the run succeeded) and the call that
// failed. run must set up its own folder.
template <class TRun, class TCheck>
void Sweep(const TRun& run, const TCheck& check) {
  TFailingFileSystem counter;
  counter.FailAt = 0;
  counter.SkipDiskSyncs = true;
  {
    TTempFolder folder;
    ASSERT_EQ(run(folder, counter), std::nullopt) << "the run without a fault failed";
  }
  int runs = 0;
  for (std::size_t kind = 0; kind < TFailingFileSystem::kCallKinds; ++kind) {
    const auto call = static_cast<TCall>(kind);
    for (int n = 1; n <= counter.Count(call); ++n) {
      SCOPED_TRACE("call kind " + std::to_string(kind) + ", number " + std::to_string(n));
      TTempFolder folder;
      TFailingFileSystem files;
      files.FailingCall = call;
      files.FailAt = n;
      files.FailWith = EIO;
      files.SkipDiskSyncs = true;
      const std::optional<std::string> failure = run(folder, files);
      check(folder, failure);
      if (failure) {
        EXPECT_NE(failure->find("Input/output error"), std::string::npos) << *failure;
      }
      ++runs;
    }
  }
  EXPECT_GT(runs, 50) << "too few calls counted to mean anything";
}

TEST(CliSweep, IssueLeavesTheWholeSheetOrWhatWasThere) {
  const std::string golden = Fixture("sheet-23-ivanov.txt");
  for (const bool replacing : {false, true}) {
    SCOPED_TRACE(replacing ? "replacing an earlier sheet" : "a new sheet");
    const std::string earlier = "handed in last week";
    const auto run = [&](const TTempFolder& folder, TFileSystem& files) -> std::optional<std::string> {
      CopyData(folder);
      std::filesystem::create_directory("out");
      if (replacing) folder.Write("out/sheet.txt", earlier);
      TSheetRequest request;
      request.Surname = kIvanov;
      request.TaskCode = "23";
      request.DataFolder = "data";
      request.Target = "out/sheet.txt";
      request.Force = replacing;
      TFixedClock clock;
      TRecordingReporter reporter;
      try {
        IssueSheet(request, clock, reporter, files);
        return std::nullopt;
      } catch (const CliError& error) {
        return std::string(error.what());
      }
    };
    // After a failure the folder holds what it held, or the whole sheet when
    // only making its name durable failed.
    const auto check = [&](const TTempFolder& folder, const std::optional<std::string>& failure) {
      const std::map<std::string, std::string> issued{{"sheet.txt", golden}};
      std::map<std::string, std::string> before;
      if (replacing) before["sheet.txt"] = earlier;
      const std::map<std::string, std::string> found = Contents(folder.Path() / "out");
      if (!failure) {
        EXPECT_EQ(found, issued);
      } else if (found != before) {
        EXPECT_EQ(found, issued);
        EXPECT_NE(failure->find("the sheet is in place, but a power cut may undo that"), std::string::npos)
            << *failure;
      }
      EXPECT_TRUE(DataUnchanged(folder));
    };
    Sweep(run, check);
  }
}

TEST(CliSweep, BatchLeavesWholeSheetsAndAWholeRegisterOrNone) {
  const std::string roster = "Иванов\r\nПетров\r\nСидорова\r\n";
  // The batch without a fault, checked against the golden sheet.
  std::map<std::string, std::string> whole;
  {
    TTempFolder folder;
    folder.Write("group.txt", roster);
    TBatchRequest request;
    request.Roster = "group.txt";
    request.DataFolder = kSampleData;
    request.OutFolder = "out";
    request.FirstCode = 23;
    TFixedClock clock;
    TRecordingReporter reporter;
    IssueBatch(request, clock, reporter);
    whole = Contents("out");
    ASSERT_EQ(whole.size(), 5u);  // three sheets, the reference files' checksums, the register
    ASSERT_EQ(whole["01-Иванов.txt"], Fixture("sheet-23-ivanov.txt"));
  }
  const auto run = [&](const TTempFolder& folder, TFileSystem& files) -> std::optional<std::string> {
    CopyData(folder);
    folder.Write("group.txt", roster);
    TBatchRequest request;
    request.Roster = "group.txt";
    request.DataFolder = "data";
    request.OutFolder = "out";
    request.FirstCode = 23;
    TFixedClock clock;
    TRecordingReporter reporter;
    try {
      IssueBatch(request, clock, reporter, {}, files);
      return std::nullopt;
    } catch (const CliError& error) {
      return std::string(error.what());
    }
  };
  const auto check = [&](const TTempFolder& folder, const std::optional<std::string>& failure) {
    EXPECT_EQ(folder.Read("group.txt"), roster);
    EXPECT_TRUE(DataUnchanged(folder));
    if (!std::filesystem::exists(folder.Path() / "out")) {
      EXPECT_TRUE(failure.has_value());
      return;
    }
    const std::map<std::string, std::string> found = Contents(folder.Path() / "out");
    if (!failure) {
      EXPECT_EQ(found, whole);
    }
    for (const auto& [name, bytes] : found) {
      SCOPED_TRACE(name);
      ASSERT_EQ(whole.count(name), 1u) << "not a file of the batch";
      EXPECT_EQ(bytes, whole.at(name));
    }
    // The register comes last: it is there only when every sheet is.
    if (found.count("register.csv") != 0) {
      EXPECT_EQ(found.size(), whole.size());
    }
  };
  Sweep(run, check);
}

}  // namespace

// Every file operation of `issue`, `batch` (with and without --pdf) and
// `print` made to fail in turn, as storage engines test themselves: one run
// without a fault counts the calls through the file seam, then one run per
// call fails exactly that call. Each time the command either succeeds or
// names the cause, and the folders hold only whole files: the sheets,
// register and PDF of a run without faults, or what was there before; never
// a hidden temporary file, and the reference files and the roster unchanged.
// cairo hands the PDF to a callback that writes it through the seam, so each
// of its writes is failed too; only the font, read by fontconfig and
// FreeType, is read around the seam.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <optional>

#include "group/Batch.h"
#include "common/GroupError.h"
#include "cli/Print.h"
#include "group/SheetIssuer.h"
#include "tests/group/GroupSupport.h"
#include "tests/support/FailingFileSystem.h"
#include "tests/support/RecordingReporter.h"

namespace {

using TCall = TFailingFileSystem::TCall;

// Иванов in Windows-1251.
const std::string kIvanov = "\xC8\xE2\xE0\xED\xEE\xE2";

// A file's bytes as two whole copies of it agree on: cairo stamps a PDF with
// the second it was made, which is blanked.
std::string Comparable(const std::string& name, std::string bytes) {
  if (!name.ends_with(".pdf")) return bytes;
  const std::string stamp = "/CreationDate (D:";
  const std::size_t at = bytes.find(stamp);
  if (at == std::string::npos) return bytes;
  const std::size_t end = bytes.find(')', at);
  if (end == std::string::npos) return bytes;
  return bytes.replace(at + stamp.size(), end - at - stamp.size(), "(made)");
}

// The files of a folder, hidden ones included, with their bytes.
std::map<std::string, std::string> Contents(const std::filesystem::path& folder) {
  std::map<std::string, std::string> contents;
  for (const std::string& name : Listing(folder)) {
    contents[name] = Comparable(name, TTempFolder::ReadFile(folder / name));
  }
  return contents;
}

// True for what a PDF writer leaves only when it has finished: the header
// first and the end-of-file marker last.
bool LooksWhole(const std::string& pdf) { return pdf.starts_with("%PDF-") && pdf.ends_with("%%EOF\n"); }

constexpr const char* kDataFiles[] = {kConsumerFile1Name, kConsumerFile2Name, kHouseTypeFileName, kCityFileName};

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
      } catch (const GroupError& error) {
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
        EXPECT_NE(failure->find("the sheet is in place, but a power cut may undo that"), std::string::npos) << *failure;
      }
      EXPECT_TRUE(DataUnchanged(folder));
    };
    Sweep(run, check);
  }
}

TEST(CliSweep, BatchLeavesWholeSheetsAndAWholeRegisterOrNone) {
  for (const bool pdf : {false, true}) {
    SCOPED_TRACE(pdf ? "batch --pdf" : "batch");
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
      if (pdf) request.Pdf = WriteBatchPdf;
      TFixedClock clock;
      TRecordingReporter reporter;
      IssueBatch(request, clock, reporter);
      whole = Contents("out");
      // three sheets, the reference files' checksums, the register, the PDF
      ASSERT_EQ(whole.size(), pdf ? 6u : 5u);
      ASSERT_EQ(whole["01-Иванов.txt"], Fixture("sheet-23-ivanov.txt"));
      if (pdf) {
        ASSERT_TRUE(LooksWhole(whole["sheets.pdf"]));
      }
    }
    const auto run = [&](const TTempFolder& folder, TFileSystem& files) -> std::optional<std::string> {
      CopyData(folder);
      folder.Write("group.txt", roster);
      TBatchRequest request;
      request.Roster = "group.txt";
      request.DataFolder = "data";
      request.OutFolder = "out";
      request.FirstCode = 23;
      if (pdf) request.Pdf = WriteBatchPdf;
      TFixedClock clock;
      TRecordingReporter reporter;
      try {
        IssueBatch(request, clock, reporter, {}, files);
        return std::nullopt;
      } catch (const GroupError& error) {
        std::string failure = error.what();
        // A sheet that cannot be read back for the PDF is named, with the
        // cause, in a warning before the failure.
        if (pdf) {
          for (const std::string& call : reporter.Calls) failure += "; " + call;
        }
        return failure;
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
      // The register comes after the sheets: it is there only when every
      // sheet is. The PDF comes after the register.
      if (found.count("register.csv") != 0) {
        EXPECT_EQ(found.size() + (found.count("sheets.pdf") == 0 && pdf ? 1 : 0), whole.size());
      } else {
        EXPECT_EQ(found.count("sheets.pdf"), 0u);
      }
      // What the message says of the PDF is what the folder holds.
      if (failure && failure->find("but no PDF") != std::string::npos) {
        EXPECT_EQ(found.count("sheets.pdf"), 0u);
      }
      if (failure && failure->find("the PDF is in place") != std::string::npos) {
        EXPECT_EQ(found.count("sheets.pdf"), 1u);
      }
    };
    Sweep(run, check);
  }
}

TEST(CliSweep, PrintLeavesTheWholePdfOrWhatWasThere) {
  const std::string golden = Fixture("sheet-23-ivanov.txt");
  // The PDF without a fault.
  std::string whole;
  {
    TTempFolder folder;
    folder.Write("golden.txt", golden);
    TPrintRequest request;
    request.Sheets = {"golden.txt", "golden.txt"};
    request.Out = "group.pdf";
    ASSERT_EQ(PrintSheets(request).Pages, 2u);
    whole = Contents(".")["group.pdf"];
    ASSERT_TRUE(LooksWhole(whole));
  }
  for (const bool replacing : {false, true}) {
    SCOPED_TRACE(replacing ? "replacing an earlier PDF" : "a new PDF");
    const std::string earlier = "last week's PDF";
    const auto run = [&](const TTempFolder& folder, TFileSystem& files) -> std::optional<std::string> {
      folder.Write("golden.txt", golden);
      std::filesystem::create_directory("out");
      if (replacing) folder.Write("out/group.pdf", earlier);
      TPrintRequest request;
      request.Sheets = {"golden.txt", "golden.txt"};
      request.Out = "out/group.pdf";
      request.Force = replacing;
      // As batch --pdf prints: a sheet that cannot be read means no PDF.
      request.Strict = true;
      try {
        const TPrintResult result = PrintSheets(request, files);
        if (result.Pages == 2) return std::nullopt;
        std::string failure = "no PDF";
        for (const TPrintNotice& notice : result.Notices) failure += "; " + notice.Text;
        return failure;
      } catch (const GroupError& error) {
        return std::string(error.what());
      }
    };
    // After a failure the folder holds what it held, or the whole PDF when
    // only making its name durable failed.
    const auto check = [&](const TTempFolder& folder, const std::optional<std::string>& failure) {
      const std::map<std::string, std::string> printed{{"group.pdf", whole}};
      std::map<std::string, std::string> before;
      if (replacing) before["group.pdf"] = earlier;
      const std::map<std::string, std::string> found = Contents(folder.Path() / "out");
      if (!failure) {
        EXPECT_EQ(found, printed);
      } else if (found != before) {
        EXPECT_EQ(found, printed);
        EXPECT_NE(failure->find("the PDF is in place, but a power cut may undo that"), std::string::npos) << *failure;
      }
      EXPECT_EQ(folder.Read("golden.txt"), golden);
    };
    Sweep(run, check);
  }
}

}  // namespace

// The teacher's door to the core: the batch and verify of quest-cli, run by
// the group library in emscripten's memory file system. The page puts the
// roster, a previous register and handed-in sheets into folders there, calls
// these, and reads back what the batch wrote; each call leaves its outcome
// as JSON for quest_group_text, so that the page words it in its language.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "generator/Clock.h"
#include "group/Batch.h"
#include "group/BatchOptions.h"
#include "group/Fingerprint.h"
#include "group/PlanPicture.h"
#include "common/GroupError.h"
#include "group/Register.h"
#include "group/Verify.h"
#include "group/Roster.h"
#include "group/SheetCheck.h"
#include "common/Wording.h"
#include "common/ShownText.h"
#include "group/WholeFile.h"
#include "group/WorkbookRows.h"
#include "web/WorkbookInPage.h"
#include "web/PagePlans.h"

namespace {

// Where the student's part keeps the reference files (the samples, or the
// user's own): the batch and verify use the same ones.
constexpr const char* kDataFolder = "/quest/data";

// A page issues a group, or a year's groups, at a time; a roster of more
// students than this is a file that is not a roster, and would hold the page
// for minutes. quest-cli batch has no such bound.
constexpr std::size_t kMostStudents = 3000;

std::string Outcome;

// JSON text of a UTF-8 string; control bytes escaped.
std::string Quoted(const std::string& text) {
  std::string json = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

std::string QuotedList(const std::vector<std::string>& texts) {
  std::string json = "[";
  for (const std::string& text : texts) json += (json.size() > 1 ? "," : "") + Quoted(text);
  return json + "]";
}

// emscripten has neither a no-replace rename nor hard links, with which
// the system's file seam keeps a sheet from replacing a file that appeared
// meanwhile. In the page's memory nothing else writes, so a look before the
// rename keeps the same promise.
class TPageFileSystem : public TFileSystem {
 public:
  int Rename(const char* from, const char* to, bool replace) override {
    struct stat status {};
    if (!replace && ::lstat(to, &status) == 0) {
      errno = EEXIST;
      return -1;
    }
    return ::rename(from, to);
  }
};

// Collects the batch's warnings (namesakes, the same variant twice, rows
// left) for the page to list.
class TCollectingReporter : public TReporter {
 public:
  void Warning(const std::string& text) override { Texts.push_back(text); }
  void ErrorBox(const IoError& error) override { Texts.push_back(DescribeForUser(error, error.FileName)); }
  void FatalReport(const IoError& error) override { Texts.push_back(DescribeForUser(error, error.FileName)); }
  void LogFailure(const IoError&) override {}

  std::vector<std::string> Texts;
};

std::string Failure(const std::string& what, const std::string& message,
                    const std::vector<std::string>& warnings = {}) {
  return "{\"ok\":false,\"failure\":" + Quoted(what) + ",\"message\":" + Quoted(message) +
         ",\"warnings\":" + QuotedList(warnings) + "}";
}

// The sheets whose codes were read back, no register there: [{"file":..,"code":..}], in roster order.
std::string RecoveredList(const TBatchResult& result) {
  std::string json = "[";
  for (const auto& [file, code] : result.RecoveredSheets) {
    json +=
        (json.size() > 1 ? ",{" : "{") + std::string("\"file\":") + Quoted(file) + ",\"code\":" + Quoted(code) + "}";
  }
  return json + "]";
}

// The batch's result as the page words it.
std::string BatchOutcome(const TBatchResult& result, const TCollectingReporter& reporter) {
  const auto count = [](const char* name, std::size_t n) {
    return "\"" + std::string(name) + "\":" + std::to_string(n) + ",";
  };
  return "{\"ok\":true," + count("sheets", result.Sheets) + count("new", result.New) + count("kept", result.Kept) +
         count("written", result.Written) + count("rewritten", result.Rewritten) + count("renamed", result.Renamed) +
         count("respelled", result.Respelled) + count("left", result.Left) + count("recovered", result.Recovered) +
         count("foundColumn", result.FoundColumn) + "\"reissued\":" + (result.Reissued ? "true" : "false") +
         ",\"foundHeader\":" + Quoted(result.FoundHeader) + ",\"firstCode\":" + Quoted(result.FirstCode) +
         ",\"lastCode\":" + Quoted(result.LastCode) + ",\"fingerprint\":" + Quoted(result.Fingerprint) +
         ",\"sheetFiles\":" + QuotedList(result.SheetFiles) + ",\"recoveredSheets\":" + RecoveredList(result) +
         ",\"warnings\":" + QuotedList(reporter.Texts) + "}";
}

// What verify holds between its calls; empty between runs.
std::optional<TVerifyRun> Verifying;

const char* VerdictName(TVerdict verdict) {
  switch (verdict) {
    case TVerdict::Matches: return "matches";
    case TVerdict::Differs: return "differs";
    case TVerdict::NotASheet: return "not-a-sheet";
    case TVerdict::Unreadable: break;
  }
  return "unreadable";
}

}  // namespace

extern "C" {

// Empties folder, creating it when missing; 0, or 1 and the outcome says why.
EMSCRIPTEN_KEEPALIVE int quest_group_clear(const char* folder) {
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  if (!error) std::filesystem::create_directories(folder, error);
  Outcome = error ? Failure("io", DescribeErrno(folder, "cannot empty", error.value())) : "{\"ok\":true}";
  return error ? 1 : 0;
}

// The batch's switches as the page passes them to quest_group_batch: JSON
// [{"name":"renumber","bit":1},...], in the order the page shows them.
EMSCRIPTEN_KEEPALIVE const char* quest_group_batch_switches() {
  static std::string json;
  json = "[";
  for (const TBatchSwitch& option : kBatchSwitches) {
    json += (json.size() > 1 ? ",{" : "{") + std::string("\"name\":") + Quoted(option.Name) +
            ",\"bit\":" + std::to_string(option.Bit) + "}";
  }
  return (json += "]").c_str();
}

// quest-cli batch ROSTER --out OUT [--column COLUMN] [--first-code FIRST]
// [--separator SEPARATOR] [--sheet SHEET] and the switches whose bits
// (kBatchSwitches) are set in switches, the reference files the page's.
// column, firstCode, separator and sheet are empty when not given; no separator is the register's own,
// else ','. Returns 0 when the sheets are written, 1 when not; the outcome
// is the result or why.
EMSCRIPTEN_KEEPALIVE int quest_group_batch(const char* roster, const char* column, const char* out,
                                           const char* firstCode, const char* separator, int switches,
                                           const char* sheet) {
  TCollectingReporter reporter;
  try {
    TBatchOptions options;
    options.Column = column;
    options.FirstCode = firstCode;
    options.Separator = separator;
    for (const TBatchSwitch& option : kBatchSwitches) options.*option.Member = (switches & option.Bit) != 0;
    TBatchRequest request;
    request.Roster = roster;
    request.DataFolder = kDataFolder;
    request.OutFolder = out;
    request.RosterSheet = sheet;
    if (const std::optional<TBatchOptionFault> fault = ApplyBatchOptions(options, request)) {
      Outcome = fault->Option == TBatchOption::Column      ? Failure("column", ColumnFromZero(fault->Typed))
                : fault->Option == TBatchOption::FirstCode ? Failure("first-code", fault->Typed)
                                                           : Failure("separator", fault->Typed);
      return 1;
    }
    const std::size_t students =
        ReadRoster(request.Roster, request.RosterColumn, SystemFileSystem(), request.RosterSheet).Entries.size();
    if (students > kMostStudents) {
      Outcome = Failure("too-many", std::to_string(students));
      return 1;
    }
    TPageFileSystem files;
    Outcome = BatchOutcome(IssueBatch(request, SystemClock(), reporter, {}, files), reporter);
    return 0;
  } catch (const std::exception& error) {
    Outcome = Failure("batch", error.what(), reporter.Texts);
    return 1;
  }
}

// The sheets of the workbook at path, for the page to offer them: the
// outcome's "sheets", none for a file that is no workbook. Returns 0, or 1
// when the file cannot be read as one.
EMSCRIPTEN_KEEPALIVE int quest_group_sheets(const char* path) {
  try {
    TWholeFile file = ReadWholeFile(path, kWorkbookLargestPart, SystemFileSystem());
    if (file.Outcome != TReadOutcome::Read) throw GroupError(ShownName(path) + ": " + file.Failure);
    Outcome = "{\"ok\":true,\"sheets\":" + QuotedList(WorkbookSheetNames(file.Bytes, path)) + "}";
    return 0;
  } catch (const std::exception& error) {
    Outcome = Failure("sheets", error.what());
    return 1;
  }
}

// quest-cli verify, begun: the register the sheets are held to (empty for
// none), read as --register reads it, and whether the reference files are
// those of the register's reference-files.sha256 beside it. Returns 0, or 1
// when the register or the reference files cannot be used.
EMSCRIPTEN_KEEPALIVE int quest_group_verify_begin(const char* registerPath) {
  Verifying.reset();
  try {
    TVerifyRequest request;
    request.DataFolder = kDataFolder;
    request.RegisterFile = registerPath;
    request.RegisterFromCurrentFolder = false;
    TVerifyRun run = BeginVerify(request);
    ChooseRegister(run);
    Outcome = "{\"ok\":true,\"fingerprint\":" + Quoted(run.Fingerprint) +
              ",\"changed\":" + (run.Changed ? Quoted(*run.Changed) : "null") + "}";
    Verifying = std::move(run);
    return 0;
  } catch (const std::exception& error) {
    Outcome = Failure("verify", error.what());
    return 1;
  }
}

// One sheet checked as quest-cli verify checks it, the report under the
// name the user knows it by. Returns 0; 1 when the reference files failed.
EMSCRIPTEN_KEEPALIVE int quest_group_verify_sheet(const char* path, const char* shownName) {
  try {
    const TSheetCheck check = VerifyNext(*Verifying, path).Check;
    Outcome = std::string("{\"ok\":true,\"status\":\"") + VerdictName(VerdictOf(check)) +
              "\",\"surname\":" + Quoted(check.SurnameUtf8) + ",\"code\":" + Quoted(check.TaskCodeUtf8) +
              ",\"report\":" + Quoted(FormatCheck(shownName, check)) + "}";
    return 0;
  } catch (const std::exception& error) {
    Outcome = Failure("verify", error.what());
    return 1;
  }
}

// A file the page refused before the check (too large, an entry it cannot
// unpack), counted with the sheets: notASheet, or else unreadable.
EMSCRIPTEN_KEEPALIVE void quest_group_verify_refused(int notASheet) {
  CountRefused(*Verifying, notASheet != 0 ? TVerdict::NotASheet : TVerdict::Unreadable);
}

// The count of the verdicts, and the students of the register who handed
// nothing in, in its order.
EMSCRIPTEN_KEEPALIVE int quest_group_verify_end() {
  std::string absent = "[";
  for (const TRegisterRow* row : AbsentStudents(*Verifying)) {
    absent += (absent.size() > 1 ? ",{" : "{") + std::string("\"surname\":") + Quoted(row->SurnameUtf8) +
              ",\"line\":" + std::to_string(row->LineNumber) + "}";
  }
  const TVerifyCounts& counts = Verifying->Counts;
  const auto count = [](TVerdict verdict, std::size_t n) {
    return "\"" + std::string(VerdictName(verdict)) + "\":" + std::to_string(n);
  };
  Outcome = "{\"ok\":true,\"absent\":" + absent + "],\"checked\":" + std::to_string(counts.Checked()) +
            ",\"counts\":{" + count(TVerdict::Matches, counts.Matches) + "," +
            count(TVerdict::Differs, counts.Differs) + "," + count(TVerdict::NotASheet, counts.NotSheets) + "," +
            count(TVerdict::Unreadable, counts.Unreadable) + "}}";
  Verifying.reset();
  return 0;
}

// A sheet of the group as its print shows it: the plans of the sheet whose
// bytes (size of them, as written) are given, as the student's page draws
// them. The outcome is {"plans": SVG, empty when its coordinates cannot be
// read, "text": the same in words}.
EMSCRIPTEN_KEEPALIVE void quest_group_plans(const char* bytes, int size) {
  const TSheetPlan plan = PlanOf(std::string(bytes, static_cast<std::size_t>(std::max(size, 0))));
  Outcome = "{\"ok\":true,\"plans\":" + Quoted(PlanSvg(plan)) + ",\"text\":" + Quoted(PlansText(plan)) + "}";
}

// The outcome of the last call, JSON, UTF-8.
EMSCRIPTEN_KEEPALIVE const char* quest_group_text() { return Outcome.c_str(); }

}  // extern "C"

// The page's door to the core. The page hands over texts and bytes and gets
// the sheet's bytes back; the core issues the sheet in emscripten's memory
// file system through the same file seam and the same run without a window
// as quest-cli issue, so the bytes are the ones quest-cli writes.
#include <emscripten/emscripten.h>

#include <cerrno>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>

#include "generator/Clock.h"
#include "generator/SineCosineCorrections.h"
#include "common/GroupError.h"
#include "group/PlanPicture.h"
#include "group/ReferenceCheck.h"
#include "group/SheetCheck.h"
#include "group/SheetIssuer.h"
#include "sheet/SheetRun.h"
#include "common/Utf8.h"
#include "common/Windows1251.h"
#include "shell/state/ProgramState.h"
#include "web/PagePlans.h"
#include "web/PageWording.h"

namespace {

// The samples are embedded at build time; the run reads its own copies, so
// that a file the page replaces never touches the samples.
constexpr const char* kSampleFolder = "/quest/samples";
constexpr const char* kDataFolder = "/quest/data";
constexpr const char* kSheetPath = "/quest/Курсовая.txt";

// The warning of a malformed code goes to the page, which shows it as the
// window shows its box; failures come back from the run itself.
class TPageReporter : public TReporter {
 public:
  void Warning(const std::string& text) override {
    if (!Text.empty()) Text += '\n';
    Text += text;
  }
  void ErrorBox(const IoError&) override {}
  void FatalReport(const IoError&) override {}
  void LogFailure(const IoError&) override {}

  std::string Text;
};

// What the last quest_issue left for the page to fetch.
struct TIssued {
  std::string Sheet;          // Windows-1251, CR LF
  std::string Code;           // the code the sheet prints, UTF-8
  std::string Warning;        // UTF-8
  std::string Error;          // UTF-8; empty when the sheet was issued
  std::string Lacking;        // the surname's characters that Windows-1251 lacks, UTF-8
  std::string Plans;          // the sheet's two plans, SVG
  std::string PlansText;      // the same in words, a network a line, UTF-8
  int CodeErrorPosition = 0;  // where a malformed code stopped, 1 up; 0 for a well-formed one
} Issued;

// What the last quest_put_reference said of its file, UTF-8.
std::string ReferenceReport;

bool WriteWhole(const std::string& path, const char* bytes, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

bool ReadWhole(const char* path, std::string& bytes) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  bytes.clear();
  char buffer[4096];
  for (std::size_t count; (count = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, count);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return !failed;
}

// The name the user knows a file by: a reference file by its own name, the
// sheet by "Курсовая.txt".
std::string KnownName(const std::string& fileName) { return std::filesystem::path(fileName).filename().string(); }

// The characters of a UTF-8 text that the window's conversion turns into
// "?", each once, in their order.
std::string LackingCharacters(std::string_view utf8) {
  std::string lacking;
  for (std::size_t at = 0; at < utf8.size();) {
    const TUtf8Character character = DecodeUtf8(utf8.substr(at));
    const std::string_view one = utf8.substr(at, character.Length);
    at += character.Length;
    if (one != "?" && Utf8ToWindows1251(one) == "?" && lacking.find(one) == std::string::npos) lacking += one;
  }
  return lacking;
}

}  // namespace

TSheetPlan PlanOf(const std::string& sheet) {
  const std::string text = Windows1251ToUtf8(sheet);
  std::vector<std::string> lines;
  for (const std::string_view line : SheetLines(text)) lines.emplace_back(line);
  return ReadSheetPlan(lines);
}

std::string PlansText(const TSheetPlan& plan) {
  std::string text;
  for (const TPlanNetwork& network : plan.Networks) {
    text += network.LabelUtf8 + ":";
    for (std::size_t i = 0; i < network.Points.size(); ++i) {
      char point[80];
      std::snprintf(point, sizeof point, "%s %zu (%.10g; %.10g)", i == 0 ? "" : ",", i + 1, network.Points[i].X,
                    network.Points[i].Y);
      text += point;
    }
    text += "\n";
  }
  return text;
}

extern "C" {

// The language of the core's messages: "ru" for Russian, anything else for
// English. The sheet is the same in every language.
EMSCRIPTEN_KEEPALIVE void quest_set_language(const char* language) {
  UseCatalogue(std::string_view(language) == "ru" ? &kRussianMessages : nullptr);
}

// Puts the four samples back in place of whatever the page gave; 0 or errno.
EMSCRIPTEN_KEEPALIVE int quest_use_samples() {
  std::error_code error;
  std::filesystem::create_directories(kDataFolder, error);
  if (error) return error.value();
  for (const TReferenceFileLayout& layout : kReferenceFileLayouts) {
    const char* name = layout.FileName;
    std::string bytes;
    if (!ReadWhole((std::string(kSampleFolder) + "/" + name).c_str(), bytes)) return errno ? errno : EIO;
    if (!WriteWhole(std::string(kDataFolder) + "/" + name, bytes.data(), bytes.size())) return errno ? errno : EIO;
  }
  return 0;
}

// The name of reference file which (0 to 3): massiv1.txt, massiv2.txt,
// massiv3.txt, gorod.txt; null past them.
EMSCRIPTEN_KEEPALIVE const char* quest_reference_name(int which) {
  return which >= 0 && which < 4 ? kReferenceFileLayouts[which].FileName : nullptr;
}

// The largest reference file the page reads: a larger one is refused by its
// size alone, unread.
EMSCRIPTEN_KEEPALIVE double quest_reference_limit() { return static_cast<double>(kLargestReferenceFile); }

// Replaces reference file which with the page's bytes, taken as they are
// (Windows-1251, CR LF, as on disk) and read by the window's rules, unless
// they are plainly not what the window reads. Returns 0 when the file was
// put in place, quest_reference_report saying what quest-cli check says of
// it; 1 when it was refused, as quest-cli refuses it (saved as UTF-8, or
// larger than check reads), quest_reference_report saying why in check's
// words; 2 when it was refused as no text at all (a NUL byte, which no
// reference file holds); errno when it could not be written. After a refusal
// the file before it stays. A size past quest_reference_limit refuses the
// file without reading bytes.
EMSCRIPTEN_KEEPALIVE int quest_put_reference(int which, const char* bytes, double size) {
  ReferenceReport.clear();
  if (which < 0 || which >= 4 || size < 0) return EINVAL;
  const TReferenceFileLayout& layout = kReferenceFileLayouts[which];
  if (size > static_cast<double>(kLargestReferenceFile)) {
    ReferenceReport = TooLargeForAReferenceFile(layout.FileName);
    return 1;
  }
  const std::string_view text(bytes, static_cast<std::size_t>(size));
  if (text.find('\0') != std::string_view::npos) return 2;
  const TReferenceFileReport report = AnalyseReferenceFile(layout, text);
  ReferenceReport = FormatReferenceReport(report, false);
  if (report.LooksUtf8) return 1;
  // Written beside and renamed over the file, so that a failed write leaves
  // the file before it whole.
  const std::string path = std::string(kDataFolder) + "/" + layout.FileName;
  const std::string written = path + ".new";
  if (!WriteWhole(written, text.data(), text.size()) || std::rename(written.c_str(), path.c_str()) != 0) {
    const int error = errno ? errno : EIO;
    std::remove(written.c_str());
    return error;
  }
  return 0;
}

EMSCRIPTEN_KEEPALIVE const char* quest_reference_report() { return ReferenceReport.c_str(); }

// Issues the sheet for surname and code (UTF-8, as the window's fields give
// them; an empty code is drawn from the clock). Returns 0 when the sheet was
// issued, 1 when it was not and quest_error says why.
EMSCRIPTEN_KEEPALIVE int quest_issue(const char* surnameUtf8, const char* codeUtf8) {
  Issued = {};
  TPageReporter reporter;
  try {
    std::remove(kSheetPath);
    std::optional<IoError> failure;
    std::string code;
    {
      TProgramState state;
      failure = RunWithoutWindow(state, ProgramFileNames(kDataFolder, kSheetPath), Utf8ToWindows1251(surnameUtf8),
                                 Utf8ToWindows1251(codeUtf8), SystemClock(), reporter);
      code = state.TaskCodeText;
      Issued.CodeErrorPosition = state.CodeErrorPosition;
    }
    Issued.Warning = reporter.Text;
    if (failure) {
      Issued.Error = DescribeForUser(*failure, KnownName(failure->FileName));
      return 1;
    }
    if (!ReadWhole(kSheetPath, Issued.Sheet)) {
      Issued.Error = DescribeErrno(KnownName(kSheetPath), "cannot read back", errno);
      return 1;
    }
    Issued.Code = Windows1251ToUtf8(code);
    Issued.Lacking = LackingCharacters(surnameUtf8);
    const TSheetPlan plan = PlanOf(Issued.Sheet);
    Issued.Plans = PlanSvg(plan);
    Issued.PlansText = PlansText(plan);
  } catch (const std::exception& error) {
    Issued.Warning = reporter.Text;
    Issued.Error = error.what();
    Issued.Sheet.clear();
    return 1;
  }
  return 0;
}

// The sheet's bytes and their count, valid until the next quest_issue.
EMSCRIPTEN_KEEPALIVE const char* quest_sheet() { return Issued.Sheet.data(); }
EMSCRIPTEN_KEEPALIVE int quest_sheet_size() { return static_cast<int>(Issued.Sheet.size()); }
// The code the sheet prints, the warning and the failure, UTF-8.
EMSCRIPTEN_KEEPALIVE const char* quest_code() { return Issued.Code.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* quest_warning() { return Issued.Warning.c_str(); }
EMSCRIPTEN_KEEPALIVE const char* quest_error() { return Issued.Error.c_str(); }
// Where the code typed stopped being a number (1 for its first character),
// which the warning gives in the window's words; 0 when it is one.
EMSCRIPTEN_KEEPALIVE int quest_code_error_position() { return Issued.CodeErrorPosition; }
// The surname's characters that Windows-1251 lacks, which the sheet prints
// as "?" as the window does; empty when it has them all.
EMSCRIPTEN_KEEPALIVE const char* quest_lacking() { return Issued.Lacking.c_str(); }
// The sheet's two plans as one SVG picture, empty when its coordinates
// cannot be read.
EMSCRIPTEN_KEEPALIVE const char* quest_plans() { return Issued.Plans.c_str(); }
// The plans' points as text, a network a line; empty with the picture.
EMSCRIPTEN_KEEPALIVE const char* quest_plans_text() { return Issued.PlansText.c_str(); }

}  // extern "C"

// The page starts with the samples in place, and with the correction table
// unpacked, so that the first sheet does not wait for it. emscripten starts
// with the umask 0777, which would give every file the page's runs create no
// permissions at all, so that none could be opened again: a system's usual
// one instead.
int main() {
  ::umask(022);
  SineCosineCorrections(kDefaultRounding);
  return quest_use_samples() == 0 ? 0 : 1;
}

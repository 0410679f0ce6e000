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

#include "generator/Clock.h"
#include "generator/SineCosineCorrections.h"
#include "group/GroupError.h"
#include "group/SheetIssuer.h"
#include "sheet/SheetRun.h"
#include "shell/files/Windows1251.h"
#include "shell/state/ProgramState.h"

namespace {

// The samples are embedded at build time; the run reads its own copies, so
// that a file the page replaces never touches the samples.
constexpr const char* kSampleFolder = "/quest/samples";
constexpr const char* kDataFolder = "/quest/data";
constexpr const char* kSheetPath = "/quest/Курсовая.txt";

constexpr const char* kReferenceNames[] = {kConsumerFile1Name, kConsumerFile2Name,
                                           kHouseTypeFileName, kCityFileName};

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
  std::string Sheet;    // Windows-1251, CR LF
  std::string Code;     // the code the sheet prints, UTF-8
  std::string Warning;  // UTF-8
  std::string Error;    // UTF-8; empty when the sheet was issued
} Issued;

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
std::string ShownName(const std::string& fileName) {
  return std::filesystem::path(fileName).filename().string();
}

}  // namespace

extern "C" {

// Puts the four samples back in place of whatever the page gave; 0 or errno.
EMSCRIPTEN_KEEPALIVE int quest_use_samples() {
  std::error_code error;
  std::filesystem::create_directories(kDataFolder, error);
  if (error) return error.value();
  for (const char* name : kReferenceNames) {
    std::string bytes;
    if (!ReadWhole((std::string(kSampleFolder) + "/" + name).c_str(), bytes)) return errno ? errno : EIO;
    if (!WriteWhole(std::string(kDataFolder) + "/" + name, bytes.data(), bytes.size())) return errno ? errno : EIO;
  }
  return 0;
}

// The name of reference file which (0 to 3): massiv1.txt, massiv2.txt,
// massiv3.txt, gorod.txt; null past them.
EMSCRIPTEN_KEEPALIVE const char* quest_reference_name(int which) {
  return which >= 0 && which < 4 ? kReferenceNames[which] : nullptr;
}

// Replaces reference file which with the page's bytes, taken as they are
// (Windows-1251, CR LF, as on disk); 0 or errno.
EMSCRIPTEN_KEEPALIVE int quest_put_reference(int which, const char* bytes, int size) {
  if (which < 0 || which >= 4 || size < 0) return EINVAL;
  return WriteWhole(std::string(kDataFolder) + "/" + kReferenceNames[which], bytes,
                    static_cast<std::size_t>(size))
             ? 0
             : (errno ? errno : EIO);
}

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
      failure = RunWithoutWindow(state, ProgramFileNames(kDataFolder, kSheetPath),
                                 Utf8ToWindows1251(surnameUtf8), Utf8ToWindows1251(codeUtf8),
                                 SystemClock(), reporter);
      code = state.TaskCodeText;
    }
    Issued.Warning = reporter.Text;
    if (failure) {
      Issued.Error = DescribeForUser(*failure, ShownName(failure->FileName));
      return 1;
    }
    if (!ReadWhole(kSheetPath, Issued.Sheet)) {
      Issued.Error = DescribeErrno(ShownName(kSheetPath), "cannot read back", errno);
      return 1;
    }
    Issued.Code = Windows1251ToUtf8(code);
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

}  // extern "C"

// The page starts with the samples in place, and with the correction table
// unpacked, so that the first sheet does not wait for it.
int main() {
  SineCosineCorrections(kDefaultRounding);
  return quest_use_samples() == 0 ? 0 : 1;
}

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "generator/Rounding.h"
#include "generator/TaskCode.h"
#include "shell/files/FileSystem.h"
#include "shell/files/Reporter.h"
#include "shell/state/ProgramState.h"

// The sheet issuer runs the window program's core without the window: start-up
// on the given files, the Save action with the given surname and code, and the
// end-of-run action. It knows where files go and how a sheet reaches its place
// (group/Placement.h); what the sheet holds is the core's alone, so the bytes are
// the window's.

// The five names of one run: the four reference files in dataFolder and the
// sheet at sheetPath.
TProgramFileNames ProgramFileNames(const std::filesystem::path& dataFolder, const std::filesystem::path& sheetPath);

// One sheet to issue. Surname and code are Windows-1251, as the window passes them.
struct TSheetRequest {
  std::string Surname;
  std::string TaskCode;  // empty: a code from the clock
  std::filesystem::path DataFolder = ".";
  std::filesystem::path Target = kSheetFileName;
  bool Force = false;                     // replace an existing Target, if it is a regular file
  TRounding Rounding = kDefaultRounding;  // which FSIN and FCOS the variant is drawn with
};

// A sheet written whole to a hidden temporary file beside its target, and not
// yet in place.
struct TDraftSheet {
  std::filesystem::path Temporary;
  std::filesystem::path Target;
  std::string TaskCode;  // as the sheet prints it (Windows-1251)
};

// Checks Target and writes the sheet to a temporary file beside it; with
// sync, makes that file durable too. Throws GroupError naming the file and the
// cause, and leaves no temporary file behind.
TDraftSheet DraftSheet(const TSheetRequest& request, bool sync, TClock& clock, TReporter& reporter, TFileSystem& files);

// Writes the sheet to a temporary file beside Target, makes it durable and
// renames it into place, so Target is either the whole sheet or untouched.
// Without Force an existing Target is kept and the issue fails. Returns the
// code that the sheet prints (Windows-1251). Throws GroupError naming the file
// and the cause, Interruption when a signal came; no temporary file is left.
std::string IssueSheet(const TSheetRequest& request, TClock& clock, TReporter& reporter,
                       TFileSystem& files = SystemFileSystem());

// Speaks for the core while a sheet is only drawn again to be compared: the
// warning of a malformed code was given when the sheet was issued.
class TQuietReporter : public TReporter {
 public:
  void Warning(const std::string&) override {}
  void ErrorBox(const IoError& error) override { LogFailure(error); }
  void FatalReport(const IoError& error) override { LogFailure(error); }
};

// The sheet for surname and code (Windows-1251), drawn in memory: the bytes
// IssueSheet would write, made in memory; the reference files are read
// through files. Throws GroupError when a reference file fails.
std::string RedrawSheet(std::string_view surname, std::string_view taskCode, const std::filesystem::path& dataFolder,
                        TClock& clock, TReporter& reporter, TRounding rounding = kDefaultRounding,
                        TFileSystem& files = SystemFileSystem());

// The sheet that --out names: a folder gets "Курсовая.txt" in it.
std::filesystem::path SheetTarget(const std::filesystem::path& out, TFileSystem& files);

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "generator/TaskCode.h"
#include "shell/files/FileSystem.h"
#include "shell/state/ProgramState.h"
#include "shell/files/Reporter.h"

// The sheet issuer runs the window program's core without the window: start-up
// on the given files, the Save action with the given surname and code, and the
// end-of-run action. It knows where files go and how a sheet reaches its place;
// what the sheet holds is the core's alone, so the bytes are the window's.

// The five names of one run: the four reference files in dataFolder and the
// sheet at sheetPath.
TProgramFileNames ProgramFileNames(const std::filesystem::path& dataFolder,
                                   const std::filesystem::path& sheetPath);

// One sheet to issue. Surname and code are Windows-1251, as the window passes them.
struct TSheetRequest {
  std::string Surname;
  std::string TaskCode;  // empty: a code from the clock
  std::filesystem::path DataFolder = ".";
  std::filesystem::path Target = kSheetFileName;
  bool Force = false;  // replace an existing Target
};

// Writes the sheet to a temporary file beside Target and renames it into place
// once it is complete, so Target is either the whole sheet or untouched.
// Without Force an existing Target is kept and the issue fails. Returns the
// code that the sheet prints (Windows-1251). Throws CliError naming the file
// and the cause; no temporary file is left behind.
std::string IssueSheet(const TSheetRequest& request, TClock& clock, TReporter& reporter,
                       TFileSystem& files = SystemFileSystem());

// The sheet for surname and code (Windows-1251), drawn in memory: the bytes
// IssueSheet would write. Throws CliError when a reference file fails.
std::string RedrawSheet(std::string_view surname, std::string_view taskCode,
                        const std::filesystem::path& dataFolder, TClock& clock,
                        TReporter& reporter);

// The sheet that --out names: a folder gets "Курсовая.txt" in it.
std::filesystem::path SheetTarget(const std::filesystem::path& out, TFileSystem& files);

// True when path names anything, a dangling symbolic link included. Throws
// CliError when that cannot be found out.
bool Exists(const std::filesystem::path& path, TFileSystem& files);

// Creates the hidden temporary file beside target (".name.XXXXXX") and
// returns it open for writing; temporary receives its name.
int CreateTemporaryBeside(const std::filesystem::path& target, std::filesystem::path& temporary,
                          TFileSystem& files);

// Writes all of bytes to fd; false with errno set when a write fails.
bool WriteAll(int fd, std::string_view bytes, TFileSystem& files);

// Moves a complete file into place: atomically, and without force never over
// an existing file. Throws CliError; the source is removed on failure.
void PlaceFile(const std::filesystem::path& source, const std::filesystem::path& target, bool force,
               TFileSystem& files);

// Writes bytes to target through a hidden temporary file beside it and
// PlaceFile.
void WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes, bool force,
                         TFileSystem& files);

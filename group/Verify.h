#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "group/FilesInMemory.h"
#include "common/GroupError.h"
#include "group/Register.h"
#include "group/SheetCheck.h"
#include "generator/Rounding.h"
#include "shell/files/FileSystem.h"

// verify: handed-in sheets held to the codes printed on them and, when the
// teacher gives one, to the group's register. It chooses the register, checks
// each sheet, counts the verdicts and names the students who handed nothing
// in; quest-cli and the page call it and only word and show what it found.
// The steps are separate calls, since the page hands the sheets over one at
// a time as it unpacks them, and quest-cli reports each as it is checked.

struct TVerifyRequest {
  std::filesystem::path DataFolder = ".";
  std::filesystem::path RegisterFile;  // the register the teacher named; empty for none
  // Without one named, a register.csv in the current folder is the teacher's
  // (quest-cli, run where the teacher keeps it). The page takes a register
  // only from its own field.
  bool RegisterFromCurrentFolder = true;
  std::optional<TRounding> Rounding;  // only this one; else the register's, or amd then intel
};

// A register.csv in the current folder, taken for the teacher's, that cannot
// be read: quest-cli says where it came from and how to name another.
struct CurrentFolderRegisterError : GroupError {
  using GroupError::GroupError;
};

// A sheet's verdict as it is counted.
enum class TVerdict {
  Matches,     // byte for byte the sheet its code gives (and the register agrees)
  Differs,     // a task sheet, but not the one its code gives, or not the register's
  NotASheet,   // read, but no task sheet, or too large to be one
  Unreadable,  // could not be read
};

TVerdict VerdictOf(const TSheetCheck& check);

struct TVerifyCounts {
  std::size_t Matches = 0;
  std::size_t Differs = 0;
  std::size_t NotSheets = 0;
  std::size_t Unreadable = 0;

  std::size_t Checked() const { return Matches + Differs + NotSheets + Unreadable; }
};

// What verify holds from its start to its count: the reference files, read
// once (every sheet is drawn again from the bytes the fingerprint sums), the
// register, and what the sheets so far showed.
struct TVerifyRun {
  TVerifyRequest Request;
  std::unique_ptr<TReferenceFilesInMemory> References;
  std::string Fingerprint;  // SHA-256 of the reference files' listing
  std::optional<TRegister> Register;
  std::filesystem::path RegisterPath;      // as named, or kRegisterFileName; empty for none
  bool RegisterFromCurrentFolder = false;  // taken from there, not named
  // The reference files changed since the register's batch, as
  // ChangedSinceRegister names them: a sheet may differ for that reason alone.
  std::optional<std::string> Changed;
  std::set<std::string> Seen;  // codes of the register's students who handed a sheet in
  std::set<std::filesystem::path> FoldersLookedAt;
  TVerifyCounts Counts;
};

// The sheets named, each folder standing for its sheets (SheetsInFolder),
// and each folder with how many it holds, to be told of. An empty folder
// stands for itself, so that it gets a verdict: nothing in it was checked.
struct TFolderNamed {
  std::filesystem::path Folder;
  std::size_t Sheets = 0;
};

struct TSheetsNamed {
  std::vector<std::filesystem::path> Sheets;
  std::vector<TFolderNamed> Folders;
};

TSheetsNamed SheetsNamed(const std::vector<std::filesystem::path>& arguments);

// The reference files of request, read once through files, which every later
// step reads through too; the register is not yet chosen. Throws
// MissingReferenceFile or GroupError.
TVerifyRun BeginVerify(const TVerifyRequest& request, TFileSystem& files = SystemFileSystem());

// The register the sheets are held to: the one named, else (when the request
// allows) the current folder's, else none. One that cannot be read is an
// error, never a check quietly left out: GroupError, or
// CurrentFolderRegisterError for the current folder's.
void ChooseRegister(TVerifyRun& run);

// One sheet checked and counted, as shown under sheet's name.
struct TSheetVerdict {
  TSheetCheck Check;
  // Without a register, a register.csv found beside the sheet in a folder
  // not looked at before (RegisterBeside): it came with the handed-in
  // sheets, may be a student's and is never used, only told of.
  std::optional<std::filesystem::path> RegisterBeside;
};

TSheetVerdict VerifyNext(TVerifyRun& run, const std::filesystem::path& sheet);

// A file refused before it reached the check (the page's: too large, an
// entry of a ZIP it cannot unpack), counted with the others.
void CountRefused(TVerifyRun& run, TVerdict verdict);

// The register's students whose codes no sheet checked so far showed, in its
// order: who handed nothing in. None without a register.
std::vector<const TRegisterRow*> AbsentStudents(const TVerifyRun& run);

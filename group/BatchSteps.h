#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "group/Batch.h"
#include "group/FilesInMemory.h"
#include "group/Register.h"
#include "group/Roster.h"

// The steps of a batch that decide and check, before anything is written,
// in the order IssueBatch takes them; each may be run and looked at on its
// own. The steps that write (renames, sheets, register, PDF) hold the
// output folder's lock and are IssueBatch's alone.

// What becomes of one student's sheet.
enum class TSheetAction {
  Keep,     // there, as its code gives it
  Write,    // missing, or a new student's
  Rewrite,  // there but different, or a file the register does not know: replaced (Force)
  Respell,  // the surname's spelling corrected: written anew, the old spelling's file removed
};

struct TPlannedSheet {
  const TRosterEntry* Entry = nullptr;
  const TRegisterRow* Row = nullptr;  // the register's row; none for a new student
  std::string Code;
  TRounding Rounding = kDefaultRounding;
  std::size_t Number = 0;     // the number its file's name starts with
  std::string FileName;       // where the sheet is to be
  std::string RenamedFrom;    // its registered name, when Renumber moves it
  std::string RespelledFrom;  // the old spelling's file, removed once this one is in place
  bool Recovered = false;     // no register: the code read back from the sheet already there
  TSheetAction Action = TSheetAction::Write;
};

// One batch on its way: what it was asked, what it read, what it decided
// and what it did, handed from step to step. The plan points into the
// roster and the register read, so it stays where it was made.
struct TBatchRun {
  const TBatchRequest& Request;
  TClock& Clock;
  TReporter& Reporter;
  TFileSystem& Files;
  TBatchResult Result{};
  TRoster Roster{};
  std::string Listing{};  // what sha256sum prints of the reference files
  // The reference files as read for the listing, in front of Files: every
  // sheet is drawn from them.
  std::unique_ptr<TReferenceFilesInMemory> References{};
  TRegister Previous{};                                  // the register found; empty without one
  TSheetNumbering Numbering = TSheetNumbering::ByPlace;  // ByLine: a folder an earlier version issued
  std::vector<TPlannedSheet> Plan{};                     // one per student, in roster order
  std::vector<const TRegisterRow*> Left{};               // rows of students no longer in the roster
  bool Added = false;                   // students added in among the registered ones, who keep their lines' rows
  std::set<std::string> RenamedAway{};  // registered names renumbering moves away from
  std::string RegisterText{};
};

// The roster, the reference files usable, read once, and their fingerprint.
void ReadBatchInputs(TBatchRun& run);

// What the run draws its sheets through: the reference files read once,
// once they are read, in front of the run's files.
inline TFileSystem& DrawingFiles(TBatchRun& run) {
  return run.References ? static_cast<TFileSystem&>(*run.References) : run.Files;
}

// The register in the output folder, when there is one (the caller holds
// the folder's lock), and what the folder's sheets are numbered by: their
// place in the list, unless the register (or, lost, the sheets there) says
// the roster line, as before places were kept, and no Renumber moves them.
void ReadPreviousRegister(TBatchRun& run);

// Each student with the register's row of the same line and surname (by
// surname when renumbering), namesakes also by the columns that tell them
// apart, or else in order where that is no guess (else refused); the rows
// left over are of students no longer in the roster. A changed surname on a line is refused,
// listing every such line and what --renumber would do instead, unless
// Respell takes it as the same student's corrected spelling.
// Refuses other reference files than the register's unless forced.
void MatchRegisteredStudents(TBatchRun& run);

// Codes and roundings: the register's stay, a lost register's are read back
// from the sheets, new students get the next codes free. Warns of students
// who would get the same variant.
void GiveCodes(TBatchRun& run);

// Every sheet's file, and the renames renumbering asks for; refuses two
// sheets for one file, and a sheet over that of a student who left. Warns
// of namesakes, naming their sheets.
void NameSheetFiles(TBatchRun& run);

// What becomes of each file (kept, written, rewritten), with everything that
// can refuse checked before anything is written: sheets that differ from
// their codes' (unless forced), sheets the other rounding gives (forced or
// not), files in the way, the register's own files.
void CheckBeforeWriting(TBatchRun& run);

// The register's text: the roster's students in line order, with the rows
// of those who left, and every column either of them had.
void DraftRegister(TBatchRun& run);

// Every student's row, code and file, decided and checked before anything is
// written: the steps above from matching the register to drafting it, in
// order (the caller has read the inputs and the register).
void PlanBatch(TBatchRun& run);

// What the steps' files share.

// The first of a list of problems, how many more, and what to do.
std::string ProblemList(const std::vector<std::string>& problems, const std::string& remedy);

// A file of the batch's folder, whole: an earlier sheet or checksums.
std::string ReadBatchFile(const std::filesystem::path& path, TFileSystem& files);

// The number a student's sheet gets in a folder numbered so, and the
// largest one of the roster, which sets the numbers' width.
std::size_t SheetNumber(TSheetNumbering numbering, const TRosterEntry& entry);
std::size_t LastSheetNumber(TSheetNumbering numbering, const TRoster& roster);
// The name of a student's sheet in a folder numbered so.
std::string NumberedSheetName(TSheetNumbering numbering, const TRoster& roster, const TRosterEntry& entry);

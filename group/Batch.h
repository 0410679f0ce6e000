#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "group/Roster.h"
#include "generator/DrawnVariant.h"
#include "generator/Rounding.h"
#include "generator/TaskCode.h"
#include "shell/files/FileSystem.h"
#include "shell/files/Reporter.h"

// A batch issues one sheet per student of a roster into one folder, with a
// register of who got which code. Codes are consecutive numbers: the first
// is the code the window would derive from the clock at that moment (or one
// given), each next student gets the next number, and after 9999999 comes 0,
// so every code has at most 7 digits and no two students of a roster share
// one. Typed into the window, a code from the register reissues its sheet.
//
// A code once in the register is handed out: a batch into a folder that
// holds a register reissues, it does not redraw. Each student of the roster
// is matched with the register's row of the same line and surname (with
// Renumber: of the same surname), namesakes also by the roster's columns
// that tell them apart (a first name, an e-mail, ...), and keeps its code;
// namesakes that nothing tells apart pair in roster order, and where that
// would be a guess the batch refuses. Only students without a row get new
// codes, which no row holds. A line whose surname changed is refused without
// Renumber, since its code would pass to another student; with Respell it
// is taken as the same student with the surname's spelling corrected: the
// code stays, the sheet (which prints the surname) is written again under
// its new name, the old file is removed and the row takes the new spelling.
// Rows of students no longer in the roster stay, as do their sheets. Force
// rewrites sheets that differ from what their codes give, and files the
// register does not know; it never changes a code. Into a folder whose
// register is lost, a student's sheet already at its place keeps the code
// it prints, as if the register held it, and is named.
//
// A registered student's sheet keeps the rounding the register gives it,
// and a sheet in place that the other rounding gives is never redrawn (the
// register lost its column FSIN/FCOS, or it was edited); new
// students get the requested rounding, or when none is asked for, the one
// the register's rows all share (else the default), so a group stays one.

// Writes the PDF of sheets, in their order, to pdf, replacing it; the
// drawing is the command line's. Throws GroupError (NotDurable when the PDF
// is in place but not yet durable).
using TPdfWriter = std::function<void(const std::vector<std::filesystem::path>& sheets,
                                      const std::filesystem::path& pdf, TReporter& reporter, TFileSystem& files)>;

struct TBatchRequest {
  std::filesystem::path Roster;
  std::string RosterColumn;  // the surname's column of an export; empty for a plain list
  std::string RosterSheet;   // a workbook's sheet, by name or number from 1; empty for the first
  std::filesystem::path DataFolder = ".";
  std::filesystem::path OutFolder;        // created when missing
  std::optional<std::int32_t> FirstCode;  // 0..9999999 for the first new code; the clock's when empty
  bool Force = false;                     // rewrite differing sheets and files the register does not know
  bool Renumber = false;                  // match the register by surname, not by line
  bool Respell = false;                   // a line whose surname changed keeps its code, sheet written anew
  TPdfWriter Pdf;                         // also a PDF of all the sheets, in roster order, when given
  bool AllowOddData = false;              // issue even from reference files that are plainly UTF-8
  char Separator = ',';                   // between the register's fields
  bool SeparatorGiven = false;            // else an existing register keeps its own
  std::optional<TRounding> Rounding;      // for new students: amd or intel
};

struct TBatchResult {
  std::size_t Sheets = 0;               // students of the roster
  bool Reissued = false;                // a register was there
  std::size_t New = 0;                  // students who got a code now
  std::size_t Kept = 0;                 // sheets already there as their codes give them
  std::size_t Written = 0;              // sheets of registered students written again (they were missing)
  std::size_t Rewritten = 0;            // sheets that differed, rewritten with their codes (Force)
  std::size_t Renamed = 0;              // sheets renamed to their new number (Renumber)
  std::size_t Respelled = 0;            // sheets written again with a corrected surname, the old file removed (Respell)
  std::size_t RespelledWithoutOld = 0;  // of those, sheets whose old file was not there
  std::size_t RespelledOldLeft = 0;     // of those, sheets whose old file could not be removed (warned of)
  std::size_t Left = 0;                 // rows of students no longer in the roster, kept
  std::size_t Recovered = 0;            // no register: codes read back from the sheets already there
  // Those sheets, in roster order: each one's file name and the code read back from it.
  std::vector<std::pair<std::string, std::string>> RecoveredSheets;
  // Every student's sheet in the folder, in roster order, by its UTF-8 name: what the group's print holds.
  std::vector<std::string> SheetFiles;
  std::size_t FoundColumn = 0;  // the surname's column found by its header, no column given; 0 otherwise
  std::string FoundHeader;      // what the roster's header calls it
  std::size_t FoundRow = 0;     // the header's row, from 1
  std::string FirstCode;        // the first and last code given now; empty when none
  std::string LastCode;
  std::string Fingerprint;  // of the reference files used
  std::filesystem::path RegisterPath;
  std::filesystem::path RegisterReadFrom;  // a register saved as a workbook, read in its CSV's place; empty for none
  std::filesystem::path ListingPath;       // the reference files' checksums beside the register
  std::filesystem::path PdfPath;           // empty without Pdf
};

// The PDF of a batch, beside its register.
inline constexpr const char* kBatchPdfName = "sheets.pdf";

// Codes never exceed this, so that the window does not cut them.
inline constexpr std::int32_t kCodeLimit = 10'000'000;

// The codes of count students starting at first, wrapping after 9999999.
std::vector<std::string> BatchCodes(std::int32_t first, std::size_t count);

// The first code from the clock, as the window derives an empty code.
std::int32_t FirstCodeFromClock(TClock& clock);

// "07-Иванов.txt": the sheet's number (the student's place in the list, or
// in a folder numbered by line the roster line), zero-padded to the width of
// the roster's last number (two digits at least) so that names sort in
// roster order and never collide, then the surname with the
// characters that file systems refuse replaced by "_", cut to a sane length.
std::string SheetFileName(std::size_t line, std::size_t lastLine, std::string_view surnameUtf8);

// "a, b and c" for a message; past ten items, the first ten and how many more.
std::string ShortList(const std::vector<std::string>& items);

// The folder beside the roster named after it: "groups/41.txt" -> "groups/41".
std::filesystem::path DefaultOutFolder(const std::filesystem::path& roster);

// One warning per group of students whose codes give the same variant, each
// naming the students' roster lines, surnames and codes. variants[i] is the
// drawn variant of codes[i], the code of entries[i].
std::vector<std::string> SameVariantWarnings(const std::vector<TRosterEntry>& entries,
                                             const std::vector<std::string>& codes,
                                             const std::vector<TDrawnVariant>& variants);

// Issues the whole batch. Checks the roster, the register when there is one,
// the reference files and every file it would write or rename before writing
// anything (with Force: that only regular files would be replaced), and holds
// a lock on the output folder throughout, so a second batch into it is
// refused. Then renames, writes the sheets whole and durable (temporary
// files, one sync, renames), then the reference files' checksums and the
// register, then the PDF when asked for, printed from the sheets as written.
// Namesakes, students who would get the same variant, and rows no longer in
// the roster are reported as warnings. progress(done, total) is called as
// each student's sheet is settled. Throws GroupError, or Interruption after a
// signal; after a failure part way the sheets already in place stay whole, no
// temporary file is left, and the message says how many sheets were written.
TBatchResult IssueBatch(const TBatchRequest& request, TClock& clock, TReporter& reporter,
                        const std::function<void(std::size_t, std::size_t)>& progress = {},
                        TFileSystem& files = SystemFileSystem());

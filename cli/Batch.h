#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Roster.h"
#include "generator/DrawnVariant.h"
#include "generator/TaskCode.h"
#include "shell/files/FileSystem.h"
#include "shell/files/Reporter.h"

// A batch issues one sheet per student of a roster into one folder, with a
// register of who got which code. Codes are consecutive numbers: the first
// is the code the window would derive from the clock at that moment (or one
// given), each next student gets the next number, and after 9999999 comes 0,
// so every code has at most 7 digits and no two students of a roster share
// one. Typed into the window, a code from the register reissues its sheet.

struct TBatchRequest {
  std::filesystem::path Roster;
  std::string RosterColumn;               // the surname's column of an export; empty for a plain list
  std::filesystem::path DataFolder = ".";
  std::filesystem::path OutFolder;        // created when missing
  std::optional<std::int32_t> FirstCode;  // 0..9999999; the clock's when empty
  bool Force = false;                     // replace sheets and register of an earlier batch
  bool Pdf = false;                       // also a PDF of all the sheets, in roster order
  bool AllowOddData = false;              // issue even from reference files that are plainly UTF-8
  char Separator = ',';                   // between the register's fields
};

struct TBatchResult {
  std::size_t Sheets = 0;
  std::string FirstCode;
  std::string LastCode;
  std::string Fingerprint;              // of the reference files used
  std::filesystem::path RegisterPath;
  std::filesystem::path ListingPath;    // the reference files' checksums beside the register
  std::filesystem::path PdfPath;        // empty without Pdf
};

// The PDF of a batch, beside its register.
inline constexpr const char* kBatchPdfName = "sheets.pdf";

// Codes never exceed this, so that the window does not cut them.
inline constexpr std::int32_t kCodeLimit = 10'000'000;

// The codes of count students starting at first, wrapping after 9999999.
std::vector<std::string> BatchCodes(std::int32_t first, std::size_t count);

// The first code from the clock, as the window derives an empty code.
std::int32_t FirstCodeFromClock(TClock& clock);

// "07-Иванов.txt": the student's line in the roster, zero-padded to the
// width of the roster's last line number (two digits at least) so that names
// sort in roster order and never collide, then the surname with the
// characters that file systems refuse replaced by "_", cut to a sane length.
std::string SheetFileName(std::size_t line, std::size_t lastLine, std::string_view surnameUtf8);

// The folder beside the roster named after it: "groups/41.txt" -> "groups/41".
std::filesystem::path DefaultOutFolder(const std::filesystem::path& roster);

// One warning per group of students whose codes give the same variant, each
// naming the students' roster lines, surnames and codes. variants[i] is the
// drawn variant of codes[i], the code of entries[i].
std::vector<std::string> SameVariantWarnings(const std::vector<TRosterEntry>& entries,
                                             const std::vector<std::string>& codes,
                                             const std::vector<TDrawnVariant>& variants);

// Issues the whole batch. Checks the roster, the reference files and that no
// file would be overwritten (with Force: that only regular files would be)
// before writing anything, and holds a lock on the output folder throughout,
// so a second batch into it is refused. Then writes the sheets whole and
// durable (temporary files, one sync, renames), then the register, then the
// PDF when asked for, printed from the sheets as written. progress(done,
// total) is called as each sheet is put in place. Students who would get
// the same variant are named in a warning through reporter before any sheet
// is written. Throws CliError, or
// Interruption after a signal; after a failure part way the sheets already
// in place stay whole, no temporary file is left, and the message says how
// many sheets were written.
TBatchResult IssueBatch(const TBatchRequest& request, TClock& clock, TReporter& reporter,
                        const std::function<void(std::size_t, std::size_t)>& progress = {},
                        TFileSystem& files = SystemFileSystem());

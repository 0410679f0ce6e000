#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "group/Register.h"
#include "generator/Rounding.h"
#include "generator/TaskCode.h"
#include "shell/files/FileSystem.h"

// Checking a handed-in sheet: the surname and the code printed on it are
// read back, the variant is drawn again from them with the reference files
// at hand, and the two sheets are compared line by line. It decides whether
// a file is a task sheet at all; it does not decide which reference files are
// the right ones (the fingerprint is for that).

enum class TCheckStatus {
  Matches,     // byte for byte the sheet its code gives
  Differs,     // a task sheet, but not the one its code gives
  Unreadable,  // cannot be read, or is not a task sheet
};

// One line that differs, as text for a person: UTF-8, control bytes shown as
// \xNN. An absent side means the line is missing there.
// Lines are paired as the longest run of equal lines in order pairs them,
// so that a line deleted or added shifts no other line into a difference.
struct TLineDifference {
  std::size_t Line = 0;  // 1-based: in the expected sheet, or in the found one for a line only it has
  std::optional<std::string> Expected;
  std::optional<std::string> Found;
  std::size_t FoundLine = 0;  // a changed line's line in the found sheet; 0 when the same as Line
};

struct TSheetCheck {
  TCheckStatus Status = TCheckStatus::Unreadable;
  std::string SurnameUtf8;   // as printed on the sheet
  std::string TaskCodeUtf8;  // as printed on the sheet
  std::vector<TLineDifference> Differences;
  std::string Cause;            // Unreadable: why; Differs without a differing line: what differs
  std::string Note;             // how an editor re-saved the sheet (UTF-8, LF), when it did
  std::string RegisterProblem;  // with a register: how surname and code disagree with it
  // The rounding the sheet was compared with: the one that gives it when one
  // does, else the first tried, whose differences are reported.
  TRounding Rounding = kDefaultRounding;
  std::vector<TRounding> Tried;  // the roundings tried, in order
  // Checked without a register: the surname was not held to the code, so a
  // sheet copied under another surname matches all the same.
  bool WithoutRegister = false;
  // Unreadable: the file was read, but is not a task sheet or carries no code.
  bool NotASheet = false;
  std::size_t ExpectedLines = 0;  // Differs: the lines of the sheet the code gives
  std::size_t FoundLines = 0;     // Differs: the lines of the sheet found
};

// Compares the sheet a code gives (expected) with the one found, both
// Windows-1251 bytes, or both UTF-8 when utf8 (a re-saved sheet, compared in
// its own encoding so that a character Windows-1251 lacks is never lost on
// the way); fills Status, Differences and Cause.
void CompareSheets(std::string_view expected, std::string_view found, TSheetCheck& check, bool utf8 = false);

// Checks one sheet file against the reference files in dataFolder, drawn
// with each of the roundings in turn until one gives the sheet (a sheet
// issued on an Intel computer in the past is still recognised). A sheet
// that cannot be read or is not a task sheet gives Unreadable; a reference
// file that cannot be read throws GroupError, since no sheet can be checked then.
// A sheet that an editor re-saved as UTF-8 or UTF-16 or with LF line ends is
// compared by its text, and the Note says how it was re-saved: the same text
// matches. A character that Windows-1251 lacks is part of the text: no sheet
// holds one, so a sheet with one differs, and the Note names it.
TSheetCheck CheckSheet(const std::filesystem::path& sheet, const std::filesystem::path& dataFolder, TClock& clock,
                       std::span<const TRounding> roundings = kRoundingFamilies,
                       TFileSystem& files = SystemFileSystem());

// Checks that the register holds the pair of surname and code printed on a
// checked sheet, and that the sheet is drawn with the rounding the register
// issued it with: Differs, with RegisterProblem, when it gives the code to
// another student, holds no such code or names another rounding.
void CheckAgainstRegister(TSheetCheck& check, const TRegister& reg);

// CheckSheet and CheckAgainstRegister in one: the register's row of the
// sheet's code decides the rounding the sheet is drawn with.
TSheetCheck CheckRegisteredSheet(const std::filesystem::path& sheet, const std::filesystem::path& dataFolder,
                                 TClock& clock, const TRegister& reg, TFileSystem& files = SystemFileSystem());

// A sheet checked as verify checks it: held to reg when there is one (the
// register's row of the sheet's code decides the rounding, unless rounding
// is given), else by its code alone, WithoutRegister telling so. The code
// of a sheet that reg holds under its surname goes into seen, for
// AbsentStudents.
TSheetCheck VerifySheet(const std::filesystem::path& sheet, const std::filesystem::path& dataFolder, TClock& clock,
                        const TRegister* reg, std::optional<TRounding> rounding, std::set<std::string>& seen,
                        TFileSystem& files = SystemFileSystem());

// The register's rows whose codes no checked sheet showed, in its order:
// the students who handed nothing in.
std::vector<const TRegisterRow*> AbsentStudents(const TRegister& reg, const std::set<std::string>& seen);

// The reference files that changed since the register's batch, as
// ChangedReferenceFiles names them, by the checksums beside the register;
// none when they are the same or no checksums are there.
std::optional<std::string> ChangedSinceRegister(const std::filesystem::path& registerPath, std::string_view listing,
                                                TFileSystem& files = SystemFileSystem());

// A register.csv lying among handed-in sheets, in a sheet's folder other
// than the current one: handed in with them, it may be a student's, so it
// is never used, only told of. The register a sheet is held to comes from
// the teacher alone: the one named, or else the current folder's
// (kRegisterFileName). None when the folder holds none or is the current one.
std::optional<std::filesystem::path> RegisterBeside(const std::filesystem::path& sheet,
                                                    TFileSystem& files = SystemFileSystem());

// The sheets a folder holds, to be checked as if each were named: its files
// whose names end in ".txt" (in any case), not the hidden ones and not
// those in folders within it, in the order of their names' bytes, so that
// two runs report in the same order. Throws GroupError when the folder
// cannot be listed.
std::vector<std::filesystem::path> SheetsInFolder(const std::filesystem::path& folder);

// A file read as a task sheet: whether it is one, and in which encoding.
// A sheet is recognised by the texts before the surname on line 6 and
// before the code on line 47, as sheet/ places them, in Windows-1251 as
// issued, or in UTF-8 or UTF-16 (with its byte-order mark: Notepad's
// "Unicode" and "Unicode big endian") as an editor re-saves it.
enum class TSheetEncoding { Windows1251, Utf8, Utf16Le, Utf16Be };

// InPlace takes a file for a sheet only with the two texts on their lines;
// Anywhere finds them on any line, so that a sheet with a line deleted or
// added is still checked, and the lines that moved are named.
enum class TSheetLookup { InPlace, Anywhere };

struct TSheetFile {
  bool IsSheet = false;
  bool Read = false;  // the file could be read, sheet or not
  TSheetEncoding Encoding = TSheetEncoding::Windows1251;
  std::string Bytes;             // the whole file, when it could be read; UTF-16 converted to UTF-8
                                 // (a lone surrogate kept as bytes that are not UTF-8)
  std::string Surname;           // a sheet: as printed, in its encoding
  std::string TaskCode;          // a sheet: as printed, in its encoding
  std::size_t TaskCodeLine = 0;  // a sheet: 1-based
  std::string Cause;             // not a sheet: why
};

TSheetFile ReadSheetFile(const std::filesystem::path& sheet, TFileSystem& files = SystemFileSystem(),
                         TSheetLookup lookup = TSheetLookup::InPlace);

// The lines of a text without their ends. Only CR LF ends a sheet's line: a
// line feed alone is part of a text, as a reference file with LF line ends
// puts it in a list entry. A file without any CR LF passed through an editor
// that wrote LF line ends, and is split at them.
std::vector<std::string_view> SheetLines(std::string_view text);

// The report of one check, several lines, each ended by "\n".
std::string FormatCheck(const std::filesystem::path& sheet, const TSheetCheck& check);

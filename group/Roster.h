#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shell/files/FileSystem.h"

// The roster is a teacher's list of students as a text editor or a
// spreadsheet saves it: UTF-8 (with or without a byte-order mark) or
// Windows-1251, told apart by whether the bytes read as UTF-8 (all of them,
// or all but a few, which are then refused as errors); lines end in LF,
// CR LF or CR. It is either a plain list, one surname a line (blanks
// around a surname dropped, blank lines skipped), or, when a column is named,
// a spreadsheet's CSV or TSV export: fields separated by ';', ',' or a tab
// (whichever the first row holds most of), quoted as RFC 4180 says, the
// surname in the named column and the other columns carried along. It only
// reads: what is issued from it is the batch's business.

enum class TRosterEncoding { Utf8, Utf8WithBom, Windows1251 };

// One student: where in the roster, the surname in both encodings, and the
// further columns of an export.
struct TRosterEntry {
  std::size_t LineNumber = 0;             // 1-based row as a spreadsheet shows it (a plain list's line)
  std::string SurnameUtf8;                // for the register, file names and messages
  std::string Surname;                    // Windows-1251, for the sheet
  std::vector<std::string> ExtrasUtf8{};  // the other columns, as many as Extras names
  std::size_t Place = 0;                  // 1-based among the students, whatever rows a header or blank lines take
};

struct TRoster {
  TRosterEncoding Encoding = TRosterEncoding::Utf8;
  char Separator = 0;               // 0 for a plain list
  bool HasHeader = false;           // the export's first row names its columns
  std::vector<std::string> Extras;  // names of the other columns ("column 3" without a header)
  std::vector<TRosterEntry> Entries;
  // Found by its name in the header, no column being given: the surname's
  // column (from 1), that name and the header's row (from 1, as a
  // spreadsheet numbers it: below a workbook's title rows, or after blank
  // lines); 0 and empty otherwise.
  std::size_t FoundColumn = 0;
  std::string FoundHeader;
  std::size_t FoundRow = 0;
};

// Reads and checks a roster. column is empty for a plain list (or an export
// whose first row names the surname's column: "Фамилия", "Surname", "Last
// name", then "ФИО", "Full name", "Фамилия И.О.", "Фамилия Имя Отчество",
// then "Name", "Student", "Студент", case, blanks, dots and commas aside, the
// first of these kinds found; two columns of that kind are refused), else the
// surname's column of an export: its number from 1, or its name in the
// header row. With a number the first row is a header when its cell in that
// column is a surname column's usual name ("Фамилия", "ФИО", "Surname",
// "Last name"). Throws GroupError naming the file, and the line and column
// (in characters) where it applies: unreadable, not a regular file, too
// large, empty, UTF-16, a control byte, a byte that is neither UTF-8 nor
// Windows-1251, a letter that Windows-1251 lacks, a line far too long, a
// quote left open or misplaced, a separator where a surname is expected, a
// row longer than the header, a missing surname.
//
// A workbook (.xlsx, .ods) is read as the CSV export of its sheet would be:
// the first sheet, or the one sheet names (by name, or by number from 1);
// title rows above the row that names the surname's column are left out.
// Files that are spreadsheets of another kind are refused with what to do.
TRoster ReadRoster(const std::filesystem::path& path, const std::string& column = {},
                   TFileSystem& files = SystemFileSystem(), const std::string& sheet = {});

// The same for bytes already read; name is used in messages.
TRoster ParseRoster(std::string_view bytes, const std::string& name, const std::string& column = {},
                    const std::string& sheet = {});

// True when an export's column of this name tells the students of one
// surname apart: a first name or patronymic ("Имя", "Отчество"), a full
// name ("ФИО"), an e-mail, a student's number ("ID", "Номер зачётки"),
// case, blanks and dots aside.
bool TellsNamesakesApart(std::string_view header);

// The refusal of a column number that is zero, as typed ("0", "00").
std::string ColumnFromZero(const std::string& typed);

// "UTF-8", "UTF-8 with BOM", "Windows-1251".
const char* EncodingName(TRosterEncoding encoding);

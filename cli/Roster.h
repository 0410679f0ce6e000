#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shell/files/FileSystem.h"

// The roster is a teacher's list of surnames, one a line, as a text editor or
// a spreadsheet saves it: UTF-8 (with or without a byte-order mark) or
// Windows-1251, told apart by whether the bytes read as UTF-8 (all of them,
// or all but a few, which are then refused as errors). Lines end in
// LF, CR LF or CR; blanks around a surname are dropped and blank lines
// skipped. It only reads: what is issued from it is the batch's business.

enum class TRosterEncoding { Utf8, Utf8WithBom, Windows1251 };

// One student: where in the roster, and the surname in both encodings.
struct TRosterEntry {
  std::size_t LineNumber = 0;  // 1-based line of the roster file
  std::string SurnameUtf8;     // for the register, file names and messages
  std::string Surname;         // Windows-1251, for the sheet
};

struct TRoster {
  TRosterEncoding Encoding = TRosterEncoding::Utf8;
  std::vector<TRosterEntry> Entries;
};

// Reads and checks a roster. Throws CliError naming the file, and the line
// and column where it applies: unreadable, not a regular file, too large,
// empty, UTF-16, a control byte, a byte that is neither UTF-8 nor
// Windows-1251, or a character that Windows-1251 lacks.
TRoster ReadRoster(const std::filesystem::path& path, TFileSystem& files = SystemFileSystem());

// The same for bytes already read; name is used in messages.
TRoster ParseRoster(std::string_view bytes, const std::string& name);

// "UTF-8", "UTF-8 with BOM", "Windows-1251".
const char* EncodingName(TRosterEncoding encoding);

#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/GroupError.h"
#include "shell/files/FileSystem.h"

// The check of the four reference files for a teacher: it reads each file by
// the window's rules (blanks skipped, an entry of at most W bytes ending
// before a carriage return, a byte 26 ending what can be read, defaults
// after the end, the "0" rules) and tells, with line numbers, what the
// window will make of it and where that is likely not what the file's author
// meant. It never changes a file. How the window reads is the channel's and
// the loader's business; the tests hold this reading to theirs.

// One list as the window loads it.
struct TReferenceFileLayout {
  const char* FileName;
  std::size_t Entries;
  std::size_t Width;
  std::string_view EndDefault;                      // Windows-1251
  std::optional<std::string_view> ZeroReplacement;  // for an entry exactly "0"
};

// The four, in the order the window loads them.
extern const TReferenceFileLayout kReferenceFileLayouts[4];

// One entry of a list, as read and as the sheet prints it.
struct TReferenceEntry {
  std::string Read;      // Windows-1251 bytes taken from the file, empty for a default
  std::string Printed;   // after the default and the "0" rules
  std::size_t Line = 0;  // where it starts, as an editor counts lines; 0 for a default
  bool Default = false;  // the file had ended
  bool Cut = false;      // its line goes on past the width: the rest is the next entry
  bool RunsOn = false;   // holds a line feed: an LF-only line end did not end it
};

// A finding. Warnings say that the file is not as the window expects;
// notes say what the window does by design but a reader may not expect.
struct TReferenceFinding {
  bool Warning = false;
  std::string Text;  // in the user's language
};

struct TReferenceFileReport {
  const TReferenceFileLayout* Layout = nullptr;
  std::vector<TReferenceEntry> Entries;  // exactly Layout->Entries
  std::size_t Read = 0;                  // entries taken from the file
  std::size_t Unread = 0;                // entries after the last one needed, never read
  bool LooksUtf8 = false;                // plainly UTF-8 with Cyrillic letters
  std::size_t LfOnlyEnds = 0;            // line feeds without a carriage return before them
  std::vector<TReferenceFinding> Findings;
};

// A reference file is a few kilobytes; past this it is something else, and
// it is not read at all.
inline constexpr std::size_t kLargestReferenceFile = 16 << 20;

// What is said of a file larger than that, named name.
std::string TooLargeForAReferenceFile(const std::string& name);

// Reads bytes as the window reads the file of layout.
TReferenceFileReport AnalyseReferenceFile(const TReferenceFileLayout& layout, std::string_view bytes);

// A reference file that is not there or cannot be read. main adds where the
// sample files are.
struct MissingReferenceFile : GroupError {
  using GroupError::GroupError;
};

// The bytes of one reference file, read whole. Throws MissingReferenceFile,
// or GroupError for a file far larger than any list.
std::string ReadReferenceFile(const std::filesystem::path& path, TFileSystem& files = SystemFileSystem());

// Reads and analyses the file of layout in folder. Throws MissingReferenceFile.
TReferenceFileReport CheckReferenceFile(const std::filesystem::path& folder, const TReferenceFileLayout& layout,
                                        TFileSystem& files = SystemFileSystem());

// The report of one file for a person: a summary line, then one indented
// line per finding, and with listEntries one line per entry.
std::string FormatReferenceReport(const TReferenceFileReport& report, bool listEntries);

// Before issuing: each of the four files must be there, and, unless
// allowOdd, none plainly UTF-8 (the sheets would print garbled names).
// Throws MissingReferenceFile, or GroupError saying how to convert the file.
void RequireUsableReferenceFiles(const std::filesystem::path& folder, bool allowOdd,
                                 TFileSystem& files = SystemFileSystem());

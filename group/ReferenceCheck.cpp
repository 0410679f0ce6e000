#include "group/ReferenceCheck.h"

#include <algorithm>
#include <cerrno>

#include "common/ShownText.h"
#include "common/Utf8.h"
#include "group/WholeFile.h"
#include "generator/ReferenceLists.h"
#include "shell/state/ProgramState.h"
#include "common/Wording.h"

namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndMark = 26;

// Findings of one kind listed by line beyond this many are counted instead.
constexpr std::size_t kListedLines = 10;

// Line ends count as blanks too, so an empty line produces no entry. The cast keeps bytes from
// 0x80 up, Cyrillic letters among them, from being negative and passing as blanks. Byte 26 lies
// below ' ' as well and is excluded because it ends the reading.
bool Skipped(char c) { return c != kEndMark && static_cast<unsigned char>(c) <= ' '; }

bool LfOnly(std::string_view bytes, std::size_t i) {
  return bytes[i] == kLineFeed && (i == 0 || bytes[i - 1] != kCarriageReturn);
}

// Findings name each line once; lines come in order, so a repeat is the last one.
void AddLine(std::vector<std::size_t>& lines, std::size_t line) {
  if (lines.empty() || lines.back() != line) lines.push_back(line);
}

// The characters of the editor's line around offset that the window would
// read from a Windows-1251 copy of this UTF-8 file: one byte a character,
// blanks at either end and a byte-order mark left out.
std::size_t Windows1251Width(std::string_view bytes, std::size_t offset) {
  std::size_t begin = offset, end = offset;
  while (begin > 0 && bytes[begin - 1] != kLineFeed && bytes[begin - 1] != kCarriageReturn) --begin;
  while (end < bytes.size() && bytes[end] != kLineFeed && bytes[end] != kCarriageReturn) ++end;
  if (begin == 0 && bytes.substr(0, 3) == "\xEF\xBB\xBF") begin = 3;
  while (begin < end && Skipped(bytes[begin])) ++begin;
  while (end > begin && Skipped(bytes[end - 1])) --end;
  // A UTF-8 character has exactly one byte that is not of the form 10xxxxxx, so counting those
  // counts characters: six Cyrillic letters take 12 bytes and give 6.
  return static_cast<std::size_t>(std::count_if(bytes.begin() + static_cast<std::ptrdiff_t>(begin),
                                                bytes.begin() + static_cast<std::ptrdiff_t>(end),
                                                [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Line numbers as an editor shows them: LF, CR LF and a lone CR each end a line.
class TLines {
 public:
  explicit TLines(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == kLineFeed) Starts.push_back(i + 1);
      // The carriage return of a CR LF pair is passed over, as its line feed adds the start;
      // otherwise the pair would count as two lines.
      if (bytes[i] == kCarriageReturn && (i + 1 == bytes.size() || bytes[i + 1] != kLineFeed)) {
        Starts.push_back(i + 1);
      }
    }
  }
  // 1-based line of the byte at offset.
  std::size_t At(std::size_t offset) const {
    return static_cast<std::size_t>(std::upper_bound(Starts.begin(), Starts.end(), offset) - Starts.begin()) + 1;
  }

 private:
  // Offsets just past each line end, ascending, as the binary search in At needs.
  std::vector<std::size_t> Starts;
};

// With lfOnly the sed part puts a carriage return before each line feed, because changing the
// encoding alone would leave entries running on across lines.
std::string ConversionHint(const std::string& name, bool lfOnly) {
  // TRANSLATORS: a command line follows; keep it as it is.
  return lfOnly ? Format(_("convert it to Windows-1251 with CR LF line ends: "
                           "iconv -f UTF-8 -t CP1251 %s | sed 's/$/\\r/' > %s.1251"),
                         name.c_str(), name.c_str())
                : Format(_("convert it to Windows-1251: iconv -f UTF-8 -t CP1251 %s > %s.1251"), name.c_str(),
                         name.c_str());
}

}  // namespace

std::string ReadReferenceFile(const std::filesystem::path& path, TFileSystem& files) {
  TWholeFile file = ReadWholeFile(path, kLargestReferenceFile, files);
  switch (file.Outcome) {
    case TReadOutcome::Read: break;
    case TReadOutcome::Folder:
      throw MissingReferenceFile(Format(_("%s: is a folder, not a reference file"), ShownPath(path).c_str()));
    case TReadOutcome::TooLarge: throw GroupError(TooLargeForAReferenceFile(ShownPath(path)));
    case TReadOutcome::Failed: throw MissingReferenceFile(ShownPath(path) + ": " + file.Failure);
  }
  return std::move(file.Bytes);
}

// Entry counts come from the list types in TReferenceLists and follow them when those change.
// After the count stand the width, the default for entries past the file's end and the replacement
// for "0". In the second file a "0" prints as "564" and an absent entry as "565"; std::nullopt
// leaves a "0" as it is.
const TReferenceFileLayout kReferenceFileLayouts[4] = {
    {kConsumerFile1Name, std::tuple_size_v<decltype(TReferenceLists::ConsumerList1)>, 3, "565", std::nullopt},
    {kConsumerFile2Name, std::tuple_size_v<decltype(TReferenceLists::ConsumerList2)>, 3, "565", "564"},
    {kHouseTypeFileName, std::tuple_size_v<decltype(TReferenceLists::HouseTypeList)>, 3, "601", "601"},
    {kCityFileName, std::tuple_size_v<decltype(TReferenceLists::CityList)>, 20, kDefaultCity, std::nullopt},
};

std::string TooLargeForAReferenceFile(const std::string& name) {
  return Format(_("%s: not a reference file (larger than %ju MiB; a reference file is a few kilobytes)"), name.c_str(),
                static_cast<std::uintmax_t>(kLargestReferenceFile >> 20));
}

namespace {

// What reading the entries found, by line, for the findings: the lines
// whose LF-only end an entry holds (RunOn), the lines an entry was cut on
// and where the first entry cut on each starts, the entries "0".
struct TEntryLines {
  std::vector<std::size_t> Cut, CutAt, RunOn, Zeros;
};

// Reads one entry at position, as the window does: up to the layout's
// width, a carriage return or the end mark.
TReferenceEntry ReadEntry(const TReferenceFileLayout& layout, std::string_view bytes, const TLines& lines,
                          std::size_t& position, TEntryLines& found) {
  const std::size_t size = bytes.size();
  TReferenceEntry entry;
  const std::size_t start = position;
  while (position - start < layout.Width && position < size && bytes[position] != kCarriageReturn &&
         bytes[position] != kEndMark) {
    ++position;
  }
  entry.Read = bytes.substr(start, position - start);
  entry.Printed = entry.Read;
  entry.Line = lines.At(start);
  for (std::size_t i = start; i < position; ++i) {
    if (bytes[i] == kLineFeed) {
      entry.RunsOn = true;
      if (LfOnly(bytes, i)) AddLine(found.RunOn, lines.At(i));
    }
  }
  // Cut: the editor's line holds more text after the entry.
  if (!entry.RunsOn) {
    for (std::size_t next = position;
         next < size && bytes[next] != kCarriageReturn && bytes[next] != kLineFeed && bytes[next] != kEndMark; ++next) {
      if (!Skipped(bytes[next])) {
        entry.Cut = true;
        break;
      }
    }
  }
  if (entry.Cut && (found.Cut.empty() || found.Cut.back() != entry.Line)) {
    found.Cut.push_back(entry.Line);
    found.CutAt.push_back(start);
  }
  return entry;
}

// The entries the list needs, then the ones after them that are never read.
void ReadEntries(const TReferenceFileLayout& layout, std::string_view bytes, const TLines& lines,
                 TReferenceFileReport& report, TEntryLines& found) {
  const std::size_t size = bytes.size();
  std::size_t position = 0;
  bool ended = false;
  for (std::size_t index = 0; !ended || index < layout.Entries; ++index) {
    if (!ended) {
      while (position < size && Skipped(bytes[position])) ++position;
      ended = position == size || bytes[position] == kEndMark;
    }
    if (index >= layout.Entries) {
      if (!ended) {
        ++report.Unread;
        // Past the list only the count matters: skip to the entry's end.
        for (std::size_t taken = 0; taken < layout.Width && position < size && bytes[position] != kCarriageReturn &&
                                    bytes[position] != kEndMark;
             ++taken) {
          ++position;
        }
      }
      continue;
    }
    TReferenceEntry entry;
    if (ended) {
      entry.Default = true;
      entry.Printed = layout.EndDefault;
    } else {
      entry = ReadEntry(layout, bytes, lines, position, found);
      ++report.Read;
    }
    if (layout.ZeroReplacement && entry.Printed == "0") {
      entry.Printed = *layout.ZeroReplacement;
      found.Zeros.push_back(entry.Line);
    }
    report.Entries.push_back(std::move(entry));
  }
}

// LF-only ends that no entry holds fall among the blanks skipped before an
// entry or past the list's end: CR LF there would read the same. After a
// byte 26 nothing is read at all, and that has its own warning. Counts
// every LF-only end into the report.
std::vector<std::size_t> HarmlessLfLines(std::string_view bytes, const TLines& lines, std::size_t readable,
                                         const TEntryLines& found, TReferenceFileReport& report) {
  std::vector<std::size_t> harmlessLf;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (!LfOnly(bytes, i)) continue;
    ++report.LfOnlyEnds;
    const std::size_t line = lines.At(i);
    if (i < readable && !std::binary_search(found.RunOn.begin(), found.RunOn.end(), line)) AddLine(harmlessLf, line);
  }
  return harmlessLf;
}

void Warn(TReferenceFileReport& report, std::string text) { report.Findings.push_back({true, std::move(text)}); }
void Note(TReferenceFileReport& report, std::string text) { report.Findings.push_back({false, std::move(text)}); }

// UTF-8 text: one warning for the re-save and all it does to the entries,
// as one conversion undoes it all. A line too long in Windows-1251 as well
// keeps its warning (left in found.Cut): converting does not mend it.
void WarnOfUtf8(const TReferenceFileLayout& layout, std::string_view bytes, const TLines& lines, TEntryLines& found,
                TReferenceFileReport& report) {
  std::vector<std::size_t> garbled, cutByUtf8, cutAnyway;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (static_cast<unsigned char>(bytes[i]) >= 0x80) AddLine(garbled, lines.At(i));
  }
  for (std::size_t i = 0; i < found.Cut.size(); ++i) {
    (Windows1251Width(bytes, found.CutAt[i]) > layout.Width ? cutAnyway : cutByUtf8).push_back(found.Cut[i]);
  }
  found.Cut = std::move(cutAnyway);
  std::string text = Format(WordingPlural("UTF-8 text, but the window reads Windows-1251: every Cyrillic letter "
                                          "prints as two wrong ones: line %s",
                                          "UTF-8 text, but the window reads Windows-1251: every Cyrillic letter "
                                          "prints as two wrong ones: lines %s",
                                          garbled.size()),
                            NumberListText(garbled, kListedLines).c_str());
  if (!cutByUtf8.empty()) {
    text += "; " + Format(WordingPlural("at two bytes a letter, line %s passes the width of %zu and the rest becomes "
                                        "the next entry",
                                        "at two bytes a letter, lines %s pass the width of %zu and the rest of each "
                                        "becomes the next entry",
                                        cutByUtf8.size()),
                          NumberListText(cutByUtf8, kListedLines).c_str(), layout.Width);
  }
  if (!found.RunOn.empty()) {
    text += "; " + Format(WordingPlural("it also has LF line ends, so an entry runs on across line %s and holds the "
                                        "line feed",
                                        "it also has LF line ends, so entries run on across lines %s and hold the "
                                        "line feed",
                                        found.RunOn.size()),
                          NumberListText(found.RunOn, kListedLines).c_str());
  }
  Warn(report, text + "; " + ConversionHint(layout.FileName, report.LfOnlyEnds > 0));
}

// The line ends and lengths: UTF-8, LF-only ends, cut lines.
void AddLineFindings(const TReferenceFileLayout& layout, std::string_view bytes, const TLines& lines,
                     const std::vector<std::size_t>& harmlessLf, TEntryLines& found, TReferenceFileReport& report) {
  if (report.LooksUtf8) {
    WarnOfUtf8(layout, bytes, lines, found, report);
  } else if (!found.RunOn.empty()) {
    Warn(report,
         Format(WordingPlural("line %s ends in LF alone, not CR LF, but only a carriage return ends an entry: the "
                              "entry there runs on across the line end and holds the line feed",
                              "lines %s end in LF alone, not CR LF, but only a carriage return ends an entry: the "
                              "entries there run on across the line ends and hold the line feeds",
                              found.RunOn.size()),
                NumberListText(found.RunOn, kListedLines).c_str()));
  }
  if (!harmlessLf.empty()) {
    Note(report, Format(WordingPlural("line %s ends in LF alone, not CR LF; that changes no entry",
                                      "lines %s end in LF alone, not CR LF; that changes no entry", harmlessLf.size()),
                        NumberListText(harmlessLf, kListedLines).c_str()));
  }
  if (!found.Cut.empty()) {
    Warn(report,
         Format(WordingPlural("longer than %zu characters, so the rest of the line becomes the next entry: line %s",
                              "longer than %zu characters, so the rest of the line becomes the next entry: lines %s",
                              found.Cut.size()),
                layout.Width, NumberListText(found.Cut, kListedLines).c_str()));
  }
}

// The bytes no entry should hold: an end mark before the end, NUL bytes.
void AddByteFindings(std::string_view bytes, const TLines& lines, std::size_t mark, std::size_t readable,
                     TReferenceFileReport& report) {
  if (mark != std::string_view::npos && std::any_of(bytes.begin() + static_cast<std::ptrdiff_t>(mark), bytes.end(),
                                                    [](char c) { return !Skipped(c) && c != kEndMark; })) {
    Warn(report, Format(_("line %zu: a byte 26 (end-of-file mark) stands before the end; nothing after it is read"),
                        lines.At(mark)));
  }
  // The window skips NUL bytes as blanks, so the entries may read well; but
  // no editor writes them: a crash or a broken copy leaves them in place of
  // what the file held.
  std::vector<std::size_t> nulls;
  for (std::size_t i = 0; i < readable; ++i) {
    if (bytes[i] == '\0') AddLine(nulls, lines.At(i));
  }
  if (!nulls.empty()) {
    Warn(report,
         Format(WordingPlural("NUL bytes (0x00) on line %s, which the window skips as blanks: no editor writes "
                              "them, so the file was probably damaged (by a crash or a broken copy) and may have "
                              "lost what stood there",
                              "NUL bytes (0x00) on lines %s, which the window skips as blanks: no editor writes "
                              "them, so the file was probably damaged (by a crash or a broken copy) and may have "
                              "lost what stood there",
                              nulls.size()),
                NumberListText(nulls, kListedLines).c_str()));
  }
}

// How many entries were read, and what prints in place of the others.
void AddEntryFindings(const TReferenceFileLayout& layout, std::string_view bytes, std::size_t mark,
                      const TEntryLines& found, TReferenceFileReport& report) {
  if (!found.Zeros.empty()) {
    Note(report,
         Format(WordingPlural("an entry \"0\" prints as \"%s\": line %s", "entries \"0\" print as \"%s\": lines %s",
                              found.Zeros.size()),
                ShownWindows1251(*layout.ZeroReplacement).c_str(), NumberListText(found.Zeros, kListedLines).c_str()));
  }
  if (report.Read == 0) {
    // Every student's sheet would print the same defaults: surely not meant.
    Warn(report, Format(_("no entry at all: all %zu take the default \"%s\", the same on every sheet"), layout.Entries,
                        ShownWindows1251(layout.EndDefault).c_str()));
  } else if (report.Read < layout.Entries) {
    const std::size_t defaults = layout.Entries - report.Read;
    Note(report, Format(WordingPlural("%zu entry takes the default \"%s\": the file ends after %zu entries",
                                      "%zu entries take the default \"%s\": the file ends after %zu entries", defaults),
                        defaults, ShownWindows1251(layout.EndDefault).c_str(), report.Read));
  }
  if (report.Unread > 0) {
    Note(report, Format(WordingPlural("%zu more entry follows that is never read",
                                      "%zu more entries follow that are never read", report.Unread),
                        report.Unread));
  }
  std::string_view text = mark == std::string_view::npos ? bytes : bytes.substr(0, mark);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (report.Read > 0 && !text.empty() && text.back() != kLineFeed && text.back() != kCarriageReturn) {
    Note(report, _("the last line has no line end; the window reads it all the same"));
  }
}

}  // namespace

TReferenceFileReport AnalyseReferenceFile(const TReferenceFileLayout& layout, std::string_view bytes) {
  TReferenceFileReport report;
  report.Layout = &layout;
  const TLines lines(bytes);
  TEntryLines found;
  ReadEntries(layout, bytes, lines, report, found);
  const std::size_t mark = bytes.find(kEndMark);
  const std::size_t readable = mark == std::string_view::npos ? bytes.size() : mark;
  const std::vector<std::size_t> harmlessLf = HarmlessLfLines(bytes, lines, readable, found, report);
  report.LooksUtf8 = IsCyrillicUtf8(bytes);
  AddLineFindings(layout, bytes, lines, harmlessLf, found, report);
  AddByteFindings(bytes, lines, mark, readable, report);
  AddEntryFindings(layout, bytes, mark, found, report);
  return report;
}

// A file that cannot be read throws; odd contents come back as findings instead.
TReferenceFileReport CheckReferenceFile(const std::filesystem::path& folder, const TReferenceFileLayout& layout,
                                        TFileSystem& files) {
  return AnalyseReferenceFile(layout, ReadReferenceFile(folder / layout.FileName, files));
}

std::string FormatReferenceReport(const TReferenceFileReport& report, bool listEntries) {
  const TReferenceFileLayout& layout = *report.Layout;
  std::string text = Format(_("%s: %zu of %zu entries read"), layout.FileName, report.Read, layout.Entries) + "\n";
  for (const TReferenceFinding& finding : report.Findings) {
    text += "  " +
            (finding.Warning ? Format(_("warning: %s"), finding.Text.c_str())
                             : Format(_("note: %s"), finding.Text.c_str())) +
            "\n";
  }
  if (!listEntries) return text;
  for (std::size_t i = 0; i < report.Entries.size(); ++i) {
    const TReferenceEntry& entry = report.Entries[i];
    const std::string printed = ShownWindows1251(entry.Printed);
    if (entry.Default) {
      text += "  " + Format(_("entry %zu: \"%s\" (the default)"), i + 1, printed.c_str()) + "\n";
    } else if (entry.Printed != entry.Read) {
      text += "  " +
              Format(_("entry %zu, line %zu: \"%s\", printed as \"%s\""), i + 1, entry.Line,
                     ShownWindows1251(entry.Read).c_str(), printed.c_str()) +
              "\n";
    } else {
      text += "  " + Format(_("entry %zu, line %zu: \"%s\""), i + 1, entry.Line, printed.c_str()) + "\n";
    }
  }
  return text;
}

void RequireUsableReferenceFiles(const std::filesystem::path& folder, bool allowOdd, TFileSystem& files) {
  for (const TReferenceFileLayout& layout : kReferenceFileLayouts) {
    const std::filesystem::path path = folder / layout.FileName;
    const std::string bytes = ReadReferenceFile(path, files);
    if (allowOdd || !IsCyrillicUtf8(bytes)) continue;
    const bool lfOnly = bytes.find("\r\n") == std::string::npos && bytes.find('\n') != std::string::npos;
    throw GroupError(Format(_("%s: UTF-8 text, but reference files are Windows-1251 and the sheets would print "
                              "its names garbled; %s; or give --allow-odd-data to use it as it is"),
                            ShownPath(path).c_str(), ConversionHint(ShownPath(path), lfOnly).c_str()));
  }
}

#include "cli/Print.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include "group/Batch.h"
#include "common/GroupError.h"
#include "group/Interruption.h"
#include "cli/SheetPdf.h"
#include "common/Windows1251.h"
#include "tests/group/GroupSupport.h"
#include "tests/support/FailingFileSystem.h"
#include "tests/support/RecordingReporter.h"

// The PDF as a reader sees it, through poppler's tools (Debian's
// poppler-utils): its text, page count, fonts and rendered pixels.

namespace {

using ::testing::ThrowsMessage;

// What a shell command prints; the test fails when the command does.
std::string Output(const std::string& command) {
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int status = ::pclose(pipe);
  EXPECT_EQ(status, 0) << command;
  return out;
}

std::vector<std::string> Split(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t next; (next = text.find(end, at)) != std::string::npos; at = next + end.size()) {
    lines.push_back(text.substr(at, next - at));
  }
  if (at < text.size()) lines.push_back(text.substr(at));
  return lines;
}

// The sheet's lines in UTF-8, as the system's iconv converts them.
std::vector<std::string> SheetLinesOf(const std::string& file) {
  return Split(Output("iconv -f WINDOWS-1251 -t UTF-8 '" + file + "'"), "\r\n");
}

// The first count lines of a page's text.
std::vector<std::string> PageLinesOf(const std::string& pdf, int page, std::size_t count) {
  const std::string number = std::to_string(page);
  std::vector<std::string> lines =
      Split(Output("pdftotext -layout -f " + number + " -l " + number + " '" + pdf + "' -"), "\n");
  if (lines.size() > count) lines.resize(count);
  return lines;
}

std::string PageText(const std::string& pdf, int page) {
  const std::string number = std::to_string(page);
  return Output("pdftotext -layout -f " + number + " -l " + number + " '" + pdf + "' -");
}

std::string PdfInfo(const std::string& pdf, const std::string& field) {
  for (const std::string& line : Split(Output("pdfinfo '" + pdf + "'"), "\n")) {
    if (line.starts_with(field + ":")) return line.substr(line.find_first_not_of(' ', field.size() + 1));
  }
  return "(no " + field + ")";
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// A golden sheet with some of its lines (1-based) replaced, in Windows-1251.
std::string WithLines(const std::map<std::size_t, std::string>& replacedUtf8) {
  TTempFolder scratch;
  scratch.Write("golden.txt", Fixture("sheet-23-ivanov.txt"));
  std::vector<std::string> lines = SheetLinesOf((scratch.Path() / "golden.txt").string());
  for (const auto& [number, text] : replacedUtf8) lines.at(number - 1) = text;
  std::string sheet;
  for (const std::string& line : lines) sheet += Utf8ToWindows1251(line) + "\r\n";
  return sheet;
}

// batch --pdf of group.txt into out/, codes from 23, with the sample files.
TBatchRequest GroupWithPdf() {
  TBatchRequest request;
  request.Roster = "group.txt";
  request.DataFolder = kSampleData;
  request.OutFolder = "out";
  request.FirstCode = 23;
  request.Pdf = WriteBatchPdf;
  return request;
}

TPrintRequest Request(std::vector<std::filesystem::path> sheets) {
  TPrintRequest request;
  request.Sheets = std::move(sheets);
  request.Out = "out.pdf";
  return request;
}

TEST(CliPrint, PagesGiveBackEverySheetLine) {
  TTempFolder folder;
  const std::string golden = Fixture("sheet-23-ivanov.txt");
  folder.Write("golden.txt", golden);
  // The golden sheet re-saved by an editor: UTF-8 with a byte-order mark, LF.
  std::string utf8 = "\xEF\xBB\xBF";
  for (const std::string& line : SheetLinesOf("golden.txt")) utf8 += line + "\n";
  folder.Write("utf8.txt", utf8);
  folder.Write("blank.txt", Fixture("blank-sheet.txt"));
  // A surname wider than the page: the text is set narrower, still whole.
  const std::string wide = "выдано студенту 4 курса  " + std::string(150, 'W');
  folder.Write("wide.txt", WithLines({{6, wide}}));

  const TPrintResult result = PrintSheets(Request({"golden.txt", "utf8.txt", "blank.txt", "wide.txt"}));
  EXPECT_EQ(result.Pages, 4u);
  EXPECT_EQ(PdfInfo("out.pdf", "Pages"), "4");
  EXPECT_EQ(PdfInfo("out.pdf", "Page size"), "595.276 x 841.89 pts (A4)");

  const std::vector<std::string> goldenLines = SheetLinesOf("golden.txt");
  ASSERT_EQ(goldenLines.size(), 51u);
  EXPECT_EQ(PageLinesOf("out.pdf", 1, 51), goldenLines);
  EXPECT_EQ(PageLinesOf("out.pdf", 2, 51), goldenLines);
  // The blank sheet's letters are the byte 0, shown as verify shows it.
  std::vector<std::string> blankLines = SheetLinesOf("blank.txt");
  for (std::string& line : blankLines) {
    if (const std::size_t at = line.find('\0'); at != std::string::npos) line.replace(at, 1, "\\x00");
  }
  EXPECT_EQ(blankLines[17], "        ТП  \\x00");
  EXPECT_EQ(PageLinesOf("out.pdf", 3, 51), blankLines);
  std::vector<std::string> wideLines = goldenLines;
  wideLines[5] = wide;
  EXPECT_EQ(PageLinesOf("out.pdf", 4, 51), wideLines);
}

TEST(CliPrint, EmbedsItsMonospaceFontWithCyrillic) {
  TTempFolder folder;
  folder.Write("golden.txt", Fixture("sheet-23-ivanov.txt"));
  PrintSheets(Request({"golden.txt"}));
  // name, type (one or two words), encoding, emb, sub, uni, object, generation
  const std::vector<std::string> lines = Split(Output("pdffonts out.pdf"), "\n");
  ASSERT_GE(lines.size(), 3u);
  for (std::size_t i = 2; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    std::istringstream words(lines[i]);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    ASSERT_GE(fields.size(), 8u);
    EXPECT_TRUE(fields[0].ends_with("+DejaVuSansMono")) << "a subset of DejaVu Sans Mono";
    const std::size_t n = fields.size();
    EXPECT_EQ(fields[n - 5], "yes") << "embedded";
    EXPECT_EQ(fields[n - 4], "yes") << "a subset";
    EXPECT_EQ(fields[n - 3], "yes") << "with a map to Unicode";
  }
}

// Where pdftoppm puts a point of the page at a resolution: the page is
// 595.276 by 841.890 points, rendered at dpi / 72 pixels a point.
struct TPixel {
  int X;
  int Y;
};

TPixel PixelAt(double xPoints, double yPoints, double dpi) {
  return {static_cast<int>(xPoints * dpi / 72), static_cast<int>(yPoints * dpi / 72)};
}

bool IsRed(cairo_surface_t* image, TPixel pixel) {
  const unsigned char* row = cairo_image_surface_get_data(image) + pixel.Y * cairo_image_surface_get_stride(image);
  std::uint32_t argb;
  std::memcpy(&argb, row + 4 * pixel.X, sizeof argb);
  const int r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
  return r > 150 && g < 80 && b < 80;
}

TEST(CliPrint, DrawsEachPointWhereTheSheetPutsIt) {
  TTempFolder folder;
  // Points far apart and none the mirror image of another, so that a plan
  // drawn upside down or side-swapped is caught.
  folder.Write("made.txt", WithLines({
                               {13, "Н.В. сеть < X > :60   180   300   420   120   240   360   480   "},
                               {14, "          < Y > :40   160   280   400   440   320   200   80   "},
                               {20, "В. сеть < X > : 1.0   3.0   4.0   7.0   9.0   2.0  "},
                               {21, "        < Y > : 1.5   3.5   5.5   7.5   9.5   8.0  "},
                           }));
  ASSERT_EQ(PrintSheets(Request({"made.txt"})).Pages, 1u);
  const double dpi = 144;
  Output("pdftoppm -png -r 144 -singlefile out.pdf page");
  cairo_surface_t* image = cairo_image_surface_create_from_png("page.png");
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(image), 1191);  // 595.276 points at 2 pixels a point
  EXPECT_EQ(cairo_image_surface_get_height(image), 1684);

  // The plots as the page layout documents them: squares of 190 points with
  // their top-left corners at (86, 582) and (336, 582), the axes from 0 to
  // 500 and from 0 to 10.
  struct TNetwork {
    double Left, Top, Side, Upper;
    std::vector<std::pair<double, double>> Points;
  };
  const TNetwork networks[] = {
      {86,
       582,
       190,
       500,
       {{60, 40}, {180, 160}, {300, 280}, {420, 400}, {120, 440}, {240, 320}, {360, 200}, {480, 80}}},
      {336, 582, 190, 10, {{1.0, 1.5}, {3.0, 3.5}, {4.0, 5.5}, {7.0, 7.5}, {9.0, 9.5}, {2.0, 8.0}}},
  };
  for (const TNetwork& network : networks) {
    for (const auto& [x, y] : network.Points) {
      SCOPED_TRACE(testing::Message() << "point (" << x << ", " << y << ")");
      const double left = network.Left + x / network.Upper * network.Side;
      const double up = network.Top + network.Side - y / network.Upper * network.Side;
      const double down = network.Top + y / network.Upper * network.Side;
      const double right = network.Left + network.Side - x / network.Upper * network.Side;
      EXPECT_TRUE(IsRed(image, PixelAt(left, up, dpi)));
      EXPECT_FALSE(IsRed(image, PixelAt(left, down, dpi))) << "upside down";
      EXPECT_FALSE(IsRed(image, PixelAt(right, up, dpi))) << "left and right swapped";
    }
  }
  cairo_surface_destroy(image);
}

// The words pdftotext finds in a rectangle of a page, in points.
std::vector<std::string> WordsIn(const std::string& pdf, int page, double left, double top, double width,
                                 double height) {
  const std::string number = std::to_string(page);
  std::ostringstream command;
  command << "pdftotext -f " << number << " -l " << number << " -x " << left << " -y " << top << " -W " << width
          << " -H " << height << " '" << pdf << "' -";
  std::istringstream text(Output(command.str()));
  std::vector<std::string> words;
  for (std::string word; text >> word;) words.push_back(word);
  return words;
}

// Points 3 and 5, and 4 and 8, of "Н.В. сеть" coincide: each pair is
// numbered once, "3,5" and "4,8", and neither number stands alone. The axis
// figures of that plan are all multiples of 50, so no figure is taken for a
// label.
TEST(CliPrint, CoincidingPointsAreNumberedTogether) {
  TTempFolder folder;
  folder.Write("made.txt", WithLines({
                               {13, "Н.В. сеть < X > :60   180   300   420   300   240   360   420   "},
                               {14, "          < Y > :40   160   280   400   280   320   200   400   "},
                           }));
  ASSERT_EQ(PrintSheets(Request({"made.txt"})).Pages, 1u);
  const std::vector<std::string> words = WordsIn("out.pdf", 1, 50, 560, 245, 245);
  for (const std::string label : {"1", "2", "3,5", "4,8", "6", "7"}) {
    EXPECT_EQ(std::count(words.begin(), words.end(), label), 1) << label;
  }
  for (const std::string alone : {"3", "4", "5", "8"}) {
    EXPECT_EQ(std::count(words.begin(), words.end(), alone), 0) << alone;
  }
}

TEST(CliPrint, PageWithoutPlanWhenCoordinatesCannotBeRead) {
  TTempFolder folder;
  folder.Write("golden.txt", Fixture("sheet-23-ivanov.txt"));
  folder.Write("bad.txt", WithLines({{14, "          < Y > :166   243   4a1   81   361   498   410   245   "}}));
  const TPrintResult result = PrintSheets(Request({"bad.txt", "golden.txt"}));
  EXPECT_EQ(result.Pages, 2u);
  EXPECT_FALSE(result.AnyRefused);
  ASSERT_EQ(result.Notices.size(), 1u);
  EXPECT_FALSE(result.Notices[0].Refused);
  EXPECT_EQ(result.Notices[0].Text, "bad.txt: line 14: cell 3, \"4a1\", is not a number; its page has no plan");
  EXPECT_EQ(Count(PageText("out.pdf", 1), "шаг сетки"), 0u);
  EXPECT_EQ(PageLinesOf("out.pdf", 1, 14).back(), "          < Y > :166   243   4a1   81   361   498   410   245   ");
  EXPECT_EQ(Count(PageText("out.pdf", 2), "шаг сетки"), 2u);
}

TEST(CliPrint, RefusesWhatIsNotASheetAndKeepsTheOthers) {
  TTempFolder folder;
  folder.Write("golden.txt", Fixture("sheet-23-ivanov.txt"));
  folder.Write("list.csv", "line,surname,code\r\n1,Иванов,23\r\n");
  const TPrintResult result = PrintSheets(Request({"golden.txt", "list.csv", "missing.txt", "golden.txt"}));
  EXPECT_EQ(result.Pages, 2u);
  EXPECT_TRUE(result.AnyRefused);
  ASSERT_EQ(result.Notices.size(), 2u);
  EXPECT_TRUE(result.Notices[0].Refused);
  EXPECT_EQ(result.Notices[0].Text, "list.csv: not a task sheet: no surname on line 6 and code on line 47");
  EXPECT_EQ(result.Notices[1].Text, "missing.txt: cannot open for reading: No such file or directory");
  EXPECT_EQ(PdfInfo("out.pdf", "Pages"), "2");

  TPrintRequest strict = Request({"golden.txt", "list.csv"});
  strict.Out = "strict.pdf";
  strict.Strict = true;
  const TPrintResult refused = PrintSheets(strict);
  EXPECT_EQ(refused.Pages, 0u);
  EXPECT_TRUE(refused.AnyRefused);
  TPrintRequest none = Request({"list.csv"});
  none.Out = "none.pdf";
  EXPECT_EQ(PrintSheets(none).Pages, 0u);
  EXPECT_EQ(Listing("."), (std::vector<std::string>{"golden.txt", "list.csv", "out.pdf"}));
}

TEST(CliPrint, NeverOverwritesWithoutForce) {
  TTempFolder folder;
  folder.Write("golden.txt", Fixture("sheet-23-ivanov.txt"));
  folder.Write("out.pdf", "an older PDF");
  EXPECT_THAT([&] { PrintSheets(Request({"golden.txt"})); },
              ThrowsMessage<GroupError>("out.pdf: already exists (--force replaces it)"));
  EXPECT_EQ(folder.Read("out.pdf"), "an older PDF");
  TPrintRequest forced = Request({"golden.txt", "golden.txt"});
  forced.Force = true;
  EXPECT_EQ(PrintSheets(forced).Pages, 2u);
  EXPECT_EQ(PdfInfo("out.pdf", "Pages"), "2");

  TPrintRequest nowhere = Request({"golden.txt"});
  nowhere.Out = "nowhere/out.pdf";
  EXPECT_THROW(PrintSheets(nowhere), GroupError);
  EXPECT_EQ(Listing("."), (std::vector<std::string>{"golden.txt", "out.pdf"}));
}

TEST(CliPrint, BatchPrintsTheGroupInRosterOrder) {
  TTempFolder folder;
  folder.Write("group.txt", "Иванов\r\nПетров\r\nСидорова\r\n");
  const TBatchRequest request = GroupWithPdf();
  TFixedClock clock;
  TRecordingReporter reporter;
  const TBatchResult result = IssueBatch(request, clock, reporter);
  EXPECT_EQ(result.PdfPath, std::filesystem::path("out/sheets.pdf"));
  EXPECT_EQ(Listing("out"), (std::vector<std::string>{"01-Иванов.txt", "02-Петров.txt", "03-Сидорова.txt",
                                                      "reference-files.sha256", "register.csv", "sheets.pdf"}));
  EXPECT_EQ(PdfInfo("out/sheets.pdf", "Pages"), "3");
  EXPECT_EQ(PageLinesOf("out/sheets.pdf", 1, 51), SheetLinesOf("out/01-Иванов.txt"));
  const char* const surnames[] = {"Иванов", "Петров", "Сидорова"};
  for (int page = 1; page <= 3; ++page) {
    const std::vector<std::string> lines = PageLinesOf("out/sheets.pdf", page, 51);
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[5], std::string("выдано студенту 4 курса  ") + surnames[page - 1]);
    EXPECT_EQ(lines[46], "Шифр задания :  " + std::to_string(22 + page));
  }
  EXPECT_TRUE(reporter.Calls.empty());

  // A PDF already there stops the batch before it writes anything.
  TBatchRequest again = request;
  again.OutFolder = "again";
  std::filesystem::create_directory("again");
  folder.Write("again/sheets.pdf", "an older PDF");
  EXPECT_THROW(IssueBatch(again, clock, reporter), GroupError);
  EXPECT_EQ(Listing("again"), (std::vector<std::string>{"sheets.pdf"}));
}

// The file system, with SIGTERM noted as the PDF's temporary file is made:
// Ctrl-C while the pages are about to be drawn.
class TSignalAtPdf : public TFailingFileSystem {
 public:
  int WritesAtSignal = -1;

  int CreateUnique(std::string& path) override {
    const int fd = TFailingFileSystem::CreateUnique(path);
    if (fd >= 0 && path.find(".pdf.") != std::string::npos) {
      NoteInterruption(SIGTERM);
      WritesAtSignal = Writes;
    }
    return fd;
  }
};

// A group's PDF takes seconds to draw: an interruption stops it before the
// next page, nothing more is written, the temporary file goes, and the
// failure is an Interruption, so that the process ends by the signal.
TEST(CliPrint, AnInterruptionStopsThePdfBeforeItsNextPage) {
  struct TCase {
    const char* Name;
    std::function<void(TFileSystem&)> Run;
    const char* Message;
    const char* Folder;  // what is left there
    std::vector<std::string> Left;
  };
  const TCase cases[] = {
      {"print",
       [](TFileSystem& files) { PrintSheets(Request(std::vector<std::filesystem::path>(20, "golden.txt")), files); },
       "out.pdf: interrupted before it was written",
       ".",
       {"golden.txt", "group.txt"}},
      {"batch --pdf",
       [](TFileSystem& files) {
         const TBatchRequest request = GroupWithPdf();
         TFixedClock clock;
         TRecordingReporter reporter;
         IssueBatch(request, clock, reporter, {}, files);
       },
       "out/sheets.pdf: interrupted before it was written; the sheets and the register were written, but no PDF",
       "out",
       {"01-Иванов.txt", "02-Петров.txt", "03-Сидорова.txt", "reference-files.sha256", "register.csv"}},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Name);
    TTempFolder folder;
    folder.Write("golden.txt", Fixture("sheet-23-ivanov.txt"));
    folder.Write("group.txt", "Иванов\r\nПетров\r\nСидорова\r\n");
    TSignalAtPdf files;
    EXPECT_THAT([&] { test.Run(files); }, ThrowsMessage<Interruption>(test.Message));
    NoteInterruption(0);
    EXPECT_GE(files.WritesAtSignal, 0) << "no PDF was begun";
    EXPECT_EQ(files.Writes, files.WritesAtSignal) << "pages drawn after the signal";
    EXPECT_EQ(Listing(test.Folder), test.Left);
  }
}

// A page's lines from a sheet re-saved as UTF-8 with broken bytes: each byte
// that begins no well-formed sequence becomes one U+FFFD.
TEST(CliPrint, EachBrokenByteOfAUtf8SheetBecomesOneReplacementCharacter) {
  const std::string replacement = "\xEF\xBF\xBD";
  const std::pair<std::string, std::string> cases[] = {
      {"Ж\xFFЖ", "Ж" + replacement + "Ж"},
      {"a\xE0\x80\x80z", "a" + replacement + replacement + replacement + "z"},  // overlong
      {"\xED\xA0\x80", replacement + replacement + replacement},                // surrogate
      {"cut \xD0", "cut " + replacement},
  };
  for (const auto& [bytes, line] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(PageLines(bytes, true), std::vector<std::string>{line});
  }
}

}  // namespace

/*
 * Runs the survey command in-process and judges it by what a user would find afterwards: the
 * exception, the text on the two streams and the files on disk. Each test makes a TTempFolder,
 * fills a TSurveyOptions, hands RunSurveyCommand two TCapture streams, then reads streams and
 * folder back. Output paths in the options are relative while results are looked up through the
 * folder object, so the folder has to exist before the command runs. The tests cover refused
 * requests, the listing with its digest, and the set of pictures.
 */
#include "cli/SurveyCommand.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "common/GroupError.h"
#include "common/Sha256.h"
#include "survey/SurveyListing.h"
#include "survey/SurveyPlots.h"
#include "tests/group/GroupSupport.h"

namespace {

using ::testing::ThrowsMessage;

// unique_ptr calls its deleter only for a non-null pointer, so fclose never gets a null stream
// from here.
struct TFileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

// A stream whose bytes can be read back.
class TCapture {
 public:
  // tmpfile opens for both writing and reading, which Text() needs, and the file disappears when
  // it is closed.
  TCapture() : File(std::tmpfile()) {}
  // Lends the stream; the capture still owns and closes it, so the callee must not.
  std::FILE* Stream() { return File.get(); }
  // Reads from the start each time, so repeated calls return everything written so far. Reading on
  // to end of file leaves the position at the end, where a later run may go on writing, as the
  // listing test does.
  std::string Text() {
    std::fflush(File.get());
    std::rewind(File.get());
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, File.get())) > 0;) text.append(buffer, n);
    return text;
  }

 private:
  std::unique_ptr<std::FILE, TFileCloser> File;
};

// Takes 64-bit bounds so that a test can ask for values just outside the 32-bit seeds.
TSurveyOptions Options(std::int64_t from, std::int64_t to) {
  TSurveyOptions options;
  options.From = from;
  options.To = to;
  options.Jobs = 2;
  return options;
}

// The report's last line names the digest.
std::string DigestIn(const std::string& report) {
  const std::string key = "listing SHA-256: ";
  const std::size_t at = report.rfind(key);
  // A SHA-256 digest is 64 hex digits. The "(none)" fallback can equal no digest, so a report
  // without the line fails the comparison legibly.
  return at == std::string::npos ? "(none)" : report.substr(at + key.size(), 64);
}

// Each request that cannot be carried out is refused before anything is
// drawn or written, naming its cause; the folder stays as it was.
TEST(CliSurvey, RefusesBadRequestsAndWritesNothing) {
  struct TCase {
    const char* Name;
    std::int64_t From, To;
    std::int64_t Jobs;
    std::optional<std::string> List, Plots;
    std::string Message;
  };
  // In the too-wide case both ends are valid seeds and both count: 0 + 2147483648 + 1 =
  // 2147483649, so the width limit has to refuse it, not the bounds check.
  const TCase cases[] = {
      {"range upside down", 5, 4, 2, {}, {}, "--from 5 is above --to 4"},
      {"from below the 32-bit seeds",
       -2147483649LL,
       0,
       2,
       {},
       {},
       "--from -2147483649 is outside the 32-bit seeds (-2147483648 to 2147483647)"},
      {"to above the 32-bit seeds",
       0,
       2147483648LL,
       2,
       {},
       {},
       "--to 2147483648 is outside the 32-bit seeds (-2147483648 to 2147483647)"},
      {"no jobs", 0, 10, 0, {}, {}, "--jobs 0: must be 1 to 256"},
      {"too many jobs", 0, 10, 257, {}, {}, "--jobs 257: must be 1 to 256"},
      {"range too wide to keep",
       -2147483647LL - 1,
       0,
       2,
       {},
       {},
       "the range holds 2147483649 seeds; a survey takes at most 33554432 (8 bytes each are kept)"},
      {"listing exists", 0, 10, 2, "kept.csv", {}, "kept.csv: already exists (--force replaces it)"},
      {"listing is a folder", 0, 10, 2, "folder", {}, "folder: is a folder"},
      {"listing in a missing folder",
       0,
       10,
       2,
       "missing/out.csv",
       {},
       "missing: cannot write in this folder: No such file or directory"},
      {"pictures under a file",
       0,
       10,
       2,
       {},
       "kept.csv/plots",
       "kept.csv/plots: cannot create the folder: Not a directory"},
      {"a picture exists",
       0,
       10,
       2,
       {},
       "folder",
       "folder/house_count.svg: already exists (--force replaces the pictures)"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new folder for each case, so files left by one failure cannot affect the next. kept.csv
    // serves both as an existing listing and as a file standing where a folder is needed.
    TTempFolder folder;
    folder.Write("kept.csv", "earlier listing\n");
    std::filesystem::create_directory(folder.Path() / "folder");
    folder.Write("folder/house_count.svg", "<svg/>");
    TSurveyOptions options = Options(c.From, c.To);
    options.Jobs = c.Jobs;
    options.List = c.List;
    options.Plots = c.Plots;
    TCapture out, err;
    // The matcher calls the lambda itself and compares the whole message, not a part of it.
    EXPECT_THAT([&] { RunSurveyCommand(options, out.Stream(), err.Stream(), false); },
                ThrowsMessage<GroupUsageError>(c.Message));
    EXPECT_EQ(out.Text(), "");
    EXPECT_EQ(Listing(folder.Path()), (std::vector<std::string>{"folder", "kept.csv"}));
    EXPECT_EQ(Listing(folder.Path() / "folder"), std::vector<std::string>{"house_count.svg"});
    // The names alone would not reveal a listing that had been emptied or overwritten.
    EXPECT_EQ(folder.Read("kept.csv"), "earlier listing\n");
  }
}

TEST(CliSurvey, WritesTheListingWholeAndReportsItsDigest) {
  TTempFolder folder;
  TSurveyOptions options = Options(-2, 40);
  options.List = "out.csv";
  TCapture out, err;
  RunSurveyCommand(options, out.Stream(), err.Stream(), false);
  const std::string listing = folder.Read("out.csv");
  // Position 0 makes this a test of the beginning: the header, then seed -2 as the first row.
  EXPECT_EQ(listing.rfind(ListingHeader() + "-2,", 0), 0u);
  // The leading newline ties 23 to the seed column; without it the text could match inside a row.
  EXPECT_NE(listing.find("\n23,407,444,422,87,387,"), std::string::npos);
  // Hashes the bytes read back from disk, so the reported digest must describe the file as
  // written.
  EXPECT_EQ(DigestIn(out.Text()), Sha256Hex(listing));
  EXPECT_NE(out.Text().find("seeds surveyed:     43 (-2 to 40)"), std::string::npos) << out.Text();
  EXPECT_EQ(err.Text(), "") << "no progress bar off a terminal";
  EXPECT_EQ(Listing(folder.Path()), std::vector<std::string>{"out.csv"});

  // Again over it: refused without --force, replaced with it.
  options.To = 41;
  // The range now ends at 41, so a replaced listing has one more row and must differ from the
  // first.
  EXPECT_THROW(RunSurveyCommand(options, out.Stream(), err.Stream(), false), GroupUsageError);
  EXPECT_EQ(folder.Read("out.csv"), listing);
  options.Force = true;
  RunSurveyCommand(options, out.Stream(), err.Stream(), false);
  EXPECT_NE(folder.Read("out.csv"), listing);
  EXPECT_EQ(Listing(folder.Path()), std::vector<std::string>{"out.csv"});
}

TEST(CliSurvey, DrawsOnePicturePerFieldAndTwoOfThePoints) {
  TTempFolder folder;
  TSurveyOptions options = Options(0, 999);
  options.Plots = "plots";
  TCapture out, err;
  RunSurveyCommand(options, out.Stream(), err.Stream(), false);
  // Listed in name order because the vectors are compared element by element: 14 fields plus
  // hv_points and lv_points give 16 files.
  std::vector<std::string> expected = {"city.svg",
                                       "development_prospect.svg",
                                       "house_count.svg",
                                       "house_type.svg",
                                       "hv_consumer.svg",
                                       "hv_coords.svg",
                                       "hv_points.svg",
                                       "letter1.svg",
                                       "letter2.svg",
                                       "lv_consumer.svg",
                                       "lv_coords.svg",
                                       "lv_points.svg",
                                       "short_circuit_power.svg",
                                       "soil_resistivity.svg",
                                       "voltage_deviation1.svg",
                                       "voltage_deviation2.svg"};
  EXPECT_EQ(Listing(folder.Path() / "plots"), expected);
  for (const std::string& name : expected) {
    const std::string svg = folder.Read("plots/" + name);
    // Checking the opening tag here and the closing one below catches a picture cut short.
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u) << name;
    EXPECT_TRUE(svg.ends_with("</svg>\n")) << name;
  }
  // 1000 seeds draw 1000 house counts: the bars' title says how many seeds.
  EXPECT_NE(folder.Read("plots/house_count.svg").find("house count: how often each value occurs (1000 seeds)"),
            std::string::npos);
}

}  // namespace

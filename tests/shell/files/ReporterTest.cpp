/*
 * Checks two texts made for error reports: the fatal error line and the box title.
 */
#include "shell/files/Reporter.h"

#include <gtest/gtest.h>

#include "shell/files/ApplicationTitle.h"

namespace {

TEST(Reporter, FatalReportShowsEightUpperCaseHexDigits) {
  EXPECT_EQ(FatalReportText(0x0040a1f2), "Runtime error 217 at 0040A1F2");
  EXPECT_EQ(FatalReportText(0), "Runtime error 217 at 00000000");
  EXPECT_EQ(FatalReportText(0xFFFFFFFF), "Runtime error 217 at FFFFFFFF");
}

// The title is the file name up to its first dot, with the first character kept and the rest in
// lower case.
TEST(Reporter, ErrorBoxTitleFollowsTheProgramFileName) {
  EXPECT_EQ(ApplicationTitle("/usr/local/bin/quest"), "quest");
  EXPECT_EQ(ApplicationTitle("/opt/QUEST.bin.old"), "Quest");
  EXPECT_EQ(ApplicationTitle("QuestTool"), "Questtool");
  EXPECT_EQ(ApplicationTitle("/a.b/quest"), "quest");
}

}  // namespace

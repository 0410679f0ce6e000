#include "group/Interruption.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>

namespace {

using ::testing::ThrowsMessage;

// Each test starts and ends with no signal noted: the noted signal is the
// process's own.
class InterruptionTest : public ::testing::Test {
 protected:
  void SetUp() override { NoteInterruption(0); }
  void TearDown() override { NoteInterruption(0); }
};

TEST_F(InterruptionTest, IsNotedAndRaisedOnlyWhenAsked) {
  EXPECT_FALSE(Interrupted());
  EXPECT_NO_THROW(ThrowIfInterrupted("stopped"));
  NoteInterruption(SIGINT);
  EXPECT_TRUE(Interrupted());
  EXPECT_EQ(NotedInterruption(), SIGINT);
  EXPECT_THAT([] { ThrowIfInterrupted("out/03.txt: interrupted"); },
              ThrowsMessage<Interruption>("out/03.txt: interrupted"));
  // An interruption is a GroupError too, for whoever reports failures.
  EXPECT_THROW(ThrowIfInterrupted("x"), GroupError);
  NoteInterruption(0);
  EXPECT_FALSE(Interrupted());
}

TEST_F(InterruptionTest, AHoldKeepsASignalBackUntilItEnds) {
  struct TCase {
    const char* Name;
    int Before;  // noted before the hold
    int During;  // noted while it holds
    int After;   // noted once it ends
  };
  const TCase cases[] = {
      {"none", 0, 0, 0},
      {"before", SIGINT, 0, SIGINT},
      {"during", 0, SIGTERM, SIGTERM},
      {"both: the later one", SIGINT, SIGTERM, SIGTERM},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    NoteInterruption(c.Before);
    {
      const TInterruptionHold hold;
      // What was noted before is held back: the steps inside run to their end.
      EXPECT_FALSE(Interrupted());
      EXPECT_NO_THROW(ThrowIfInterrupted("held"));
      if (c.During != 0) NoteInterruption(c.During);
    }
    EXPECT_EQ(NotedInterruption(), c.After);
    NoteInterruption(0);
  }
}

}  // namespace

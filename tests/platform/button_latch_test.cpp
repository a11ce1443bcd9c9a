#include "platform/button_latch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A script of events and polls: "L" left down, "l" left up, "R"/"r" right,
// "M"/"m" middle, "F" Forget, "." one poll. Returns the masks the polls read.
std::vector<int> Replay(const std::string& script) {
  ButtonLatch latch;
  std::vector<int> reads;
  for (char c : script) {
    switch (c) {
      case 'L':
        latch.Press(1);
        break;
      case 'l':
        latch.Release(1);
        break;
      case 'R':
        latch.Press(2);
        break;
      case 'r':
        latch.Release(2);
        break;
      case 'M':
        latch.Press(4);
        break;
      case 'm':
        latch.Release(4);
        break;
      case '.':
        reads.push_back(latch.Read());
        break;
      case 'F':  // the end of a wait for a key
        latch.Forget();
        break;
    }
  }
  return reads;
}

TEST(ButtonLatch, EveryPressIsSeenDownThenUp) {
  struct Case {
    const char* name;
    const char* script;
    std::vector<int> reads;
  } cases[] = {
      {"nothing", "..", {0, 0}},
      {"held", "L...l..", {1, 1, 1, 0, 0}},
      {"quick click between polls", ".Ll...", {0, 1, 0, 0}},
      {"double click between polls", "LlLl....", {1, 0, 1, 0}},
      {"let go and pressed again while held", "L.lL...", {1, 0, 1, 1}},
      {"both held", "LR.lr.", {3, 0}},
      {"quick right click while left held", "L.Rr...", {1, 3, 1, 1}},
      {"middle button not reported", "M.m.", {0, 0}},
      {"repeated press events count once", "LL.l.", {1, 0}},
      {"release without press ignored", "l..", {0, 0}},
      // A burst faster than the polls keeps its last three clicks.
      {"burst of five clicks", "LlLlLlLlLl.........", {1, 0, 1, 0, 1, 0, 0, 0, 0}},
      // Clicks while a key was awaited are dropped; a button still held is down.
      {"click forgotten", "LlF..", {0, 0}},
      {"double click forgotten", "LlLlF.", {0}},
      {"pressed and still held", "LF.l.", {1, 0}},
      {"released during the wait", "L.lF..", {1, 0, 0}},
      {"a click after the wait counts", "LlFLl...", {1, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Replay(c.script), c.reads) << c.name;
}

TEST(ButtonLatch, PendingUntilEveryChangeWasRead) {
  ButtonLatch latch;
  EXPECT_FALSE(latch.Pending());
  latch.Press(1);
  latch.Release(1);
  EXPECT_TRUE(latch.Pending());
  EXPECT_EQ(latch.Read(), 1);
  EXPECT_TRUE(latch.Pending());
  EXPECT_EQ(latch.Read(), 0);
  EXPECT_FALSE(latch.Pending());
}

}  // namespace

#include "core/screen_words.h"

#include <gtest/gtest.h>

#include "commands/alerts.h"
#include "support/session.h"

namespace {

std::string Ext(int scan) { return std::string(1, '\0') + char(scan); }

class ScreenWordsTest : public SessionTest {
 protected:
  std::string Part(WordsPart p) { return ScreenInWords(ed)[size_t(p)]; }
  void Key(const std::string& k) {
    hp.QueueKey(k);
    loop.Passes(1);
  }
};

TEST_F(ScreenWordsTest, EachPartSaysWhatTheScreenShows) {
  EXPECT_EQ(Part(WordsPart::Screen), "About Tesselyn. F2 brings out the grid.");
  EXPECT_EQ(Part(WordsPart::Tool), "Tool: Pencil.");
  EXPECT_EQ(Part(WordsPart::Colour), "Painting with colour 15 (red 255, green 255, blue 255).");
  EXPECT_EQ(Part(WordsPart::Cell), "") << "no cursor yet";

  Key(Ext(60));
  EXPECT_EQ(Part(WordsPart::Screen), "The grid.");
  Key("[");
  Key(Ext(77));
  EXPECT_EQ(Part(WordsPart::Colour), "Painting with colour 14 (red 255, green 255, blue 84).");
  EXPECT_EQ(Part(WordsPart::Cell), "Cell 1, 0: transparent.");
  EXPECT_EQ(Part(WordsPart::Unsaved), "");
  Key(" ");
  EXPECT_EQ(Part(WordsPart::Cell), "Cell 1, 0: colour 14 (red 255, green 255, blue 84).");
  EXPECT_EQ(Part(WordsPart::Unsaved), "Changed since it was saved.");
  s.HotSpotX = 1;
  EXPECT_EQ(Part(WordsPart::Cell), "Cell 1, 0: colour 14 (red 255, green 255, blue 84), the hot spot.");
  Mouse(20, 33.8);
  EXPECT_EQ(Part(WordsPart::Cell), "") << "the pointer took over";
  s.CurrentColour = -1;
  EXPECT_EQ(Part(WordsPart::Colour), "Painting with transparency.");

  Key("\x13");
  EXPECT_EQ(Part(WordsPart::Entry), "Save as: ");
  for (char c : std::string("t.ico")) Key(std::string(1, c));
  EXPECT_EQ(Part(WordsPart::Entry), "Save as: t.ico");
  Key("\x1b");
  EXPECT_EQ(Part(WordsPart::Entry), "");

  s.StatusMessage = "File not found";
  ShowResult(ed);
  EXPECT_EQ(Part(WordsPart::Alert), "File not found. Enter dismisses it.");
  EXPECT_EQ(Part(WordsPart::Screen), "") << "the alert stands for the screen";
  Key("\r");
  EXPECT_EQ(Part(WordsPart::Alert), "");
}

// The question is said while the editor waits for its answer.
struct AnsweringKeyboard : HeadlessPlatform {
  Editor* ed = nullptr;
  std::vector<std::string> heard;
  std::string WaitKey() override {
    heard.push_back(ScreenInWords(*ed)[size_t(WordsPart::Question)]);
    return "n";
  }
};

TEST(ScreenWords, AQuestionIsSaidWhileItWaits) {
  AnsweringKeyboard hp;
  Editor ed;
  hp.ed = &ed;
  ed.io = hp.Services();
  StartUp(ed);
  LoopDriver loop{ed};
  hp.QueueKey("\x1b");
  loop.Passes(2);
  ASSERT_EQ(hp.heard.size(), 1u);
  EXPECT_EQ(hp.heard[0], "Abandon current icon and exit Tesselyn? Y or N.");
  EXPECT_EQ(ScreenInWords(ed)[size_t(WordsPart::Question)], "") << "once answered";
}

}  // namespace

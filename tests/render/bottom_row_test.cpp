#include "render/bottom_row.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "render/file_name_display.h"
#include "support/failing_display.h"
#include "support/rig.h"
#include "support/screen_text.h"
#include "support/started_editor.h"

namespace {

struct BottomRowTest : ::testing::Test {
  Rig rig;
  void SetUp() override { StartUp(rig.ed); }
  std::string Row() const { return ReadScreenText(rig.hp.screen, BottomRow, 1, 80); }
};

// An 80-column file-name line under a prompt or a question: nothing of the
// name is left in the last column.
TEST_F(BottomRowTest, APromptLeavesNothingOfAFullWidthLine) {
  rig.ed.state.FileName = "C:\\" + std::string(67, 'D') + "\\SMILE.ICO";
  ShowFileName(rig.ed);
  ASSERT_EQ(Row().back(), 'o');
  PromptOnBottomRow(rig.ed, "Load: ");
  EXPECT_EQ(Row(), "Load: " + std::string(74, ' '));
  rig.hp.QueueKey("n");
  AskOnBottomRow(rig.ed, "Abandon changes? _");
  EXPECT_EQ(Row(), "Abandon changes? _" + std::string(62, ' '));
}

TEST_F(BottomRowTest, TextIsWrittenAtItsColumnOverWhatIsThere) {
  PromptOnBottomRow(rig.ed, "Save as: ABCDEF_");
  PrintOnBottomRow(rig.ed, 10, "ABC_ ");
  EXPECT_EQ(Row().substr(0, 16), "Save as: ABC_ F_");
  ClearBottomRow(rig.ed);
  EXPECT_EQ(Row(), std::string(80, ' '));
}

TEST_F(BottomRowTest, TheAnswerComesInCapitals) {
  struct Case {
    std::string key, answer;
  };
  const Case cases[] = {{"y", "Y"}, {"Y", "Y"}, {"n", "N"}, {"\r", "\r"}, {"\xe9", "\xe9"}};
  for (const Case& c : cases) {
    rig.hp.QueueKey(c.key);
    EXPECT_EQ(AskOnBottomRow(rig.ed, "Exit Tesselyn? _"), c.answer) << c.key;
  }
}

struct FailingKeyboard : Keyboard {
  void BindHelpKey() override {}
  bool KeyWaiting() override { return false; }
  std::string ReadKey() override { return ""; }
  std::string WaitKey() override { throw std::runtime_error("no keyboard"); }
};

TEST_F(BottomRowTest, AKeyThatCannotBeReadIsNoAnswer) {
  FailingKeyboard keys;
  rig.ed.io.keyboard = &keys;
  EXPECT_EQ(AskOnBottomRow(rig.ed, "Exit Tesselyn? _"), std::nullopt);
}

TEST_F(BottomRowTest, AQuestionThatCannotBeShownIsStillAsked) {
  FailingDisplay display(rig.hp);
  display.Install(rig.ed);
  display.FailScreenUse(1);
  rig.hp.QueueKey("y");
  EXPECT_EQ(AskOnBottomRow(rig.ed, "Exit Tesselyn? _"), "Y");
}

}  // namespace

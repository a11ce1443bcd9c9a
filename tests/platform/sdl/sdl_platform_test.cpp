// The window's services that need no window: the command tail, the mouse
// ranges, the colour registers and text mode. Nothing here opens a display.
#include "platform/sdl/sdl_platform.h"

#include <gtest/gtest.h>

namespace {

TEST(SdlPlatform, CommandTailIsTheArgumentsJoinedInLatin1WithEditorSeparators) {
  struct Case {
    std::vector<std::string> args;
    std::string tail;
  } cases[] = {
      {{"tesselyn"}, ""},
      {{"tesselyn", "a.ico"}, "a.ico"},
      {{"tesselyn", "my", "icon.ico"}, "my icon.ico"},
      {{"tesselyn", " lead", ""}, " lead "},
      {{"tesselyn", "caf\xC3\xA9"}, "caf\xE9"},
      {{"tesselyn", "\xE2\x82\xAC.ico"}, "?.ico"},
      {{"tesselyn", "/home/me/Icons/Ship.ico"}, "\\home\\me\\Icons\\Ship.ico"},
  };
  for (const Case& c : cases) {
    std::vector<char*> argv;
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    SdlPlatform platform(int(argv.size()), argv.data());
    EXPECT_EQ(platform.CommandTail(), c.tail);
  }
}

TEST(SdlPlatform, ADriverThatShowsNothingIsRefusedUnlessAskedFor) {
  struct Case {
    const char* driver;
    const char* requested;
    bool shows;
  } cases[] = {
      {"x11", nullptr, true},  {"wayland", "", true}, {"offscreen", nullptr, false},
      {"dummy", "", false},    {"", nullptr, false},  {"offscreen", "offscreen", true},
      {"dummy", "x11", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(VideoDriverShowsWindows(c.driver, c.requested), c.shows)
        << c.driver << " / " << (c.requested ? c.requested : "-");
}

TEST(SdlPlatform, RangesConfineReadingsAndSwapWhenReversed) {
  char name[] = "tesselyn";
  char* argv[] = {name};
  SdlPlatform platform(1, argv);
  MouseReading r = platform.ReadMouse();  // no window: the mouse rests at 0, 0
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
  platform.SetHorizontalRange(700, 100);  // reversed, and past the screen
  platform.SetVerticalRange(20, 30);
  r = platform.ReadMouse();
  EXPECT_EQ(r.x, 100);
  EXPECT_EQ(r.y, 20);
  EXPECT_EQ(r.buttons, 0);
}

TEST(SdlPlatform, DisplayWithoutAWindowKeepsWhatIsDrawn) {
  char name[] = "tesselyn";
  char* argv[] = {name};
  SdlPlatform platform(1, argv);
  platform.Screen().At(5, 5) = 9;
  platform.EnterGraphicsMode();
  EXPECT_EQ(platform.Screen().At(5, 5), 0);
  platform.WriteColourRegister(99, 1, 2, 3);  // out of range: ignored
  platform.EnterTextMode();
  platform.TextLocate(30, 0);
  platform.TextPrint(std::string(200, 'x'));  // past the last row: dropped
  EXPECT_EQ(platform.WaitKey(), "\x1b");      // nothing to wait on
  EXPECT_EQ(platform.ReadKey(), "");
  EXPECT_FALSE(platform.KeyWaiting());
}

}  // namespace

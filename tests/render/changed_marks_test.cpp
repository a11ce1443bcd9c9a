// The changed boxes the drawing layer marks must cover every pixel that
// changed between two presents, over whole editor sessions: a pixel outside
// them would stay stale in the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "codecs/icon_file.h"
#include "model/coords.h"
#include "support/file_fixture.h"
#include "support/headless_platform.h"
#include "support/loop_driver.h"
#include "support/started_editor.h"

namespace {

// The headless platform, checking the marks at every point where the window
// presents: each mouse reading and each wait for a key.
class CheckingPlatform : public HeadlessPlatform {
 public:
  CheckingPlatform() : shown_(screen.pixels), shownRegisters_(registers) { screen.changed.Clear(); }

  MouseReading ReadMouse() override {
    Present();
    return HeadlessPlatform::ReadMouse();
  }
  std::string WaitKey() override {
    Present();
    return HeadlessPlatform::WaitKey();
  }

  // What the window would do: look at what changed since the last present,
  // then forget the marks.
  void Present() {
    ++presents;
    CheckPixels();
    bool coloursDiffer = false;
    for (int index = 0; index < 16; ++index) {
      const int reg = ColourRegisterMap[index];
      const ColourRegister &a = registers[size_t(reg)], &b = shownRegisters_[size_t(reg)];
      coloursDiffer |= a.red != b.red || a.green != b.green || a.blue != b.blue;
    }
    if (coloursDiffer && !screen.changed.ColoursChanged())
      ADD_FAILURE() << "present " << presents << ": a register changed unmarked";
    shown_ = screen.pixels;
    shownRegisters_ = registers;
    screen.changed.Clear();
  }

  int presents = 0, changedPixels = 0, missedPixels = 0;

 private:
  bool Marked(int x, int y) const {
    for (const PixelBox& b : screen.changed)
      if (x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) return true;
    return false;
  }
  void CheckPixels() {
    if (std::memcmp(shown_.data(), screen.pixels.data(), shown_.size()) == 0) return;
    for (int y = 0; y < ScreenHeight; ++y) {
      const size_t row = size_t(y) * ScreenWidth;
      if (std::memcmp(shown_.data() + row, screen.pixels.data() + row, ScreenWidth) == 0) continue;
      for (int x = 0; x < ScreenWidth; ++x) {
        if (shown_[row + size_t(x)] == screen.pixels[row + size_t(x)]) continue;
        ++changedPixels;
        if (Marked(x, y)) continue;
        if (missedPixels++ == 0)
          ADD_FAILURE() << "present " << presents << ": pixel " << x << "," << y << " changed unmarked";
      }
    }
  }

  std::vector<uint8_t> shown_;
  std::array<ColourRegister, ColourRegisterCount> shownRegisters_;
};

struct Session {
  CheckingPlatform hp;
  Editor ed;
  LoopDriver loop{ed};

  explicit Session(const std::string& tail) {
    hp.commandTail = tail;
    ed.io = hp.Services();
    StartUp(ed);
    loop.Passes(1);
  }
  // One pass at a logical point, then the present that ends it.
  void At(double x, double y, int buttons = 0) {
    hp.SetMouse(ToPixelX(ed, x), ToPixelY(ed, y), buttons);
    Pass();
  }
  void Click(double x, double y, int buttons = 1) {
    At(x, y, buttons);
    At(x, y, 0);
  }
  void Keys(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
      hp.QueueKey(k);
      Pass();
    }
  }
  void Pass() {
    loop.Passes(1);
    hp.Present();
  }
};

const std::string Esc = "\x1b", Enter = "\r", Delete = std::string("\0S", 2), F1 = "\x07", CtrlL = "\x0c";
constexpr double MatrixArrow[2] = {31.5, -3.5}, PaletteArrow[2] = {43, 3.5}, MenuArrow[2] = {-11.5, 8.5};

// Steps a person might take, in a fixed order.
using Script = std::function<void(Session&)>;

void PopEverythingOut(Session& r) {
  r.Click(MatrixArrow[0], MatrixArrow[1]);
  r.Click(MenuArrow[0], MenuArrow[1]);
}

void Drag(Session& r, double x0, double y0, double x1, double y1, int buttons, int steps) {
  for (int i = 0; i <= steps; ++i) r.At(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, buttons);
  r.At(x1, y1, 0);
}

// Random presses, drags and keys over the whole screen: every panel's
// drawing, in orders nobody would plan. No key here can end the session.
void Wander(Session& r, unsigned seed, int steps) {
  std::mt19937 random(seed);
  const std::vector<std::string> keys = {"r",  "g", "b",   "+", "-", "7", Delete,
                                         "\b", Esc, Enter, " ", "n", F1};
  for (int i = 0; i < steps; ++i) {
    const int px = int(random() % ScreenWidth), py = int(random() % ScreenHeight);
    switch (random() % 8) {
      case 0:
        r.Keys({keys[random() % keys.size()]});
        break;
      case 1:
      case 2: {
        const int buttons = 1 + int(random() % 3);
        for (int k = 0, n = 1 + int(random() % 6); k < n; ++k) {
          r.hp.SetMouse(std::clamp(px + k * 9, 0, 639), std::clamp(py + k * 5, 0, 479), buttons);
          r.Pass();
        }
        break;
      }
      default:
        r.hp.SetMouse(px, py, int(random() % 4 == 0));
        r.Pass();
        break;
    }
  }
}

TEST(ChangedMarks, CoverEveryChangedPixelOverWholeSessions) {
  struct Case {
    const char* name;
    std::string tail;
    Script script;
  };
  const Case cases[] = {
      {"painting and picking in every colour", "",
       [](Session& r) {
         PopEverythingOut(r);
         for (int colour = 0; colour < 17; ++colour) {
           r.Click(38.5, 5.7 + colour * 1.3);
           Drag(r, 0.5 + colour, 2.5, 30.5 - colour, 29.5, 1, 12);
         }
         r.Click(4.5, 4.5, 2);
         r.Click(4.5, 4.5, 2);  // a quick second pick marks the hot spot
         Drag(r, -5, 16, 40, 16, 3, 30);
         r.Click(PaletteArrow[0], PaletteArrow[1]);
         Drag(r, 10.5, 30.5, 31.5, 0.5, 1, 20);
       }},
      {"levels, registers and the mixer", "",
       [](Session& r) {
         PopEverythingOut(r);
         r.Click(38.5, 9);
         for (const char* channel : {"r", "g", "b"}) r.Keys({channel, "9", "+", "+", "-", Delete, "6", "3"});
         r.Keys({Esc});
         for (double y = 28.5; y < 36; y += 0.7)
           for (double x : {38.0, 39.5, 41.5}) r.Click(x, y);
       }},
      {"questions, the help page and a failed load", "",
       [](Session& r) {
         r.Keys({Esc, "n", F1, "x"});
         PopEverythingOut(r);
         r.Keys({CtrlL, "n", "o", "n", "e", Enter, " "});
         r.Click(MenuArrow[0], MenuArrow[1]);
         for (int item = 0; item < 6; ++item) r.Click(-7.5, r.ed.state.MenuRowTop[size_t(item)] + 0.5);
         r.Keys({F1, Enter, Esc, Esc});
       }},
      {"a loaded icon, then the Sketch Pad", "ship.ico",
       [](Session& r) {
         r.Keys({" "});
         PopEverythingOut(r);
         r.Click(-7.5, r.ed.state.MenuRowTop[4] + 0.5);  // Sketch, asked and answered Y
         r.Keys({"y"});
         Drag(r, 2, 2, 30, 30, 1, 40);
         Drag(r, 30, 2, 2, 30, 2, 40);
         Drag(r, -12, 35, 44, -4, 1, 60);
       }},
      {"wandering", "", [](Session& r) { Wander(r, 1, 1500); }},
      {"wandering with everything out", "",
       [](Session& r) {
         PopEverythingOut(r);
         Wander(r, 2, 1500);
       }},
  };
  const TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tail = c.tail.empty() ? "" : folder / c.tail;
    if (!tail.empty()) {
      Editor source;
      for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 32; ++y) source.icon.cell[size_t(x)][size_t(y)] = (x * 7 + y) % 17 - 1;
      for (int i = 0; i < 16; ++i) source.palette.entry[size_t(i)].level = {i * 16, 255 - i * 8, i * 5};
      auto bytes = EncodeIcon(PictureOf(source));
      std::FILE* f = std::fopen(tail.c_str(), "wb");
      ASSERT_TRUE(f);
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    Session run(tail);
    c.script(run);
    EXPECT_FALSE(run.loop.ended);
    EXPECT_GT(run.hp.changedPixels, 0);
    EXPECT_EQ(run.hp.missedPixels, 0);
  }
}

}  // namespace

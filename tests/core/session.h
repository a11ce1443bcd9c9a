#pragma once
// A scripted editor session for the loop and click tests: the real start-up
// and main loop on the headless platform, the mouse aimed in WorldCoords.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "core/start_up.h"
#include "model/coords.h"
#include "render/pointer.h"
#include "support/headless_platform.h"
#include "support/loop_driver.h"

constexpr int LeftButton = 1, RightButton = 2, BothButtons = 3;

// The headless platform, counting the uses of the screen and failing on
// request: each fault counter makes that many next calls throw.
class TestPlatform : public HeadlessPlatform {
 public:
  Raster& Screen() override {
    ++screenUses;
    return HeadlessPlatform::Screen();
  }
  MouseReading ReadMouse() override {
    if (mouseFaults > 0) {
      --mouseFaults;
      throw std::runtime_error("mouse driver");
    }
    return HeadlessPlatform::ReadMouse();
  }
  std::string ReadKey() override {
    if (keyFaults > 0) {
      --keyFaults;
      throw 7;  // not even a std::exception
    }
    return HeadlessPlatform::ReadKey();
  }
  double SecondsSinceMidnight() override {
    if (clockFaults > 0) {
      --clockFaults;
      throw std::bad_alloc();
    }
    return HeadlessPlatform::SecondsSinceMidnight();
  }

  int screenUses = 0;
  int mouseFaults = 0, keyFaults = 0, clockFaults = 0;
};

class SessionTest : public ::testing::Test {
 protected:
  SessionTest() {
    ed.io = hp.Services();
    StartUp(ed);
    // Park the pointer on the black strip above the status line.
    hp.SetMouse(Px(16), Py(33.8));
  }

  int Px(double x) const { return ToPixelX(ed, x); }
  int Py(double y) const { return ToPixelY(ed, y); }
  // Puts the mouse at a logical point with these buttons and runs passes.
  void Mouse(double x, double y, int buttons = 0, int passes = 1) {
    hp.SetMouse(Px(x), Py(y), buttons);
    loop.Passes(passes);
  }
  // A press held for some passes, then the release, all at one point.
  void Click(double x, double y, int buttons = LeftButton, int heldPasses = 1) {
    Mouse(x, y, buttons, heldPasses);
    Mouse(x, y, 0);
  }
  // The screen without the arrow on it; the next pass shows it again.
  const Raster& Screen() {
    HidePointer(ed);
    return hp.screen;
  }
  int Pixel(double x, double y) { return Screen().At(Px(x), Py(y)); }

  TestPlatform hp;
  Editor ed;
  EditorState& s = ed.state;
  LoopDriver loop{ed};
};

#pragma once
// A display that fails on request, in front of the headless one: for the
// editor's handling of a screen access that throws part-way through a step.
#include <stdexcept>
#include <string>

#include "model/editor.h"
#include "support/headless_platform.h"

class FailingDisplay : public Display {
 public:
  explicit FailingDisplay(HeadlessPlatform& hp) : hp_(hp) {}
  // Puts this display in front of the editor's.
  void Install(Editor& ed) { ed.io.display = this; }
  // The use'th screen access from now (1 = the next) throws; 0 fails none.
  void FailScreenUse(int use) {
    uses = 0;
    failAt_ = use;
  }

  Raster& Screen() override {
    if (++uses == failAt_) {
      failAt_ = 0;
      throw std::runtime_error("screen access failed");
    }
    return hp_.Screen();
  }
  void EnterGraphicsMode() override { hp_.EnterGraphicsMode(); }
  void WriteColourRegister(int reg, uint8_t red, uint8_t green, uint8_t blue) override {
    hp_.WriteColourRegister(reg, red, green, blue);
  }
  void EnterTextMode() override { hp_.EnterTextMode(); }
  void TextLocate(int row, int column) override { hp_.TextLocate(row, column); }
  void TextPrint(const std::string& text) override { hp_.TextPrint(text); }

  int uses = 0;  // screen accesses since FailScreenUse (or since made)

 private:
  HeadlessPlatform& hp_;
  int failAt_ = 0;
};

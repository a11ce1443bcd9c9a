#pragma once
// The display as the editor writes it, kept for a window or a canvas to show:
// the graphics screen with its change marks, the colour registers and the
// text mode's cells. A platform derives from it and presents what it says
// is pending.
#include <string>

#include "platform/display.h"
#include "platform/frame_conversion.h"

// What a present has to put up.
struct PendingFrame {
  const Raster* frame = nullptr;  // the screen, or the text mode's cells as pixels
  bool rendered = false;          // text cells made into pixels anew: all of the frame
  bool recoloured = false;        // the colours shown changed: a new table and all of the frame
  bool marked = false;            // the screen's marked boxes (graphics mode only)
};

class DisplayState : public Display {
 public:
  DisplayState();

  void EnterGraphicsMode() override;
  Raster& Screen() override { return screen_; }
  void WriteColourRegister(int reg, uint8_t red, uint8_t green, uint8_t blue) override;
  void EnterTextMode() override;
  void TextLocate(int row, int column) override;
  void TextPrint(const std::string& text) override;

 protected:
  PendingFrame Pending();
  // The colours of the frame Pending gives, for a new table.
  ShownColours ColoursNow() const;
  // After a present that built its table from ColoursNow.
  void ColoursShown();
  // After a present that put up everything Pending asked for.
  void Shown();

  Raster screen_{ScreenWidth, ScreenHeight};
  ColourRegisters registers_{};
  bool textMode_ = false;

 private:
  TextCells cells_{};
  int textRow_ = 1, textColumn_ = 1;
  bool textDirty_ = true;
  Raster textFrame_;  // sized when the text mode is first shown
  bool coloursValid_ = false;
  bool coloursForText_ = false;  // the last table was the text mode's
};

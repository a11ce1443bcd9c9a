#include "platform/display_state.h"

#include <algorithm>

DisplayState::DisplayState() {
  for (int r = 0; r < ColourRegisterCount; ++r) registers_[size_t(r)] = DefaultColourRegister(r);
  for (auto& row : cells_) row.fill(' ');
}

void DisplayState::EnterGraphicsMode() {
  textMode_ = false;
  std::fill(screen_.pixels.begin(), screen_.pixels.end(), uint8_t(0));
  for (int r = 0; r < ColourRegisterCount; ++r) registers_[size_t(r)] = DefaultColourRegister(r);
  screen_.MarkAllChanged();
  screen_.changed.MarkColours();
}

void DisplayState::WriteColourRegister(int reg, uint8_t red, uint8_t green, uint8_t blue) {
  if (reg < 0 || reg >= ColourRegisterCount) return;
  const ColourRegister now{uint8_t(red & 63), uint8_t(green & 63), uint8_t(blue & 63)};
  if (RegisterChangesColours(registers_[size_t(reg)], now, reg)) screen_.changed.MarkColours();
  registers_[size_t(reg)] = now;
}

void DisplayState::EnterTextMode() {
  textMode_ = true;
  for (auto& row : cells_) row.fill(' ');
  textRow_ = 1;
  textColumn_ = 1;
  textDirty_ = true;
}

void DisplayState::TextLocate(int row, int column) {
  textRow_ = std::clamp(row, 1, TextModeRows);
  textColumn_ = std::clamp(column, 1, TextModeColumns);
}

void DisplayState::TextPrint(const std::string& text) {
  for (char c : text) {
    if (textColumn_ > TextModeColumns) {
      textColumn_ = 1;
      ++textRow_;
    }
    if (textRow_ > TextModeRows) break;
    cells_[size_t(textRow_ - 1)][size_t(textColumn_ - 1)] = uint8_t(c);
    ++textColumn_;
  }
  textDirty_ = true;
}

PendingFrame DisplayState::Pending() {
  PendingFrame p;
  if (textMode_ && textDirty_) {
    if (textFrame_.pixels.empty()) textFrame_ = Raster(ScreenWidth, ScreenHeight);
    RenderTextCells(cells_, textFrame_);
    textDirty_ = false;
    p.rendered = true;
  }
  // In text mode the screen's marks wait for the return to graphics mode,
  // which marks all of it anyway.
  const ChangedArea& changes = screen_.changed;
  p.recoloured =
      !coloursValid_ || (textMode_ ? !coloursForText_ : coloursForText_ || changes.ColoursChanged());
  p.marked = !textMode_ && changes.Count() > 0;
  p.frame = textMode_ ? &textFrame_ : &screen_;
  return p;
}

ShownColours DisplayState::ColoursNow() const {
  return textMode_ ? TextModeColours() : ColoursThroughRegisters(registers_);
}

void DisplayState::ColoursShown() {
  coloursValid_ = true;
  coloursForText_ = textMode_;
}

void DisplayState::Shown() {
  if (!textMode_) screen_.changed.Clear();
}

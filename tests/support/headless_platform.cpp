#include "support/headless_platform.h"

#include <algorithm>
#include <cstdio>

#include "support/png_writer.h"

HeadlessPlatform::HeadlessPlatform() {
  for (auto& row : textCells) row.fill(' ');
  for (int r = 0; r < ColourRegisterCount; ++r) registers[size_t(r)] = DefaultColourRegister(r);
}

Platform HeadlessPlatform::Services() {
  Platform p;
  p.display = this;
  p.mouse = this;
  p.keyboard = this;
  p.clock = this;
  p.tone = this;
  p.files = &files;
  p.process = this;
  p.clipboard = this;
  return p;
}

void HeadlessPlatform::EnterGraphicsMode() {
  ++graphicsModeEntries;
  textMode = false;
  std::fill(screen.pixels.begin(), screen.pixels.end(), uint8_t(0));
  for (int r = 0; r < ColourRegisterCount; ++r) registers[size_t(r)] = DefaultColourRegister(r);
  screen.MarkAllChanged();
  screen.changed.MarkColours();
}

void HeadlessPlatform::WriteColourRegister(int reg, uint8_t red, uint8_t green, uint8_t blue) {
  if (reg < 0 || reg >= ColourRegisterCount) return;
  registerWrites.push_back(reg);
  const ColourRegister now{uint8_t(red & 63), uint8_t(green & 63), uint8_t(blue & 63)};
  if (RegisterChangesColours(registers[size_t(reg)], now, reg)) screen.changed.MarkColours();
  registers[size_t(reg)] = now;
}

void HeadlessPlatform::EnterTextMode() {
  ++textModeEntries;
  textMode = true;
  for (auto& row : textCells) row.fill(' ');
  textRow = 1;
  textColumn = 1;
}

void HeadlessPlatform::TextLocate(int row, int column) {
  textRow = std::clamp(row, 1, TextModeRows);
  textColumn = std::clamp(column, 1, TextModeColumns);
}

void HeadlessPlatform::TextPrint(const std::string& text) {
  for (char c : text) {
    if (textColumn > TextModeColumns) {
      textColumn = 1;
      ++textRow;
    }
    if (textRow > TextModeRows) return;
    textCells[size_t(textRow - 1)][size_t(textColumn - 1)] = c;
    ++textColumn;
  }
}

std::string HeadlessPlatform::TextRow(int row) const {
  const auto& cells = textCells[size_t(std::clamp(row, 1, TextModeRows) - 1)];
  return std::string(cells.begin(), cells.end());
}

MouseReading HeadlessPlatform::ReadMouse() {
  ++mousePolls;
  if (!mouseQueue.empty()) {
    lastMouse = mouseQueue.front();
    mouseQueue.pop_front();
  }
  MouseReading r = lastMouse;
  if (hMin >= 0) r.x = std::clamp(r.x, hMin, hMax);
  if (vMin >= 0) r.y = std::clamp(r.y, vMin, vMax);
  return r;
}

void HeadlessPlatform::SetHorizontalRange(int minimum, int maximum) {
  hMin = minimum;
  hMax = maximum;
}

void HeadlessPlatform::SetVerticalRange(int minimum, int maximum) {
  vMin = minimum;
  vMax = maximum;
}

void HeadlessPlatform::SetMouse(int x, int y, int buttons) {
  mouseQueue.clear();
  lastMouse = {buttons, x, y};
}

void HeadlessPlatform::QueueKeys(const std::string& text) {
  for (char c : text) keys.push_back(std::string(1, c));
}

std::string HeadlessPlatform::ReadKey() {
  if (keys.empty()) return "";
  std::string k = keys.front();
  keys.pop_front();
  return k;
}

std::string HeadlessPlatform::WaitKey() {
  if (keys.empty()) {
    ++emptyWaits;
    return keyWhenEmpty;
  }
  return ReadKey();
}

bool HeadlessPlatform::SavePng(const std::string& path) const {
  std::vector<uint8_t> rgb;
  rgb.reserve(size_t(ScreenWidth) * ScreenHeight * 3);
  auto expand = [](uint8_t v) { return uint8_t((v * 255 + 31) / 63); };
  for (uint8_t index : screen.pixels) {
    ColourRegister c = Shown(index);
    rgb.insert(rgb.end(), {expand(c.red), expand(c.green), expand(c.blue)});
  }
  return WritePng(path, ScreenWidth, ScreenHeight, 3, rgb);
}

#include "platform/headless_platform.h"

#include <png.h>

#include <algorithm>
#include <cstdio>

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
  return p;
}

void HeadlessPlatform::EnterGraphicsMode() {
  ++graphicsModeEntries;
  textMode = false;
  std::fill(screen.pixels.begin(), screen.pixels.end(), uint8_t(0));
  for (int r = 0; r < ColourRegisterCount; ++r) registers[size_t(r)] = DefaultColourRegister(r);
}

void HeadlessPlatform::WriteColourRegister(int reg, uint8_t red, uint8_t green, uint8_t blue) {
  if (reg < 0 || reg >= ColourRegisterCount) return;
  registerWrites.push_back(reg);
  registers[size_t(reg)] = {uint8_t(red & 63), uint8_t(green & 63), uint8_t(blue & 63)};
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
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, ScreenWidth, ScreenHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> row(size_t(ScreenWidth) * 3);
  auto expand = [](uint8_t v) { return png_byte((v * 255 + 31) / 63); };
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      ColourRegister c = Shown(screen.At(x, y));
      row[size_t(x) * 3] = expand(c.red);
      row[size_t(x) * 3 + 1] = expand(c.green);
      row[size_t(x) * 3 + 2] = expand(c.blue);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

#pragma once
// A scripted editor session: the real start-up and main loop on the headless
// platform (counting screen uses, failing on request), the mouse aimed in
// WorldCoords, a fresh folder for files and a record of the one-key
// questions.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "codecs/icon_file.h"
#include "model/coords.h"
#include "model/picture_state.h"
#include "render/pointer.h"
#include "support/file_fixture.h"
#include "support/headless_platform.h"
#include "support/loop_driver.h"
#include "support/screen_text.h"
#include "support/started_editor.h"

constexpr int LeftButton = 1, RightButton = 2, BothButtons = 3;
// Menu items in menu order.
constexpr int LoadItem = 0, SaveItem = 1, NewItem = 2, RevertItem = 3, SketchItem = 4, QuitItem = 5;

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

// Forwards to the headless keyboard and notes the bottom row each time the
// editor waits for a key: what the question looked like when it was asked.
struct QuestionRecorder : Keyboard {
  HeadlessPlatform& hp;
  std::vector<std::string> asked;
  explicit QuestionRecorder(HeadlessPlatform& h) : hp(h) {}
  void BindHelpKey() override { hp.BindHelpKey(); }
  bool KeyWaiting() override { return hp.KeyWaiting(); }
  std::string ReadKey() override { return hp.ReadKey(); }
  std::optional<bool> LastKeyShifted() const override { return hp.LastKeyShifted(); }
  std::string WaitKey() override {
    std::string row = ReadScreenText(hp.screen, 30, 1, 80);
    row.erase(row.find_last_not_of(' ') + 1);
    asked.push_back(row);
    return hp.WaitKey();
  }
};

struct Session {
  TestPlatform hp;
  Editor ed;
  EditorState& s = ed.state;
  LoopDriver loop{ed};
  QuestionRecorder questions{hp};
  TempFolder folder;

  // Starts the editor with this command tail and runs the first pass.
  explicit Session(const std::string& tail = "") : Session(tail, true) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  int Px(double x) const { return ToPixelX(ed, x); }
  int Py(double y) const { return ToPixelY(ed, y); }
  void Passes(int n = 1) { loop.Passes(n); }
  // Puts the mouse at a logical point with these buttons and runs passes.
  void Mouse(double x, double y, int buttons = 0, int passes = 1) {
    hp.SetMouse(Px(x), Py(y), buttons);
    loop.Passes(passes);
  }
  void MouseAt(double x, double y, int buttons = 0) { Mouse(x, y, buttons); }
  // A press held for some passes, then the release, all at one point.
  void Click(double x, double y, int buttons = LeftButton, int heldPasses = 1) {
    Mouse(x, y, buttons, heldPasses);
    Mouse(x, y, 0);
  }
  // Queues keys and runs one pass per key.
  void Type(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
      hp.QueueKey(k);
      loop.Passes(1);
    }
  }
  void TypeText(const std::string& text) {
    for (char c : text) Type({std::string(1, c)});
  }
  void PopMenuOut() {
    if (!s.MenuOut) Click(-11.5, 8.5);
  }
  // The middle of a menu item (the menu must be out).
  double ItemY(int item) const { return s.MenuRowTop[size_t(item)] + 0.5; }
  void ClickMenu(int item) { Click(-7.5, ItemY(item)); }

  // The screen without the arrow on it; the next pass shows it again.
  const Raster& Screen() {
    HidePointer(ed);
    return hp.screen;
  }
  int Pixel(double x, double y) { return Screen().At(Px(x), Py(y)); }
  std::string Row(int row, int column = 1, int count = 80) const {
    return ReadScreenText(hp.screen, row, column, count);
  }
  // The bottom row without its trailing blanks.
  std::string BottomRow() const {
    std::string r = Row(30);
    r.erase(r.find_last_not_of(' ') + 1);
    return r;
  }
  bool AlertShows(const std::string& message) const { return Row(13).find(message) != std::string::npos; }

  // Writes an icon file of the given cells and palette.
  void WriteIcon(const std::string& path, int fill, const Palette& palette) const {
    Editor source;
    for (auto& column : source.icon.cell) column.fill(fill);
    source.palette = palette;
    auto bytes = EncodeIcon(PictureOf(source));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  static std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 protected:
  // Starts the editor; runs the first pass only when `firstPass`.
  Session(const std::string& tail, bool firstPass) {
    ed.io = hp.Services();
    hp.commandTail = tail;
    ed.io.keyboard = &questions;
    StartUp(ed);
    if (firstPass) loop.Passes(1);
  }
};

// A session as a test fixture, before its first pass, with the pointer parked
// on the black strip above the status line.
class SessionTest : public ::testing::Test, public Session {
 protected:
  SessionTest() : Session("", false) { hp.SetMouse(Px(16), Py(33.8)); }
};

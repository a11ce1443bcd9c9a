#pragma once
// A started editor on the headless platform, driven through the real main
// loop, with a fresh folder for files and a record of the one-key questions.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "imagefiles/icon_writer.h"
#include "model/coords.h"
#include "support/loop_driver.h"
#include "support/rig.h"
#include "support/screen_text.h"
#include "support/started_editor.h"
#include "support/temp_folder.h"

// Forwards to the headless keyboard and notes the bottom row each time the
// editor waits for a key: what the question looked like when it was asked.
struct QuestionRecorder : Keyboard {
  HeadlessPlatform& hp;
  std::vector<std::string> asked;
  explicit QuestionRecorder(HeadlessPlatform& h) : hp(h) {}
  void BindHelpKey() override { hp.BindHelpKey(); }
  bool KeyWaiting() override { return hp.KeyWaiting(); }
  std::string ReadKey() override { return hp.ReadKey(); }
  std::string WaitKey() override {
    std::string row = ReadScreenText(hp.screen, 30, 1, 80);
    row.erase(row.find_last_not_of(' ') + 1);
    asked.push_back(row);
    return hp.WaitKey();
  }
};

struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    std::string made = MakeTempFolder(std::filesystem::temp_directory_path().string(), "tesselyn-commands-");
    if (!made.empty()) path = made;
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// Menu item tops in menu order, and pixel positions inside each item.
constexpr int LoadItem = 0, SaveItem = 1, NewItem = 2, RevertItem = 3, SketchItem = 4, QuitItem = 5;

struct Session {
  Rig rig;
  Editor& ed = rig.ed;
  EditorState& s = rig.ed.state;
  HeadlessPlatform& hp = rig.hp;
  LoopDriver loop{rig.ed};
  QuestionRecorder questions{rig.hp};
  TempFolder folder;

  // Starts the editor with this command tail and runs the first pass.
  explicit Session(const std::string& tail = "") {
    hp.commandTail = tail;
    ed.io.keyboard = &questions;
    StartUp(ed);
    loop.Passes(1);
  }

  void Passes(int n = 1) { loop.Passes(n); }
  // Queues keys and runs one pass per key (and one more for the pointer).
  void Type(const std::vector<std::string>& keys) {
    for (const std::string& k : keys) {
      hp.QueueKey(k);
      loop.Passes(1);
    }
  }
  void TypeText(const std::string& text) {
    for (char c : text) Type({std::string(1, c)});
  }
  // Moves to a logical point with these buttons for one pass.
  void MouseAt(double x, double y, int buttons = 0) {
    hp.SetMouse(ToPixelX(ed, x), ToPixelY(ed, y), buttons);
    loop.Passes(1);
  }
  // Presses and releases at a logical point.
  void Click(double x, double y) {
    MouseAt(x, y, 1);
    MouseAt(x, y, 0);
  }
  void PopMenuOut() {
    if (!s.MenuOut) Click(-11.5, 8.5);
  }
  // The middle of a menu item (the menu must be out).
  double ItemY(int item) const { return s.MenuRowTop[size_t(item)] + 0.5; }
  void ClickMenu(int item) { Click(-7.5, ItemY(item)); }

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
};

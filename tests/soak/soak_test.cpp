// Random sessions against the whole editor: mouse moves, presses, releases
// and keys, with the editor's invariants checked after every pass.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/start_up.h"
#include "model/coords.h"
#include "render/pointer.h"
#include "support/loop_driver.h"
#include "support/rig.h"

namespace {

struct Span {
  int row, x0, x1;  // pixels x0..x1 of one row, inclusive
};

// The pixels outside the five regions, which nothing may ever draw on.
std::vector<Span> OutsideSpans(Editor& ed) {
  struct Rect {
    int x0, y0, x1, y1;
  };
  auto rect = [&](double a, double b, double c, double d) {
    return Rect{ToPixelX(ed, a), ToPixelY(ed, b), ToPixelX(ed, c), ToPixelY(ed, d)};
  };
  double previewTop = -1.0 / 11.833004 * 31;  // the preview's top, about -2.62
  const Rect regions[] = {
      rect(-1, -5, 33, 33),                             // icon matrix
      rect(-12.8, 7, -3, 30.3),                         // main menu
      rect(-12.8, previewTop - 1, -8, 1),               // preview
      rect(36, 2, 45, 33.2),                            // palette
      rect(-13, 34.5, 45, 34.55),                       // separator strip
      {0, 16 * 29, ScreenWidth - 1, ScreenHeight - 1},  // text row 30
  };
  std::vector<Span> spans;
  for (int y = 0; y < ScreenHeight; ++y) {
    std::vector<bool> inside(ScreenWidth, false);
    for (const Rect& r : regions)
      if (y >= r.y0 && y <= r.y1)
        for (int x = std::max(r.x0, 0); x <= std::min(r.x1, ScreenWidth - 1); ++x) inside[size_t(x)] = true;
    for (int x = 0; x < ScreenWidth;) {
      if (inside[size_t(x)]) {
        ++x;
        continue;
      }
      int start = x;
      while (x < ScreenWidth && !inside[size_t(x)]) ++x;
      spans.push_back({y, start, x - 1});
    }
  }
  return spans;
}

class Soak {
 public:
  Soak(uint32_t seed, std::string folder) : random_(seed), folder_(std::move(folder)) { Start(); }

  void Step() {
    ChooseInput();
    loop_->Passes(1);
    if (loop_->ended) Start();
    Check();
  }

 private:
  void Start() {
    loop_.reset();
    rig_ = std::make_unique<Rig>();
    loop_ = std::make_unique<LoopDriver>(rig_->ed);
    StartUp(rig_->ed);
    if (outside_.empty()) outside_ = OutsideSpans(rig_->ed);
  }

  int Pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random_)); }

  // A point somewhere useful most of the time: the grid, the panels' arrows,
  // the menu column, the palette and mixer, the Ok button.
  void MovePointer() {
    Editor& ed = rig_->ed;
    struct Area {
      double x0, y0, x1, y1;
    };
    static const Area areas[] = {
        {0, 0, 32, 32},           {31, -4, 32, -3},         {42.5, 3, 43.5, 4},
        {-12, 8, -11, 9},         {-10.5, 10, -4.5, 29},    {37, 5, 42.5, 28},
        {37.6, 28.3, 41.9, 31.9}, {14.4, 13.3, 16.1, 14.6}, {-12.8, -4.24, 44.8, 36.24},
    };
    const Area& a = areas[Pick(int(std::size(areas)))];
    std::uniform_real_distribution<double> fx(a.x0, a.x1), fy(a.y0, a.y1);
    x_ = ToPixelX(ed, fx(random_));
    y_ = ToPixelY(ed, fy(random_));
    if (Pick(50) == 0) x_ = 700;  // beyond the screen: the driver confines it
  }

  void TypeKey() {
    HeadlessPlatform& hp = rig_->hp;
    const EditorState& s = rig_->ed.state;
    if (!s.EntryMode.empty()) {
      TypeNameKey();
      return;
    }
    static const std::vector<std::string> keys = {
        "\x1b",
        "\r",
        " ",
        "\x0c",
        "\x13",
        "\x07",
        "r",
        "g",
        "b",
        "R",
        "0",
        "5",
        "9",
        "+",
        "-",
        "=",
        ".",
        ",",
        "<",
        ">",
        "\b",
        std::string("\0S", 2),
        std::string("\0H", 2),
        std::string("\0<", 2),
        "?",
        "x",
        "\x01",
        CloseRequestKey,
        // The tools, and the selection's clipboard keys.
        "p",
        "l",
        "u",
        "U",
        "O",
        "f",
        "w",
        "m",
        "m",
        "\x03",
        "\x18",
        "\x16",
        // Undo, redo and the picture commands, often enough to walk the
        // history both ways.
        "\x1a",
        "\x1a",
        "\x19",
        CtrlShiftZKey,
        std::string("\0=", 2),
        std::string("\0>", 2),
        std::string("\0?", 2),
        std::string("\0@", 2),
        std::string("\0A", 2),
        std::string("\0B", 2),
        std::string("\0C", 2),
        std::string("\0D", 2),
    };
    hp.QueueKey(keys[size_t(Pick(int(keys.size())))]);
  }

  // During a file-name entry, names stay inside the test's folder: the
  // harness puts the folder in front of the typed name (names take "\" as
  // the separator) before anything can commit it.
  void TypeNameKey() {
    HeadlessPlatform& hp = rig_->hp;
    std::string& text = rig_->ed.state.EntryText;
    std::string prefix = NameFolder();
    if (text.rfind(prefix, 0) != 0) text = prefix;
    switch (Pick(8)) {
      case 0:
        hp.QueueKey("\x1b");
        break;
      case 1:
        if (text.size() > prefix.size()) hp.QueueKey("\r");
        break;
      case 2:
        if (text.size() > prefix.size()) hp.QueueKey("\b");
        break;
      default:
        hp.QueueKey(std::string(1, "abcxyz019.BMPico"[Pick(16)]));
    }
  }

  std::string NameFolder() const {
    std::string name = folder_ + "/";
    for (char& c : name)
      if (c == '/') c = '\\';
    return name;
  }

  void ChooseInput() {
    HeadlessPlatform& hp = rig_->hp;
    static const char* const answers[] = {"N", "n", "Y", "\r", "\x1b", "x"};
    hp.keyWhenEmpty = answers[Pick(int(std::size(answers)))];
    hp.time += std::uniform_real_distribution<double>(0, 0.7)(random_);
    if (hp.time >= 86400) hp.time -= 86400;
    int roll = Pick(100);
    if (roll < 10) {
      // One key in flight at a time, so that what a key does is decided
      // by the state this step saw.
      if (hp.keys.empty()) TypeKey();
    } else if (roll < 60) {
      MovePointer();
    } else if (roll < 75) {
      buttons_ = Pick(4);
    } else if (roll < 90) {
      buttons_ = 0;
    }
    hp.SetMouse(x_, y_, buttons_);
  }

  void Check() {
    Editor& ed = rig_->ed;
    for (const auto& column : ed.icon.cell)
      for (int v : column) ASSERT_TRUE(v >= -1 && v <= 15) << "cell value " << v;
    const EditorState& s = ed.state;
    if (s.PaletteOut && s.CurrentColour >= 0 && s.CurrentColour <= 15) {
      for (int32_t level : ed.palette.entry[size_t(s.CurrentColour)].level)
        ASSERT_TRUE(level >= 0 && level <= 255) << "level " << level;
    }
    ASSERT_TRUE(s.CurrentColour >= -1 && s.CurrentColour <= 15);
    const History& h = ed.history;
    ASSERT_TRUE(h.done <= h.steps.size() && h.steps.size() <= HistoryCapacity);
    ASSERT_LE(h.bytes, HistoryByteBudget);
    // Take the pointer off: one exclusive-or copy while it is shown, so
    // what remains outside the regions must be black.
    if (s.PointerVisible) XorPointer(ed, s.PointerX, s.PointerY);
    const Raster& screen = rig_->hp.screen;
    for (const Span& span : outside_)
      for (int x = span.x0; x <= span.x1; ++x)
        ASSERT_EQ(screen.At(x, span.row), 0) << "drawn outside the regions at " << x << ", " << span.row;
    if (s.PointerVisible) XorPointer(ed, s.PointerX, s.PointerY);
  }

  std::mt19937 random_;
  std::string folder_;
  std::unique_ptr<Rig> rig_;
  std::unique_ptr<LoopDriver> loop_;
  std::vector<Span> outside_;
  int x_ = 320, y_ = 240, buttons_ = 0;
};

TEST(Soak, RandomSessionsKeepTheEditorsInvariants) {
  long events = 20000;
  if (const char* e = std::getenv("TESSELYN_SOAK_EVENTS")) events = std::strtol(e, nullptr, 10);
  uint32_t seed = 20261222;
  if (const char* e = std::getenv("TESSELYN_SOAK_SEED")) seed = uint32_t(std::strtoul(e, nullptr, 10));
  std::string folder =
      (std::filesystem::temp_directory_path() / ("tesselyn-soak-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(folder);
  // Whatever name a session makes up, it lands in the test's folder.
  std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  {
    Soak soak(seed, folder);
    for (long i = 0; i < events; ++i) {
      soak.Step();
      if (::testing::Test::HasFatalFailure()) {
        ADD_FAILURE() << "after " << i << " events (seed " << seed << ")";
        break;
      }
    }
  }
  std::filesystem::current_path(before);
  std::filesystem::remove_all(folder);
}

}  // namespace

#include "render/screen_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/coords.h"
#include "render/file_name_display.h"
#include "render/matrix_panel.h"
#include "render/menu_panel.h"
#include "render/palette_panel.h"
#include "render/pointer.h"
#include "support/failing_display.h"
#include "support/rig.h"
#include "support/started_editor.h"

namespace {

struct PixelRect {
  int x0, y0, x1, y1;
  bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// A region's rectangle in pixels, from its logical corners, clipped.
PixelRect RegionRect(const Editor& ed, double x0, double y0, double x1, double y1) {
  PixelPoint a = ToPixel(ed, x0, y0), b = ToPixel(ed, x1, y1);
  return {std::max(a.x, 0), std::max(a.y, 0), std::min(b.x, ScreenWidth - 1),
          std::min(b.y, ScreenHeight - 1)};
}

enum Region { Matrix, Menu, Preview, PaletteRegion, Status, RegionCount };

struct Layout {
  std::vector<PixelRect> rects[RegionCount];
  explicit Layout(const Editor& ed) {
    double previewTop = -31 / 11.833004;
    rects[Matrix] = {RegionRect(ed, -1, -5, 33, 33)};
    rects[Menu] = {RegionRect(ed, -12.8, 7, -3, 30.3)};
    rects[Preview] = {RegionRect(ed, -12.8, previewTop - 1, -8, 1)};
    rects[PaletteRegion] = {RegionRect(ed, 36, 2, 45, 33.2)};
    rects[Status] = {RegionRect(ed, -13, 34.5, 45, 34.55), {0, 464, ScreenWidth - 1, ScreenHeight - 1}};
  }
  bool InRegion(int r, int x, int y) const {
    for (const PixelRect& rect : rects[r])
      if (rect.Holds(x, y)) return true;
    return false;
  }
  bool InAny(int x, int y) const {
    for (int r = 0; r < RegionCount; ++r)
      if (InRegion(r, x, y)) return true;
    return false;
  }
};

struct ScreenTest : ::testing::Test {
  Rig rig;
  void SetUp() override {
    StartUp(rig.ed);
    rig.ed.state.FileName = "C:\\ICONS\\SMILE.ICO";
    for (int x = 0; x < 32; ++x)
      for (int y = 0; y < 32; ++y) rig.ed.icon.cell[size_t(x)][size_t(y)] = (x + 2 * y) % 17 - 1;
    rig.ed.state.HotSpotX = 31;  // on the grid's edge, beside the frame
    rig.ed.state.HotSpotY = 0;
  }
};

// One region drawn in one of its states.
struct RegionDraw {
  const char* name;
  int region;
  std::function<void(EditorState&)> set;
  void (*draw)(Editor&);
};

const std::vector<RegionDraw>& AllRegionDraws() {
  static const std::vector<RegionDraw> draws = {
      {"matrix out", Matrix, [](EditorState& s) { s.MatrixOut = true; }, DrawMatrixPanel},
      {"matrix out, sketch", Matrix, [](EditorState& s) { s.MatrixOut = true, s.SketchMode = true; },
       DrawMatrixPanel},
      {"matrix in, about", Matrix, [](EditorState& s) { s.MatrixOut = false; }, DrawMatrixPanel},
      {"matrix in, alert", Matrix,
       [](EditorState& s) {
         s.MatrixOut = false, s.StatusMessage = "The picture is too big (must be 32x32)";
       },
       DrawMatrixPanel},
      {"menu out", Menu, [](EditorState& s) { s.MenuOut = true; }, DrawMenuPanel},
      {"menu in", Menu, [](EditorState& s) { s.MenuOut = false; }, DrawMenuPanel},
      {"preview shown", Preview, [](EditorState& s) { s.PreviewShown = true; }, DrawPreviewPanel},
      {"preview hidden", Preview, [](EditorState& s) { s.PreviewShown = false; }, DrawPreviewPanel},
      {"palette out", PaletteRegion, [](EditorState& s) { s.PaletteOut = true, s.SelectedChannel = "B"; },
       DrawPalettePanel},
      {"palette out, transparent, sketch", PaletteRegion,
       [](EditorState& s) { s.PaletteOut = true, s.CurrentColour = -1, s.SketchMode = true; },
       DrawPalettePanel},
      {"palette in", PaletteRegion, [](EditorState& s) { s.PaletteOut = false; }, DrawPalettePanel},
      {"status line", Status, [](EditorState& s) { s.FileName = std::string(100, 'N'); }, ShowFileName},
  };
  return draws;
}

TEST_F(ScreenTest, ARegionDrawnAloneLeavesEveryOtherPixelAsItWas) {
  Layout layout(rig.ed);
  for (const RegionDraw& d : AllRegionDraws()) {
    SCOPED_TRACE(d.name);
    SetUp();
    d.set(rig.ed.state);
    Raster& screen = rig.hp.screen;
    // A colour no panel uses, so a leaking fill or a stray line shows.
    std::fill(screen.pixels.begin(), screen.pixels.end(), uint8_t(5));
    // A pointer in the black gap beside the palette panel: the draw must
    // take it away before drawing, or its outline stays behind.
    rig.ed.state.PointerX = ToLogicalX(rig.ed, 515);
    rig.ed.state.PointerY = ToLogicalY(rig.ed, 200);
    ShowPointer(rig.ed);
    d.draw(rig.ed);
    EXPECT_FALSE(rig.ed.state.PointerVisible);
    int stray = 0;
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 0; x < ScreenWidth; ++x) {
        bool own = layout.InRegion(d.region, x, y) || (d.region == Matrix && layout.InRegion(Status, x, y));
        if (!own && screen.At(x, y) != 5) ++stray;
      }
    EXPECT_EQ(stray, 0);
    EXPECT_EQ(rig.ed.gfx.CurrentFg, 15);
    EXPECT_EQ(rig.ed.gfx.System, CoordSystem::World);
  }
}

TEST_F(ScreenTest, PixelsBetweenTheRegionsStayBlackThroughAnySequenceOfDraws) {
  Layout layout(rig.ed);
  Raster& screen = rig.hp.screen;
  auto outsideLit = [&] {
    int lit = 0;
    for (int y = 0; y < ScreenHeight; ++y)
      for (int x = 0; x < ScreenWidth; ++x)
        if (!layout.InAny(x, y) && screen.At(x, y) != 0) ++lit;
    return lit;
  };
  // Each state, drawn on top of whatever the previous ones left.
  for (const RegionDraw& d : AllRegionDraws()) {
    d.set(rig.ed.state);
    d.draw(rig.ed);
    EXPECT_EQ(outsideLit(), 0) << "after " << d.name;
  }
  RedrawScreen(rig.ed);
  HidePointer(rig.ed);
  EXPECT_EQ(outsideLit(), 0) << "after the full redraw";
}

TEST_F(ScreenTest, RedrawScreenShowsThePointerExactlyOnceAtTheLimitedPosition) {
  struct Case {
    int mouseX, mouseY, wantX, wantY;
  };
  for (Case c : {Case{320, 240, 320, 240}, {639, 479, 629, 465}, {0, 0, 0, 0}}) {
    SCOPED_TRACE(c.mouseX);
    SetUp();
    rig.ed.state.MatrixOut = rig.ed.state.MenuOut = true;
    rig.hp.SetMouse(c.mouseX, c.mouseY);
    RedrawScreen(rig.ed);
    EXPECT_TRUE(rig.ed.state.PointerVisible);
    EXPECT_EQ(ToPixelX(rig.ed, rig.ed.state.PointerX), c.wantX);
    EXPECT_EQ(ToPixelY(rig.ed, rig.ed.state.PointerY), c.wantY);
    Raster shown = rig.hp.screen;

    // The same screen without a pointer: erasing the one arrow must give it.
    Rig bare;
    StartUp(bare.ed);
    bare.ed.state = rig.ed.state;
    bare.ed.icon = rig.ed.icon;
    bare.ed.state.PointerVisible = false;
    bare.ed.state.StatusMessage.clear();
    DrawMatrixPanel(bare.ed);
    DrawMenuPanel(bare.ed);
    DrawPreviewPanel(bare.ed);
    DrawPalettePanel(bare.ed);
    XorPointer(rig.ed, rig.ed.state.PointerX, rig.ed.state.PointerY);
    EXPECT_EQ(rig.hp.screen.pixels, bare.hp.screen.pixels);
    EXPECT_NE(shown.pixels, bare.hp.screen.pixels);
  }
}

TEST_F(ScreenTest, APanelDrawHidesAVisiblePointerFirst) {
  rig.hp.SetMouse(150, 60);  // over the grid
  rig.ed.state.MatrixOut = true;
  RedrawScreen(rig.ed);
  Raster withPointer = rig.hp.screen;
  DrawMatrixPanel(rig.ed);
  EXPECT_FALSE(rig.ed.state.PointerVisible);
  ShowPointer(rig.ed);
  EXPECT_EQ(rig.hp.screen.pixels, withPointer.pixels) << "no arrow left behind under the redrawn panel";
}

// A screen access that fails part-way through one region costs that region
// only: the other regions, the pointer and the drawing state come out as
// after a clean redraw, wherever in the region the failure falls.
TEST_F(ScreenTest, AFailureInsideOneRegionLeavesTheOthersDrawn) {
  Layout layout(rig.ed);
  void (*const order[])(Editor&) = {DrawMatrixPanel, DrawMenuPanel, DrawPreviewPanel, DrawPalettePanel};
  for (const RegionDraw& d : AllRegionDraws()) {
    if (d.region == Status) continue;  // drawn inside the matrix panel
    auto start = [&](Rig& r) {
      StartUp(r.ed);
      r.ed.state = rig.ed.state;
      r.ed.icon = rig.ed.icon;
      r.hp.SetMouse(515, 200);  // the pointer in the gap beside the palette
    };
    SetUp();
    d.set(rig.ed.state);
    Rig clean;
    start(clean);
    RedrawScreen(clean.ed);

    // Where the region's screen accesses lie within the redraw.
    Rig counted;
    start(counted);
    FailingDisplay counter(counted.hp);
    counter.Install(counted.ed);
    int first = 0, last = 0;
    for (auto draw : order) {
      const int before = counter.uses;
      draw(counted.ed);
      if (draw == d.draw) first = before + 1, last = counter.uses;
    }
    ASSERT_GT(last, first) << d.name;

    for (int use : {first, (first + last) / 2, last}) {
      SCOPED_TRACE(std::string(d.name) + ", failing access " + std::to_string(use - first + 1) + " of " +
                   std::to_string(last - first + 1));
      Rig faulty;
      start(faulty);
      FailingDisplay display(faulty.hp);
      display.Install(faulty.ed);
      display.FailScreenUse(use);
      RedrawScreen(faulty.ed);
      ASSERT_GE(display.uses, use) << "the failure was reached";
      int differing = 0;
      for (int y = 0; y < ScreenHeight; ++y)
        for (int x = 0; x < ScreenWidth; ++x) {
          bool failed =
              layout.InRegion(d.region, x, y) || (d.region == Matrix && layout.InRegion(Status, x, y));
          if (!failed && faulty.hp.screen.At(x, y) != clean.hp.screen.At(x, y)) ++differing;
        }
      EXPECT_EQ(differing, 0);
      EXPECT_TRUE(faulty.ed.state.PointerVisible);
      EXPECT_EQ(faulty.ed.gfx.CurrentFg, 15);
      EXPECT_EQ(faulty.ed.gfx.System, CoordSystem::World);
    }
  }
}

}  // namespace

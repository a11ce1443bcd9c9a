/*
 * Draws the palette panel at the right edge, popped out with its mixer and colour discs or popped
 * in as a narrow strip. Both forms outline the frame and its windows in CurrentFg, flood the space
 * between them with white, and then redraw the window outlines in black. The mixer shows the
 * current colour and corrects its levels in the palette itself, and it can be redrawn alone while
 * the panel is out.
 */
#include "render/palette_panel.h"

#include <string>

#include "model/catch_all.h"
#include "render/graphics.h"
#include "render/panel_frame.h"
#include "render/pointer.h"

namespace {

constexpr int ReadoutRow = 25;  // red; green and blue follow
constexpr int ReadoutColumn = 72;
constexpr int LeftArrowColumn = 71;
constexpr int RightArrowColumn = 76;
const std::string LeftTriangle(1, '\x11');
const std::string RightTriangle(1, '\x10');

// Text row of the channel's readout: "R" (or anything unknown) on the first.
int ChannelRow(const std::string& channel) {
  if (channel == "G") return ReadoutRow + 1;
  if (channel == "B") return ReadoutRow + 2;
  return ReadoutRow;
}

// The mask keeps the index within the 16 entries but would turn -1 into entry 15, so DrawMixer
// tests for a negative colour before calling this.
PaletteEntry& CurrentEntry(Editor& ed) { return ed.palette.entry[size_t(ed.state.CurrentColour & 15)]; }

void DrawPanelOut(Editor& ed) {
  Line(ed, 37, 2, 45, 2);
  Corner(ed, 37, 3, Quarter::TopLeft);
  Line(ed, 36, 3, 36, 32.2);
  Corner(ed, 37, 32.2, Quarter::BottomLeft);
  Line(ed, 37, 33.2, 42.5, 33.2);
  Corner(ed, 42.5, 32.2, Quarter::BottomRight);
  Line(ed, 43.5, 32.2, 43.5, 6);
  Corner(ed, 44.5, 6, Quarter::TopLeft);  // the top strip widens to the screen edge
  Line(ed, 44.5, 5, 45, 5);
  // This outline stops the white fill, which keeps the interior black; only after the fill may it
  // be redrawn in 0.
  Box(ed, 37, 5, 42.5, 32.2);
  Fill(ed, 44.5, 3.5, 15, 15);
  Box(ed, 37, 5, 42.5, 32.2, 0);
  // Has to follow the fill, because the swatch lies in the white strip above y = 5 and would be
  // flooded if it were drawn first.
  CatchAllHandler([&] { DrawMixer(ed); });
  if (!ed.state.SketchMode) {
    // The first outline bounds the checkerboard; the second, in 0, merges it into the black
    // interior.
    Ellipse(ed, 39.75, 6.5, 2.35, 0.5);
    TileFill(ed, 38, 6);
    Ellipse(ed, 39.75, 6.5, 2.35, 0.5, 0);
  }
  // Colour 0 needs no disc: the black interior is colour 0.
  for (int i = 1; i <= 7; ++i) {
    // Colours i and i + 8 share a height: 1 and 9 both land at y = 11.5. Colour 8 stands alone at
    // y = 9.
    double y = 9 + 2.5 * i;
    Circle(ed, 38.5, y, 1, i);
    // The disc's own colour is the border, so the fill stops at the circle just drawn.
    Fill(ed, 38.5, y, i, i);
  }
  for (int i = 8; i <= 15; ++i) {
    double y = 2.5 * i - 11;
    Circle(ed, 41, y, 1, i);
    Fill(ed, 41, y, i, i);
  }
  PopArrow(ed, {36.2, 3.5}, {36.8, 3.2}, {36.8, 3.8});
  PopArrow(ed, {42.7, 3.2}, {42.7, 3.8}, {43.3, 3.5});
}

void DrawPanelIn(Editor& ed) {
  // With no channel selected, the mixer prints no arrows when the panel next pops out.
  ed.state.SelectedChannel = "";
  Line(ed, 45, 2, 43.5, 2);
  Corner(ed, 43.5, 3, Quarter::TopLeft);
  Line(ed, 42.5, 3, 42.5, 32.2);
  Corner(ed, 43.5, 32.2, Quarter::BottomLeft);
  Line(ed, 43.5, 33.2, 45, 33.2);
  Box(ed, 43.5, 5, 45, 32.2);
  Box(ed, 44, 3, 45, 4);
  Fill(ed, 43, 2.5, 15, 15);
  Box(ed, 43.5, 5, 45, 32.2, 0);
  Box(ed, 44, 3, 45, 4, 0);
  PopArrow(ed, {42.7, 3.5}, {43.3, 3.2}, {43.3, 3.8});
}

}  // namespace

void DrawPalettePanel(Editor& ed) {
  HidePointer(ed);
  FilledBox(ed, 36, 2, 45, 33.2, 0);
  if (ed.state.PaletteOut)
    DrawPanelOut(ed);
  else
    DrawPanelIn(ed);
  ed.gfx.CurrentFg = 15;
}

void DrawMixer(Editor& ed) {
  EditorState& s = ed.state;
  HidePointer(ed);
  if (!s.PaletteOut) return;
  const char letters[3] = {'R', 'G', 'B'};
  if (s.CurrentColour >= 0) {
    if (!s.SelectedChannel.empty()) {
      int row = ChannelRow(s.SelectedChannel);
      PrintAt(ed, row, LeftArrowColumn, LeftTriangle);
      PrintAt(ed, row, RightArrowColumn, RightTriangle);
    }
    PaletteEntry& e = CurrentEntry(ed);
    // The reference writes the limit back into the palette, so 260 is stored as 255 and -4 as 0;
    // the colour registers are not touched here.
    for (int32_t& level : e.level) {
      if (level > 255) level = 255;
      if (level < 0) level = 0;
    }
    for (int c = 0; c < 3; ++c) {
      Locate(ed, ReadoutRow + c, ReadoutColumn);
      PrintFormatted(ed, letters[c], e.level[size_t(c)]);
      EndLine(ed);
    }
    FilledBox(ed, 37.5, 3, 42, 4, s.CurrentColour);
    Box(ed, 37.5, 3, 42, 4, s.TransparentDisplayColour);
    return;
  }
  if (!s.SelectedChannel.empty()) {
    // The row is worked out before the selection is cleared, since an empty channel would map to
    // the red row.
    int row = ChannelRow(s.SelectedChannel);
    PrintAt(ed, row, LeftArrowColumn, " ");
    PrintAt(ed, row, RightArrowColumn, " ");
    s.SelectedChannel = "";
  }
  for (int c = 0; c < 3; ++c) {
    PrintAt(ed, ReadoutRow + c, ReadoutColumn, std::string(1, letters[c]) + "---");
    EndLine(ed);
  }
  // Black goes down first because a white swatch left from colour 15 would stop the tile fill at
  // its seed.
  FilledBox(ed, 37.5, 3, 42, 4, 0);
  TileFill(ed, 38, 3.5);  // bounded by the white strip around the swatch
  Box(ed, 37.5, 3, 42, 4, s.TransparentDisplayColour);
}

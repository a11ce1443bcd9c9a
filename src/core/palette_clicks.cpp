#include "core/palette_clicks.h"

#include <algorithm>
#include <cmath>

#include "render/channel_markers.h"
#include "render/graphics.h"
#include "render/matrix_panel.h"
#include "render/palette_panel.h"
#include "render/palette_programming.h"
#include "render/pointer.h"

namespace {

const char* const Channels[3] = {"R", "G", "B"};

struct Band {
  double top, bottom;
};
// The label rows of R, G and B (strict bounds).
constexpr Band LabelRows[3] = {{28.3, 29.15}, {29.7, 30.5}, {31.05, 31.85}};

// The channel whose label row holds y, or "".
std::string ChannelAt(double y) {
  for (int i = 0; i < 3; ++i)
    if (y > LabelRows[i].top && y < LabelRows[i].bottom) return Channels[i];
  return "";
}

void ClearSelection(Editor& ed) {
  EditorState& s = ed.state;
  if (s.SelectedChannel.empty()) return;
  HidePointer(ed);
  EraseChannelMarkers(ed, s.SelectedChannel);
  s.SelectedChannel = "";
}

}  // namespace

void PaletteClick(Editor& ed) {
  EditorState& s = ed.state;
  const double x = s.Mouse.MouseX, y = s.Mouse.MouseY;
  if (!s.PaletteOut || !(x > 37 && x < 42.5 && y > 5 && y < 28)) return;
  if (y < 7.75) {
    // Sketch mode shows no transparency choice.
    if (s.Mouse.LeftButton && !s.SketchMode) {
      s.CurrentColour = -1;
      DrawMixer(ed);
    }
    return;
  }
  const int row = std::min(int(std::floor((y - 7.75) / 2.5)), 7);
  const int colour = x <= 39.75 ? row : row + 8;
  if (s.Mouse.LeftButton) {
    s.CurrentColour = colour;
    DrawMixer(ed);
  } else {
    s.TransparentDisplayColour = colour;
    DrawMixer(ed);
    DrawPreviewPanel(ed);
  }
}

void MixerClick(Editor& ed) {
  EditorState& s = ed.state;
  const double x = s.Mouse.MouseX, y = s.Mouse.MouseY;

  if (s.PaletteOut && x >= 38.4 && x < 41.15) {
    const std::string old = s.SelectedChannel;
    const std::string label = ChannelAt(y);
    if (!label.empty())
      s.SelectedChannel = label;
    else if (!s.SelectedChannel.empty())
      s.SelectedChannel = "";
    if (s.SelectedChannel != old && !old.empty()) {
      HidePointer(ed);
      EraseChannelMarkers(ed, old);
    }
    if (!s.SelectedChannel.empty()) {
      HidePointer(ed);
      WriteChannelMarkers(ed, s.SelectedChannel);
    }
    return;
  }

  // The triangles work with the palette popped in too, for a channel chosen
  // from the keyboard.
  if (x > 37.6 && x < 41.9) {
    const int step = x < 40 ? -1 : x > 40 ? 1 : 0;
    const bool target = !s.SelectedChannel.empty() && ChannelAt(y) == s.SelectedChannel;
    if (!target) {
      ClearSelection(ed);
      return;
    }
    if (s.CurrentColour >= 0 && s.CurrentColour <= 15) {
      int32_t& level =
          ed.palette.entry[size_t(s.CurrentColour)].level[size_t(ChannelIndex(s.SelectedChannel))];
      // Keyboard edits may have left the level far out of range.
      level = int32_t(std::clamp<int64_t>(int64_t(level) + step, 0, 255));
    }
    DrawMixer(ed);
    ProgramPalette(ed);
    return;
  }

  ClearSelection(ed);
}

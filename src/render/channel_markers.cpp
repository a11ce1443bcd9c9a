/*
 * Shows or blanks the pair of markers beside a colour channel's row in the mixer, turning the
 * channel name into an index and then into a text row.
 */
#include "render/channel_markers.h"

#include "render/graphics.h"
#include "render/pointer.h"

namespace {

constexpr int LeftMarkerColumn = 71, RightMarkerColumn = 76;
const char* const Channels[3] = {"R", "G", "B"};

}  // namespace

int ChannelIndex(const std::string& channel) {
  for (int i = 0; i < 3; ++i)
    if (channel == Channels[i]) return i;
  return -1;
}

int ChannelRow(const std::string& channel) {
  int i = ChannelIndex(channel);
  // Text rows start at 1, so 0 is free to mean no row.
  return i < 0 ? 0 : 25 + i;
}

void WriteChannelMarkers(Editor& ed, const std::string& channel) {
  int row = ChannelRow(channel);
  if (row == 0) return;
  HidePointer(ed);
  PrintAt(ed, row, LeftMarkerColumn, "\x11");
  PrintAt(ed, row, RightMarkerColumn, "\x10");
}

void EraseChannelMarkers(Editor& ed, const std::string& channel) {
  int row = ChannelRow(channel);
  if (row == 0) return;
  HidePointer(ed);
  // A space erases because glyphs are drawn with background colour 0.
  PrintAt(ed, row, LeftMarkerColumn, " ");
  PrintAt(ed, row, RightMarkerColumn, " ");
}

#pragma once
// Palette and colour-mixer clicks.
#include "core/editor.h"

// Click test 5: choose the painting colour, transparency, or (right button)
// the colour transparent pixels show in the preview.
void PaletteClick(Editor& ed);
// Click test 6: select a channel, step a level, or clear the selection.
void MixerClick(Editor& ed);
// Writes or blanks the two channel markers on the row of a channel ("" or an
// unknown name: nothing). They hide the pointer first. The mixer clicks, the
// channel keys and the start of a file-name entry.
void WriteChannelMarkers(Editor& ed, const std::string& channel);
void EraseChannelMarkers(Editor& ed, const std::string& channel);
// The mixer row of a channel ("R" 25, "G" 26, "B" 27; 0 for none) and its
// level index (0, 1, 2; -1 for none).
int ChannelRow(const std::string& channel);
int ChannelIndex(const std::string& channel);

#pragma once
// The markers either side of the mixer's selected channel.
#include <string>

#include "model/editor.h"

// Writes or blanks the two channel markers on the row of a channel ("" or an
// unknown name: nothing). They hide the pointer first. The mixer clicks, the
// channel keys and the start of a file-name entry.
void WriteChannelMarkers(Editor& ed, const std::string& channel);
void EraseChannelMarkers(Editor& ed, const std::string& channel);
// The mixer row of a channel ("R" 25, "G" 26, "B" 27; 0 for none) and its
// level index (0, 1, 2; -1 for none).
int ChannelRow(const std::string& channel);
int ChannelIndex(const std::string& channel);

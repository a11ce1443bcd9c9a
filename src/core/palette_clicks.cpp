// Placeholder until this module is written.
#include "core/palette_clicks.h"
void PaletteClick(Editor&) {}
void MixerClick(Editor&) {}
void WriteChannelMarkers(Editor&, const std::string&) {}
void EraseChannelMarkers(Editor&, const std::string&) {}
int ChannelRow(const std::string&) { return 25; }
int ChannelIndex(const std::string&) { return 0; }

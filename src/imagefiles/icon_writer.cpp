// Placeholder until this module is written.
#include "imagefiles/icon_writer.h"
std::array<uint8_t, IconFileSize> EncodeIcon(const Editor&) { return {}; }
std::string SaveIcon(Editor&) { return "Cancelled"; }

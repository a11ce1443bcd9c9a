#pragma once
// The icon file writer.
#include <string>

#include "codecs/icon_file.h"
#include "model/editor.h"

// Writes FileName, asking first when it exists; returns the result message.
std::string SaveIcon(Editor& ed);

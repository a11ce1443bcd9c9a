#pragma once
// The icon file writer.
#include <string>

#include "codecs/icon_file.h"
#include "model/editor.h"

// What a save did, and the message that says it.
struct SaveResult {
  bool saved = false;
  std::string message;
};

// Writes FileName, asking first when it exists.
SaveResult SaveIcon(Editor& ed);

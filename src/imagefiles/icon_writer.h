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
// Asks on the bottom row whether to replace `name`; true for a yes (a key
// that could not be read keeps the file).
bool OverwriteQuestion(Editor& ed, const std::string& name);
// Why a write failed, as the failure messages end: "disk full".
std::string WriteFailureReason(WriteOutcome outcome);

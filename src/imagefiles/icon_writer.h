#pragma once
// The icon file writer.
#include <string>

#include "codecs/icon_file.h"
#include "model/editor.h"

// Writes FileName, asking first when it exists; returns the result message.
std::string SaveIcon(Editor& ed);
// Asks on the bottom row whether to replace `name`; true for a yes.
bool OverwriteQuestion(Editor& ed, const std::string& name);
// Why a write failed, as the failure messages end: "disk full".
std::string WriteFailureReason(WriteOutcome outcome);

#pragma once
// The keys of the drawing tools and of the selection, in icon mode with no
// alert shown and no colour channel selected.
#include <string>

#include "model/editor.h"

enum class ToolKeyOutcome {
  NotMine,  // the key goes on to the editor's other steps
  Done,     // used
  Refused,  // means nothing now: it beeps
};

ToolKeyOutcome ToolKey(Editor& ed, const std::string& key);

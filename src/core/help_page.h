#pragma once
// The text-mode help page shown on F1.
#include <array>

#include "model/editor.h"

extern const std::array<const char*, 19> HelpText;
// The second page, reached from the first with PgDn: the tools, the
// selection, undo and the picture commands.
extern const std::array<const char*, 24> ToolsHelpText;

// Shows the page until a key is pressed (PgDn turns to the second page, PgUp
// back), then returns to graphics mode with the editor's palette. Called at
// the loop head when HelpRequested is set.
void ShowHelpPage(Editor& ed);

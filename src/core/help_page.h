#pragma once
// The text-mode help page shown on F1.
#include <array>

#include "model/editor.h"

extern const std::array<const char*, 19> HelpText;

// Shows the page until a key is pressed, then returns to graphics mode with
// the editor's palette. Called at the loop head when HelpRequested is set.
void ShowHelpPage(Editor& ed);

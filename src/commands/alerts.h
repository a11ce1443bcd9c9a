#pragma once
// The alert box and the one-key questions.
#include <string_view>

#include "model/editor.h"
#include "model/flow.h"

// Pops the matrix in and redraws the centre, showing StatusMessage.
void ShowResult(Editor& ed);
// Ends the alert and pops the matrix out.
void DismissAlert(Editor& ed);
// Asks on the bottom row and waits for one key; only Y confirms.
bool AskToConfirm(Editor& ed, std::string_view question);
// The ending of a declined command: file-name line back, redraw skipped.
Flow DeclineCommand(Editor& ed);

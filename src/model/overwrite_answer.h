#pragma once
// How a key answers the question before a save replaces a file.
#include <string>

// Yes for Y, Enter, the blank and the other printable characters but N; no
// for N and for every control or extended key (Esc, Ctrl+Z, Ctrl+Y, F1 to
// F10, the arrows...), which a user presses by habit, not as an answer.
bool OverwriteAnswerIsYes(const std::string& key);

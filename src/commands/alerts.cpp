// Placeholder until this module is written.
#include "commands/alerts.h"
void ShowResult(Editor&) {}
void DismissAlert(Editor&) {}
bool AskToConfirm(Editor&, std::string_view) { return false; }
Flow DeclineCommand(Editor&) { return Flow::Head; }

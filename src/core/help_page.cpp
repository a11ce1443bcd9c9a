// Placeholder until this module is written.
#include "core/help_page.h"
const std::array<const char*, 19> HelpText{};
void ShowHelpPage(Editor&) {}

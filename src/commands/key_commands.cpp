// Placeholder until this module is written.
#include "commands/key_commands.h"
Flow HandleKey(Editor&) { return Flow::Head; }
Flow HandleKeyText(Editor&) { return Flow::Head; }

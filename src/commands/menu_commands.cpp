// Placeholder until this module is written.
#include "commands/menu_commands.h"
Flow ReleaseActions(Editor&) { return Flow::Continue; }
Flow NewCommand(Editor&) { return Flow::Continue; }
Flow RevertCommand(Editor&) { return Flow::Continue; }
Flow SketchCommand(Editor&) { return Flow::Continue; }
Flow QuitCommand(Editor&) { return Flow::End; }

#pragma once
// The menu commands and the release step of the main loop.
#include "model/editor.h"
#include "model/flow.h"

// Every pass with no button down: resets the press state, completes an Ok
// press and runs the held menu item.
Flow ReleaseActions(Editor& ed);
Flow NewCommand(Editor& ed);
Flow RevertCommand(Editor& ed);
Flow SketchCommand(Editor& ed);

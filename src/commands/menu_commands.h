#pragma once
// The menu commands and the release step of the main loop.
#include "core/editor.h"
#include "core/flow.h"

// Every pass with no button down: resets the press state, completes an Ok
// press and runs the held menu item.
Flow ReleaseActions(Editor& ed);
Flow NewCommand(Editor& ed);
Flow RevertCommand(Editor& ed);
Flow SketchCommand(Editor& ed);

#pragma once
// The keyboard handler.
#include "model/editor.h"
#include "model/flow.h"

// Reads one waiting key and handles it. Called by the main loop.
Flow HandleKey(Editor& ed);
// Handles KeyText as already read (the steps after the key read); the menu's
// Load and Save items enter here with codes 12 and 19.
Flow HandleKeyText(Editor& ed);

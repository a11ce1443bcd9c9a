#pragma once
// Start-up: from launch to the first pass of the main loop.
#include "model/editor.h"

// A neutral credit and contact line for the about panel.
extern const char* const DefaultAuthorCredit;
extern const char* const DefaultContactAddress;
// The alert after start-up finished a save that a killed editor left
// half-written (it replaces the load's message).
extern const char* const InterruptedSaveNotice;
// What the alert says of the saves a killed editor left: finished, kept in
// the recovered folder (named), or a damaged record set aside; "" for none.
std::string InterruptedSavesAlert(const InterruptedSaves& saves);

// Steps 1 to 11: finishes interrupted saves, binds F1, sets the initial state, enters graphics mode,
// builds the pointer, sets WorldCoords, resets the palette, clears the
// screen, loads the command-line file and initialises the mouse. Returns
// ready for MainLoop's head. Called by RunEditor and by tests.
void StartUp(Editor& ed);
// StartUp, then MainLoop until the program ends. Returns the exit status.
int RunEditor(Editor& ed);

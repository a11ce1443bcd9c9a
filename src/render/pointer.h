#pragma once
// The mouse and the software pointer, an 11 x 15 arrow drawn by exclusive-or.
// While PointerVisible is true the screen holds exactly one copy of it at
// (PointerX, PointerY); every drawing operation calls HidePointer first.
#include "model/editor.h"

constexpr int PointerMaxPixelX = 629;  // 629 + 10 = 639
constexpr int PointerMaxPixelY = 465;  // 465 + 14 = 479

// Builds the arrow by plotting (0, 0) and running "D14E4R6H9", then captures
// the 11 x 15 block. Start-up, before any logical window is set.
void BuildPointerSprite(Editor& ed);
// Resets the mouse fields and the ranges later polls impose. Start-up.
void InitMouse(Editor& ed);
// Reads the driver, then sets its ranges to 0..639 and 0..479.
void PollMouse(Editor& ed);
// Exclusive-ors the arrow onto the screen with its tip at logical (x, y).
void XorPointer(Editor& ed, double x, double y);
void HidePointer(Editor& ed);
void ShowPointer(Editor& ed);
// The main loop's pointer step: poll, limit to 629/465, convert, move the
// arrow if the position changed, show it.
void TrackPointer(Editor& ed);
// Polls and draws the arrow afresh without erasing; the end of RedrawScreen.
void DrawPointerAfresh(Editor& ed);

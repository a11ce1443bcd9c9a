/*
 * Asks before ending the program, mentioning the icon only off the Sketch Pad, and after a Y
 * blanks the screen and resets the palette.
 */
#include "commands/quit_command.h"

#include "commands/alerts.h"
#include "model/catch_all.h"
#include "render/graphics.h"
#include "render/palette_programming.h"

Flow QuitCommand(Editor& ed) {
  const char* question =
      ed.state.SketchMode ? "Exit Tesselyn? _" : "Abandon current icon and exit Tesselyn? _";
  if (!AskToConfirm(ed, question)) return DeclineCommand(ed);
  CatchAllHandler([&] { RasterFillBox(ScreenOf(ed), 0, 0, ScreenWidth - 1, ScreenHeight - 1, 0); });
  CatchAllHandler([&] { ResetPalette(ed); });
  return Flow::End;
}

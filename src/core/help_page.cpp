#include "core/help_page.h"

#include "model/coords.h"
#include "render/palette_programming.h"

const std::array<const char*, 19> HelpText = {
    "HELP:",
    " ",
    "To pop any of the windows in or out, click the corresponding arrow on the edge.",
    "Click a colour on the palette to select it. Click R, G, or B, then the arrows,",
    "to change the colour that is selected. Click or drag the mouse on the enlarged",
    "icon to draw with the selected colour. Right-clicking on a pixel in the icon",
    "selects that colour without changing the icon.",
    " ",
    "To exit the program, be sure the main menu is popped out, then click Quit.",
    " ",
    "If you cannot see the mouse, the program is waiting for you to type a filename.",
    "When you press Enter, the mouse will reappear. Likewise, when an alert is",
    "visible, you cannot select the menu items until you click Ok. Pressing Enter,",
    "Escape, Spacebar, or popping the icon matrix out will also remove the alert.",
    " ",
    "If you quit, you will be asked to confirm that by pressing Y. If you didn't",
    "save the icon you were working on, it will be lost.",
    " ",
    "P.S. - SketchPad serves no useful purpose whatsoever; it's just fun.",
};

void ShowHelpPage(Editor& ed) {
  Display& display = *ed.io.display;
  display.EnterTextMode();
  for (size_t i = 0; i < HelpText.size(); ++i) {
    display.TextLocate(int(i) + 1, 1);
    display.TextPrint(HelpText[i]);
  }
  display.TextLocate(25, 1);
  display.TextPrint("Press any key to exit help");
  ed.state.KeyText = ed.io.keyboard->WaitKey();
  ed.state.HelpRequested = false;

  // The mode switch makes 15 the colour of drawing and of stroke macros again.
  display.EnterGraphicsMode();
  ed.gfx.CurrentFg = 15;
  ed.gfx.MacroColour = 15;
  SetWorldWindow(ed);
  ProgramPalette(ed);
  // The mode switch wiped the arrow along with everything else.
  ed.state.PointerVisible = false;
}

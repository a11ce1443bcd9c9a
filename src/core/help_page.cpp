#include "core/help_page.h"

#include <string>

#include "model/coords.h"
#include "platform/key_codes.h"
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

const std::array<const char*, 24> ToolsHelpText = {
    "TOOLS: a key chooses one; its name shows at the right end of the bottom line.",
    " P  pencil: paints the cells it passes. With Shift, a click draws a line from",
    "    the last painted cell.",
    " L  line     U  box     Shift+U  filled box     O  ellipse     Shift+O  filled",
    "    ellipse: press at one end or corner, release at the other.",
    " F  fill: the region of the clicked cell's colour takes the current colour.",
    " W  colour swap: every cell of the clicked cell's colour takes it.",
    " M  select: drag a box of cells; drag inside it to move them; Enter puts them",
    "    down, as choosing another tool does.",
    " X  mirror on or off: every tool also acts on the cells mirrored left-right.",
    " The right button picks up a colour with every tool; twice, the hot spot.",
    " ",
    "SELECTION: Ctrl+A all, Ctrl+C copy, Ctrl+X cut, Ctrl+V paste (at the top-left",
    "or the cell under the pointer), Delete makes it transparent, Esc drops it (a",
    "paste goes away again). The clipboard holds \"Tesselyn W x H\", rows of 0-9,",
    "A-F or \".\" (transparent), then the 16 levels as RRGGBB.",
    " ",
    "UNDO: Ctrl+Z takes back a stroke, shape, fill, swap, move, cut, paste, delete",
    "or command; Ctrl+Y or Ctrl+Shift+Z does it again.",
    " ",
    "PICTURE (or the selection): F3 flip left-right, F4 top-bottom, F5 rotate",
    "clockwise, F6 anticlockwise, F7 F8 F9 F10 shift one cell left, right, up, down.",
    "KEYS ALONE: F2 grid, Shift+F2 palette, [ ] colour; arrows (Shift 4), Home, End,",
    "PgUp, PgDn move a cell cursor; Space and Shift+Space are the buttons there.",
};

namespace {

const std::string PageDownKey = ExtendedKey(ScanCode::PageDown);
const std::string PageUpKey = ExtendedKey(ScanCode::PageUp);

template <size_t N>
void ShowPage(Display& display, const std::array<const char*, N>& lines, const char* bottom) {
  display.EnterTextMode();
  for (size_t i = 0; i < lines.size(); ++i) {
    display.TextLocate(int(i) + 1, 1);
    display.TextPrint(lines[i]);
  }
  display.TextLocate(25, 1);
  display.TextPrint(bottom);
}

}  // namespace

void ShowHelpPage(Editor& ed) {
  Display& display = *ed.io.display;
  // PgDn turns to the tools' page and PgUp back; any other key ends help.
  bool tools = false;
  for (;;) {
    if (tools)
      ShowPage(display, ToolsHelpText, "Press PgUp for the first page, any other key to exit help");
    else
      ShowPage(display, HelpText, "Press any key to exit help");
    ed.state.KeyText = ed.io.keyboard->WaitKey();
    const bool turn = tools ? ed.state.KeyText == PageUpKey : ed.state.KeyText == PageDownKey;
    if (!turn) break;
    tools = !tools;
  }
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

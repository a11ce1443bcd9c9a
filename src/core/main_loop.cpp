#include "core/main_loop.h"

#include "commands/key_commands.h"
#include "commands/menu_commands.h"
#include "core/help_page.h"
#include "core/painting.h"
#include "core/palette_clicks.h"
#include "core/panel_clicks.h"
#include "render/pointer.h"
#include "render/screen_layout.h"

void MainLoop(Editor& ed) {
  for (;;) {
    LoopHead(ed);
    Flow flow = Flow::Continue;
    do flow = LoopPass(ed);
    while (flow == Flow::Continue);
    if (flow == Flow::End) return;
  }
}

void LoopHead(Editor& ed) {
  EditorState& s = ed.state;
  if (s.HelpRequested) CatchAllHandler([&] { ShowHelpPage(ed); });
  if (s.SkipRedrawOnce)
    s.SkipRedrawOnce = false;
  else
    CatchAllHandler([&] { RedrawScreen(ed); });
}

Flow LoopPass(Editor& ed) {
  EditorState& s = ed.state;

  bool keyWaiting = false;
  CatchAllHandler([&] { keyWaiting = ed.io.keyboard->KeyWaiting(); });
  if (keyWaiting) {
    // A failed key step still goes through the head, whose redraw repairs
    // whatever the step left half drawn.
    Flow flow = Flow::Head;
    CatchAllHandler([&] { flow = HandleKey(ed); });
    return flow;
  }

  CatchAllHandler([&] { TrackPointer(ed); });
  CatchAllHandler([&] { UpdateMenuHover(ed); });

  if (s.Mouse.LeftButton || s.Mouse.RightButton) {
    if (s.PointerMoved || !s.ButtonHeld) {
      CatchAllHandler([&] { PaintStep(ed); });
      s.PointerMoved = false;
    }
    if (!s.ButtonHeld) {
      s.ButtonHeld = true;
      ClickActions(ed);
      CatchAllHandler([&] { ShowPointer(ed); });
    }
    s.DragPrevX = s.Mouse.MouseX;
    s.DragPrevY = s.Mouse.MouseY;
    return Flow::Continue;
  }

  Flow flow = Flow::Continue;
  CatchAllHandler([&] { flow = ReleaseActions(ed); });
  return flow;
}

void ClickActions(Editor& ed) {
  CatchAllHandler([&] { MatrixArrowClick(ed); });
  CatchAllHandler([&] { PaletteArrowClick(ed); });
  CatchAllHandler([&] { MenuArrowClick(ed); });
  CatchAllHandler([&] { MenuPressClick(ed); });
  CatchAllHandler([&] { PaletteClick(ed); });
  CatchAllHandler([&] { MixerClick(ed); });
  CatchAllHandler([&] { OkPressClick(ed); });
}

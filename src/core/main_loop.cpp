#include "core/main_loop.h"

#include "commands/menu_commands.h"
#include "commands/undo_commands.h"
#include "core/cell_cursor_keys.h"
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
    // A key held during a press ends the press's change: it may undo it.
    Flow flow = Flow::Head;
    CatchAllHandler([&] { BeginChange(ed); });
    CatchAllHandler([&] { flow = HandleEditorKey(ed); });
    CatchAllHandler([&] { EndChange(ed); });
    if (s.ButtonHeld) CatchAllHandler([&] { BeginChange(ed); });
    return flow;
  }

  const float pointerX = s.PointerX, pointerY = s.PointerY;
  CatchAllHandler([&] { TrackPointer(ed); });
  const bool newPress = (s.Mouse.LeftButton || s.Mouse.RightButton) && !s.ButtonHeld;
  if (s.PointerX != pointerX || s.PointerY != pointerY || newPress)
    CatchAllHandler([&] { PointerTakesOver(ed); });
  CatchAllHandler([&] { UpdateMenuHover(ed); });

  if (s.Mouse.LeftButton || s.Mouse.RightButton) {
    // A press, to its release, is one change: a stroke, a hot-spot mark,
    // a level step, or the menu command run at the release.
    if (!s.ButtonHeld) CatchAllHandler([&] { BeginChange(ed); });
    if (s.PointerMoved || !s.ButtonHeld) {
      CatchAllHandler([&] { PaintStep(ed); });
      CatchAllHandler([&] { CheckLevelChange(ed); });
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
  if (s.ButtonHeld) CatchAllHandler([&] { ReleaseStep(ed); });
  CatchAllHandler([&] { flow = ReleaseActions(ed); });
  if (ed.history.baseline) CatchAllHandler([&] { EndChange(ed); });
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

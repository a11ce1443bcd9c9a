#include "commands/after_load.h"

#include "imagefiles/icon_reader.h"
#include "model/catch_all.h"
#include "render/palette_programming.h"

void ModeAfterLoad(Editor& ed, RefusedLoadPalette palette) {
  EditorState& s = ed.state;
  const bool loaded = LoadSucceeded(s.StatusMessage);
  s.SketchMode = !loaded;
  s.PreviewShown = loaded;
  if (!loaded && palette == RefusedLoadPalette::Reset) CatchAllHandler([&] { ResetPalette(ed); });
}

#include "core/start_up.h"

#include "commands/after_load.h"
#include "core/main_loop.h"
#include "imagefiles/icon_reader.h"
#include "model/coords.h"
#include "render/graphics.h"
#include "render/palette_programming.h"
#include "render/pointer.h"

const char* const DefaultAuthorCredit = "the team";
const char* const DefaultContactAddress = "see the README";
const char* const InterruptedSaveNotice = "Interrupted save completed";

namespace {

std::string WithoutLeadingBlanks(const std::string& s) {
  size_t i = s.find_first_not_of(' ');
  return i == std::string::npos ? std::string() : s.substr(i);
}

}  // namespace

void StartUp(Editor& ed) {
  EditorState& s = ed.state;
  s = EditorState{};
  s.AuthorCredit = DefaultAuthorCredit;
  s.ContactAddress = DefaultContactAddress;
  ed.io.keyboard->BindHelpKey();
  for (auto& column : ed.icon.cell) column.fill(0);

  ed.io.display->EnterGraphicsMode();
  ed.gfx = GraphicsState{};
  BuildPointerSprite(ed);
  SetWorldWindow(ed);
  ResetPalette(ed);
  RasterFillBox(ScreenOf(ed), 0, 0, ScreenWidth - 1, ScreenHeight - 1, 0);

  // Before the load, which may be of the very file.
  const int finished = ed.io.files != nullptr ? ed.io.files->FinishInterruptedSaves() : 0;
  s.FileName = WithoutLeadingBlanks(ed.io.process->CommandTail());
  s.StatusMessage = LoadIcon(ed);
  ModeAfterLoad(ed, RefusedLoadPalette::AsLeft);
  if (finished > 0) s.StatusMessage = InterruptedSaveNotice;
  InitMouse(ed);
  s.SelectedChannel = "";
  s.SkipRedrawOnce = false;
}

int RunEditor(Editor& ed) {
  StartUp(ed);
  MainLoop(ed);
  return 0;
}

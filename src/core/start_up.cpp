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
const char* const KeptSaveNotice = "Interrupted save kept as ";
const char* const SetAsideNotice = "Damaged save record set aside";

namespace {

std::string WithoutLeadingBlanks(const std::string& s) {
  size_t i = s.find_first_not_of(' ');
  return i == std::string::npos ? std::string() : s.substr(i);
}

// The alert box holds this many letters.
constexpr size_t LongestAlert = 72;

}  // namespace

std::string InterruptedSavesAlert(const InterruptedSaves& saves) {
  if (!saves.recovered.empty()) {
    std::string where = saves.recovered.front();
    const size_t room = LongestAlert - std::string(KeptSaveNotice).size();
    if (where.size() > room) where = "..." + where.substr(where.size() - (room - 3));
    return KeptSaveNotice + where;
  }
  if (saves.setAside > 0) return SetAsideNotice;
  return saves.finished > 0 ? InterruptedSaveNotice : "";
}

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
  const InterruptedSaves saves =
      ed.io.files != nullptr ? ed.io.files->FinishInterruptedSaves() : InterruptedSaves{};
  s.FileName = WithoutLeadingBlanks(ed.io.process->CommandTail());
  s.StatusMessage = LoadIcon(ed);
  ModeAfterLoad(ed, RefusedLoadPalette::AsLeft);
  if (std::string alert = InterruptedSavesAlert(saves); !alert.empty()) s.StatusMessage = alert;
  InitMouse(ed);
  s.SelectedChannel = "";
  s.SkipRedrawOnce = false;
}

int RunEditor(Editor& ed) {
  StartUp(ed);
  MainLoop(ed);
  return 0;
}

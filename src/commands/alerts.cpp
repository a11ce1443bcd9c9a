#include "commands/alerts.h"

#include <string>

#include "model/catch_all.h"
#include "render/file_name_display.h"
#include "render/graphics.h"
#include "render/matrix_panel.h"
#include "render/pointer.h"

namespace {

std::string AsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

}  // namespace

void ShowResult(Editor& ed) {
  ed.state.MatrixOut = false;
  DrawMatrixPanel(ed);
}

void DismissAlert(Editor& ed) {
  ed.state.AlertState = 0;
  ed.state.MatrixOut = true;
  DrawMatrixPanel(ed);
}

// A question that cannot be shown is still asked; one that cannot be
// answered counts as a no, so a fault never abandons the icon.
bool AskToConfirm(Editor& ed, std::string_view question) {
  CatchAllHandler([&] { HidePointer(ed); });
  CatchAllHandler([&] {
    PrintAt(ed, 30, 1, std::string(79, ' '));
    PrintAt(ed, 30, 1, question);
  });
  ed.state.Question = std::string(question);
  ed.state.KeyText = CatchAllHandler(std::string(), [&] { return AsciiUpper(ed.io.keyboard->WaitKey()); });
  ed.state.Question.clear();
  return ed.state.KeyText == "Y";
}

Flow DeclineCommand(Editor& ed) {
  CatchAllHandler([&] { ShowFileName(ed); });
  ed.state.SkipRedrawOnce = true;
  return Flow::Head;
}

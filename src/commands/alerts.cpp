#include "commands/alerts.h"

#include <string>

#include "model/catch_all.h"
#include "render/bottom_row.h"
#include "render/file_name_display.h"
#include "render/matrix_panel.h"

void ShowResult(Editor& ed) {
  ed.state.MatrixOut = false;
  DrawMatrixPanel(ed);
}

void DismissAlert(Editor& ed) {
  ed.state.AlertState = 0;
  ed.state.MatrixOut = true;
  DrawMatrixPanel(ed);
}

// A question that cannot be answered counts as a no, so a fault never
// abandons the icon.
bool AskToConfirm(Editor& ed, std::string_view question) {
  ed.state.KeyText = AskOnBottomRow(ed, question).value_or("");
  return ed.state.KeyText == "Y";
}

Flow DeclineCommand(Editor& ed) {
  CatchAllHandler([&] { ShowFileName(ed); });
  ed.state.SkipRedrawOnce = true;
  return Flow::Head;
}

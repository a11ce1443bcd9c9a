#include "render/bottom_row.h"

#include "model/catch_all.h"
#include "render/graphics.h"
#include "render/pointer.h"

namespace {

std::string AsciiUpper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return s;
}

}  // namespace

// All 80 columns: a full-width file-name line would otherwise leave its last
// character beside a shorter text.
void ClearBottomRow(Editor& ed) { PrintAt(ed, BottomRow, 1, std::string(BottomRowWidth, ' ')); }

void PromptOnBottomRow(Editor& ed, std::string_view text) {
  ClearBottomRow(ed);
  PrintAt(ed, BottomRow, 1, text);
}

void PrintOnBottomRow(Editor& ed, int column, std::string_view text) { PrintAt(ed, BottomRow, column, text); }

void LocateOnBottomRow(Editor& ed, int column) { Locate(ed, BottomRow, column); }

std::optional<std::string> AskOnBottomRow(Editor& ed, std::string_view question) {
  CatchAllHandler([&] { HidePointer(ed); });
  CatchAllHandler([&] { PromptOnBottomRow(ed, question); });
  // Said in words while it waits (the page's live region).
  ed.state.Question = std::string(question);
  std::optional<std::string> answer = CatchAllHandler(std::optional<std::string>(), [&] {
    return std::optional<std::string>(AsciiUpper(ed.io.keyboard->WaitKey()));
  });
  ed.state.Question.clear();
  return answer;
}

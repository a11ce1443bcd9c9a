#include "core/screen_words.h"

#include "render/tool_label.h"

namespace {

std::string ColourWords(const Editor& ed, int colour) {
  if (colour < 0 || colour > 15) return "transparent";
  const auto& l = ed.palette.entry[size_t(colour)].level;
  return "colour " + std::to_string(colour) + " (red " + std::to_string(l[0]) + ", green " +
         std::to_string(l[1]) + ", blue " + std::to_string(l[2]) + ")";
}

std::string ScreenPart(const EditorState& s) {
  if (!s.MatrixOut) return s.AlertState != 0 ? "" : "About Tesselyn. F2 brings out the grid.";
  return s.SketchMode ? "The Sketch Pad." : "The grid.";
}

std::string EntryPart(const EditorState& s) {
  if (s.EntryMode.empty()) return "";
  return (s.EntryMode == "Save" ? "Save as: " : "Load: ") + s.EntryText;
}

// The question as the bottom row asks it, without its typing mark.
std::string QuestionPart(const EditorState& s) {
  std::string q = s.Question;
  while (!q.empty() && (q.back() == '_' || q.back() == ' ')) q.pop_back();
  return q.empty() ? "" : q + " Y or N.";
}

std::string CellPart(const Editor& ed) {
  const EditorState& s = ed.state;
  if (!s.CursorShown || !s.MatrixOut || s.SketchMode || !OnGrid(s.CursorX, s.CursorY)) return "";
  std::string said = "Cell " + std::to_string(s.CursorX) + ", " + std::to_string(s.CursorY) + ": " +
                     ColourWords(ed, ed.icon.cell[size_t(s.CursorX)][size_t(s.CursorY)]);
  if (s.CursorX == s.HotSpotX && s.CursorY == s.HotSpotY) said += ", the hot spot";
  return said + ".";
}

}  // namespace

ScreenWords ScreenInWords(const Editor& ed) {
  const EditorState& s = ed.state;
  ScreenWords w;
  w[size_t(WordsPart::Screen)] = ScreenPart(s);
  w[size_t(WordsPart::Alert)] = s.AlertState != 0 ? s.AlertText + ". Enter dismisses it." : "";
  w[size_t(WordsPart::Entry)] = EntryPart(s);
  w[size_t(WordsPart::Question)] = QuestionPart(s);
  w[size_t(WordsPart::Help)] = s.HelpRequested ? "The help page. Any key goes back." : "";
  const std::string tool = ToolLabel(ed);
  w[size_t(WordsPart::Tool)] =
      s.SketchMode ? "" : "Tool: " + (tool.empty() ? std::string("Pencil") : tool) + ".";
  w[size_t(WordsPart::Colour)] =
      "Painting with " +
      (s.CurrentColour < 0 ? std::string("transparency") : ColourWords(ed, s.CurrentColour)) + ".";
  w[size_t(WordsPart::Cell)] = CellPart(ed);
  // The Sketch Pad's drawing is never saved, so there is nothing to lose.
  w[size_t(WordsPart::Unsaved)] = !s.SketchMode && Unsaved(ed.history) ? "Changed since it was saved." : "";
  return w;
}

std::string JoinedWords(const ScreenWords& words) {
  std::string joined;
  for (const std::string& part : words) joined += part + "\n";
  return joined;
}

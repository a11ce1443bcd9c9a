#include "render/tool_label.h"

#include "render/graphics.h"

namespace {

constexpr int LabelEndColumn = 79;

const char* ToolName(Tool t) {
  switch (t) {
    case Tool::Pencil:
      return "Pencil";
    case Tool::Line:
      return "Line";
    case Tool::Box:
      return "Box";
    case Tool::FilledBox:
      return "Filled box";
    case Tool::Ellipse:
      return "Ellipse";
    case Tool::FilledEllipse:
      return "Filled ellipse";
    case Tool::Fill:
      return "Fill";
    case Tool::Swap:
      return "Colour swap";
    case Tool::Select:
      return "Select";
  }
  return "";
}

}  // namespace

std::string ToolLabel(const Editor& ed) {
  const ToolState& t = ed.tools;
  if (ed.state.SketchMode) return "";
  if (t.tool == Tool::Pencil) return t.mirror ? "Mirror" : "";
  return std::string(ToolName(t.tool)) + (t.mirror ? ", mirror" : "");
}

void ShowToolLabel(Editor& ed, size_t nameLength) {
  const EditorState& s = ed.state;
  if (!s.MatrixOut || s.SketchMode) return;
  const std::string label = ToolLabel(ed);
  if (label.empty() || nameLength + 1 + label.size() > size_t(LabelEndColumn)) return;
  PrintAt(ed, 30, LabelEndColumn + 1 - int(label.size()), label);
}

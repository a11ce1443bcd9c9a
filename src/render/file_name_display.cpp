#include "render/file_name_display.h"

#include "model/history.h"
#include "render/bottom_row.h"
#include "render/graphics.h"
#include "render/pointer.h"
#include "render/tool_label.h"

namespace {

const std::string Marker = "...\\";
// The first screen shows only the about panel; the title says where to go.
const std::string FirstScreenCue = "Press F1 for help, the arrow at the top right for the grid";

// Only A..Z change: the name's other bytes are shown as they are.
std::string AsciiLower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

size_t FilePartStart(const std::string& fileName) {
  size_t slash = fileName.rfind('\\');
  return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

std::string FilePartOf(const std::string& fileName) {
  return AsciiLower(fileName.substr(FilePartStart(fileName)));
}

std::string ShortenedFileName(const std::string& fileName) {
  std::string directory = fileName.substr(0, FilePartStart(fileName));
  std::string file = FilePartOf(fileName);
  std::string marker;
  while (directory.size() + marker.size() + file.size() > FileNameLineWidth) {
    size_t cut = directory.size() >= 2 ? directory.rfind('\\', directory.size() - 2) : std::string::npos;
    if (cut != std::string::npos) {
      directory.resize(cut + 1);  // one directory level fewer
      marker = Marker;
      continue;
    }
    size_t room = FileNameLineWidth - Marker.size();
    if (file.size() > room) return Marker + file.substr(0, room);
    directory.resize(room - file.size());
    return directory + Marker + file;
  }
  return directory + marker + file;
}

std::string WindowTitle(const Editor& ed) {
  const std::string label = ToolLabel(ed);
  std::string title = FileTitle(ed);
  if (label.empty()) return title;
  // The tool goes before the product's name, which ends the title.
  const std::string& product = ed.state.ProductName;
  if (title.size() < product.size() || title.compare(title.size() - product.size(), product.size(), product) != 0)
    return title + " (" + label + ")";
  title.resize(title.size() - product.size());
  return title + label + " - " + product;
}

std::string FileTitle(const Editor& ed) {
  const EditorState& s = ed.state;
  // Nothing on the Sketch Pad is ever saved.
  if (s.SketchMode) return "Sketch Pad - " + s.ProductName;
  const std::string file = FilePartOf(s.FileName);
  if (!Unsaved(ed.history)) {
    if (!file.empty()) return file + " - " + s.ProductName;
    return s.MatrixEverOut ? s.ProductName : FirstScreenCue + " - " + s.ProductName;
  }
  return (file.empty() ? "Blank Icon" : file) + " * - " + s.ProductName;
}

void ShowTitle(Editor& ed) {
  if (ed.state.MatrixOut) ed.state.MatrixEverOut = true;
  ed.io.display->SetTitle(WindowTitle(ed));
  ed.io.display->SetFileName(ed.state.SketchMode ? std::string() : FilePartOf(ed.state.FileName));
}

void ShowFileName(Editor& ed) {
  const EditorState& s = ed.state;
  ShowTitle(ed);
  HidePointer(ed);
  FilledBox(ed, -13, 34.5, 45, 34.55, 0);
  Line(ed, -13, 34.5, 45, 34.5, Fg, 0xAAAA);
  Line(ed, -13, 34.55, 45, 34.55, Fg, 0x5555);
  ClearBottomRow(ed);
  if (s.SketchMode) return;
  const std::string name = ShortenedFileName(s.FileName);
  PrintOnBottomRow(ed, 1, name);
  ShowToolLabel(ed, name.size());
  if (s.MatrixOut) {
    std::string title = FilePartOf(s.FileName);
    if (title.empty()) title = " Blank Icon";
    // Longer names would run over the tab's edge into the palette panel.
    PrintAt(ed, 2, 51, title.substr(0, TitleWidth));
  }
}

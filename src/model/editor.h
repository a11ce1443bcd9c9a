#pragma once
// The whole editor: the picture, its palette, the program-wide state and the
// drawing state, held in one aggregate. `Editor ed;` is a fresh editor; bind
// `ed.io` to a platform before use.
#include <array>
#include <cstdint>
#include <string>

#include "model/history.h"
#include "model/picture.h"
#include "model/sketch_strokes.h"
#include "model/tool_state.h"
#include "platform/platform.h"

struct MouseState {
  double MousePixelX = 0, MousePixelY = 0;
  float MouseX = 0, MouseY = 0;
  bool LeftButton = false, RightButton = false;
  bool Shift = false;  // held at the reading
};

// The 11 x 15 arrow, colour 15 on its outline and 0 elsewhere; (0, 0) is the tip.
struct PointerSprite {
  std::array<std::array<uint8_t, 11>, 15> pixel{};  // pixel[row][column]
};

struct EditorState {
  int CurrentColour = 15;
  int TransparentDisplayColour = 0;
  bool MatrixOut = false;
  bool MatrixEverOut = false;  // the title's first-screen cue has done its work
  bool PaletteOut = true;
  bool MenuOut = false;
  bool PreviewShown = true;
  bool SketchMode = false;
  int AlertState = 0;  // -1 Ok held, 0 none, 1 shown
  std::array<double, 6> MenuRowTop{};
  double MenuHoverRow = 0;
  double MenuPressedRow = 0;
  std::string EntryMode;  // "", "Load" or "Save"
  std::string EntryText;
  std::string SelectedChannel;  // "", "R", "G" or "B"
  int HotSpotX = 0, HotSpotY = 0;
  int LastCellX = 0, LastCellY = 0;
  double PickTime = 0;
  int PickCellX = 0, PickCellY = 0;
  double DragPrevX = 0, DragPrevY = 0;
  // The keyboard's cell cursor: drawn only from a key's move until the
  // pointer moves; CursorPressed while a two-point tool waits for its end.
  bool CursorShown = false;
  int CursorX = 0, CursorY = 0;
  bool CursorPressed = false;
  bool ButtonHeld = false;
  bool PointerMoved = false;
  bool PointerVisible = false;
  float PointerX = 0, PointerY = 0;
  MouseState Mouse;
  bool SkipRedrawOnce = false;
  bool HelpRequested = false;
  std::string StatusMessage;
  std::string AlertText;  // the message of the alert shown, for the page's words
  std::string Question;   // the one-key question waiting for its answer
  std::string FileName;
  std::string KeyText;
  std::string ProductName = "Tesselyn";
  std::string VersionText = TESSELYN_VERSION;
  std::string AuthorCredit;
  std::string ContactAddress;
};

enum class CoordSystem { World, TextGrid };

// A logical window over the screen: bounds and scales in single precision.
struct LogicalWindow {
  float left = 0, top = 0, right = 0, bottom = 0;
  float scaleX = 1, scaleY = 1;
};

// State of the drawing layer, beside the editor state.
struct GraphicsState {
  CoordSystem System = CoordSystem::World;
  LogicalWindow Window;
  int LastX = 0, LastY = 0;  // the last point, in pixels
  int CurrentFg = 15;
  int MacroColour = 15;             // the stroke macro's own colour
  int TextRow = 1, TextColumn = 1;  // graphics-mode text cursor, 1-based
};

struct Editor {
  Platform io;
  IconImage icon;
  Palette palette;
  EditorState state;
  PointerSprite sprite;
  GraphicsState gfx;
  History history;
  ToolState tools;
  SketchStrokes sketch;
};

// The picture the editor holds, for the encoders.
inline IconPicture PictureOf(const Editor& ed) {
  return {ed.icon, ed.palette, ed.state.HotSpotX, ed.state.HotSpotY};
}

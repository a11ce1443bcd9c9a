// The Tesselyn program: the editor in an SDL2 window.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/start_up.h"
#include "model/editor.h"
#include "platform/sdl/parent_console.h"
#include "platform/sdl/sdl_platform.h"
#include "system/sdl/export_command.h"
#ifdef _WIN32
// Windows starts the program through SDL2main, which calls this main.
#include <SDL_main.h>
#endif

namespace {

const char* const Usage =
    "Usage: tesselyn [NAME]\n"
    "Edits a 32 x 32, 16-colour icon in a window. It starts on an about panel:\n"
    "press F1 for the help page, and click the arrow on the top bar (its right\n"
    "end) to show the grid you paint on.\n"
    "\n"
    "NAME is the file to open: an icon, cursor or PNG of any size (fitted to\n"
    "the grid, its colours reduced to 16), or a 32 x 32 BMP picture of at most\n"
    "16 colours; a name without any \".\" gets \".ico\", at Save too. Without\n"
    "NAME the editor starts blank. A name ending in .png or .cur saves that\n"
    "kind; at Load and Save, .gpl, .pal and .hex are palette files. Typed names\n"
    "separate folders with \"\\\" or \"/\" and may hold blanks.\n"
    "\n"
    "Keys: Ctrl+L load, Ctrl+S save, R G B then digits, + or - set a colour\n"
    "level, F1 help, Esc quit. Ctrl+E exports every size (.ico .cur .icns\n"
    "NAME@8x.png, FOLDER/ for favicons); without a window: tesselyn export.\n"
    "Ctrl+Z undo, Ctrl+Y or Ctrl+Shift+Z redo. F3 flip left-right, F4 flip\n"
    "top-bottom, F5 rotate clockwise, F6 anticlockwise, F7 F8 F9 F10 shift one\n"
    "cell left, right, up, down. F2 pops the grid, Shift+F2 the palette.\n"
    "Tools: P pencil, L line, U box, O ellipse (Shift+U, Shift+O filled), F fill,\n"
    "W colour swap, M select, X mirror. Selection: Ctrl+A all, Ctrl+C copy,\n"
    "Ctrl+X cut, Ctrl+V paste, Delete clear, Enter put down, Esc drop, F3-F10\n"
    "turn it. No mouse: arrows, Space, Shift+Space, [ ]. The help's PgDn lists all.\n"
    "\n"
#ifdef _WIN32
    "The manual: README.md, beside tesselyn.exe\n";
#else
    "The manual: man tesselyn\n";
#endif

// Asks for the usage: --help or -h, and on Windows /? as its programs take it.
bool AsksForHelp(const char* arg) {
#ifdef _WIN32
  if (std::strcmp(arg, "/?") == 0) return true;
#endif
  return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}

// --help, -h (or /? on Windows) or --version as the only argument:
// answered without a window.
// Anything else is a file name, so these words stay usable as names
// together with other arguments.
bool AnswerOption(int argc, char** argv, int& status) {
  if (argc != 2) return false;
  const char* arg = argv[1];
  bool answered = std::strcmp(arg, "--version") == 0 || AsksForHelp(arg);
  if (answered) UseParentConsole();
  if (std::strcmp(arg, "--version") == 0) {
    EditorState s;
    std::printf("%s %s\n", s.ProductName.c_str(), s.VersionText.c_str());
  } else if (AsksForHelp(arg)) {
    std::fputs(Usage, stdout);
  } else {
    return false;
  }
  status = std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (IsExportCommand(argc, argv)) return RunExportCommand(argc, argv);
  int status = 0;
  if (AnswerOption(argc, argv, status)) return status;
  SdlPlatform platform(argc, argv);
  std::string error;
  if (!platform.Open(error)) {
    std::fprintf(stderr, "tesselyn: %s\n", error.c_str());
    return 1;
  }
  Editor ed;
  ed.io = platform.Services();
  return RunEditor(ed);
}

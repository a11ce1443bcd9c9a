// Saves an icon through the editor's own save, answering "y" to the
// overwrite question, for the tests that run it as another user or kill it.
//   save_tool [--named] NAME COLOUR   one save of an icon filled with COLOUR;
//                                     prints the message, exits 0 when saved
//   save_tool [--named] --loop NAME   saves colours 1, 2, 3, ... until killed
//   save_tool --start                 only starts, as the editor does, and
//                                     prints the start's alert
// --named: named temporary files only, as where Linux's unnamed ones are
// not available.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/start_up.h"
#include "imagefiles/icon_writer.h"
#include "support/headless_platform.h"

namespace {

SaveResult SaveFilled(Editor& ed, const std::string& name, int colour) {
  for (auto& column : ed.icon.cell)
    for (int& v : column) v = colour;
  ed.state.FileName = name;
  return SaveIcon(ed);
}

}  // namespace

int main(int argc, char** argv) {
  int arg = 1;
  if (argc == 2 && std::string(argv[1]) == "--start") {
    HeadlessPlatform hp;
    Editor ed;
    ed.io = hp.Services();
    StartUp(ed);
    std::printf("%s\n", ed.state.StatusMessage.c_str());
    return 0;
  }
  bool named = arg < argc && std::string(argv[arg]) == "--named";
  if (named) ++arg;
  bool loop = arg < argc && std::string(argv[arg]) == "--loop";
  if (loop) ++arg;
  if (argc - arg != (loop ? 1 : 2)) {
    std::fprintf(
        stderr,
        "usage: save_tool [--named] NAME COLOUR | save_tool [--named] --loop NAME | save_tool --start\n");
    return 2;
  }
  HeadlessPlatform hp;
  hp.keyWhenEmpty = "y";
  Editor ed;
  ed.io = hp.Services();
  StartUp(ed);
  PosixFiles files(named ? TemporaryFiles::Named : TemporaryFiles::Unnamed);
  ed.io.files = &files;
  if (loop) {
    for (unsigned round = 0;; ++round) SaveFilled(ed, argv[arg], int(1 + round % 15));
  }
  SaveResult result = SaveFilled(ed, argv[arg], std::atoi(argv[arg + 1]));
  std::printf("%s\n", result.message.c_str());
  return result.saved ? 0 : 1;
}

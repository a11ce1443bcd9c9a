// The Tesselyn program: the editor in an SDL2 window.
#include <cstdio>
#include <string>

#include "core/editor.h"
#include "core/start_up.h"
#include "platform/sdl/sdl_platform.h"

int main(int argc, char** argv) {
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

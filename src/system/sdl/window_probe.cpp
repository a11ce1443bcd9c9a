// A small program for the window tests: the editor's start-up and a pointer
// that follows the mouse, with every mouse reading and key text it receives
// printed to stdout, one line each:
//   ready                   the first pass has run
//   mouse X Y BUTTONS       a reading that differs from the last one
//   key C1 [C2]             a key text as decimal codes
//   close                   the window's close request (the probe then ends)
// The key "p" writes colour register 0 (the background) as levels 10, 20, 30;
// "t" shows a text-mode page until the next key; "w" hides the pointer and
// waits for a key; "b" sounds the beep.
#include <cstdio>
#include <string>

#include "core/start_up.h"
#include "model/editor.h"
#include "platform/sdl/sdl_platform.h"
#include "render/palette_programming.h"
#include "render/pointer.h"
#ifdef _WIN32
// Windows starts the program through SDL2main, which calls this main.
#include <SDL_main.h>
#endif

namespace {

void PrintKey(const char* label, const std::string& key) {
  std::printf("%s", label);
  for (unsigned char c : key) std::printf(" %u", c);
  std::printf("\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  SdlPlatform platform(argc, argv);
  std::string error;
  if (!platform.Open(error)) {
    std::fprintf(stderr, "tesselyn_window_probe: %s\n", error.c_str());
    return 1;
  }
  Editor ed;
  ed.io = platform.Services();
  StartUp(ed);
  MouseReading last{-1, -1, -1};
  bool ready = false;
  for (;;) {
    if (ed.io.keyboard->KeyWaiting()) {
      std::string key = ed.io.keyboard->ReadKey();
      if (key == CloseRequestKey) {
        std::printf("close\n");
        std::fflush(stdout);
        return 0;
      }
      PrintKey("key", key);
      if (key == "p") ed.io.display->WriteColourRegister(0, 10, 20, 30);
      if (key == "b") ed.io.tone->PlayTone(500, 0.027);
      if (key == "w") {
        HidePointer(ed);
        PrintKey("waited", ed.io.keyboard->WaitKey());
      }
      if (key == "t") {
        HidePointer(ed);
        ed.io.display->EnterTextMode();
        ed.io.display->TextPrint("Text mode");
        ed.io.display->TextLocate(25, 1);
        ed.io.display->TextPrint("Press any key");
        PrintKey("waited", ed.io.keyboard->WaitKey());
        ed.io.display->EnterGraphicsMode();
        ProgramPalette(ed);
        ed.state.PointerVisible = false;
      }
      continue;
    }
    TrackPointer(ed);
    const MouseState& m = ed.state.Mouse;
    MouseReading now{(m.LeftButton ? 1 : 0) | (m.RightButton ? 2 : 0), int(m.MousePixelX),
                     int(m.MousePixelY)};
    if (now.x != last.x || now.y != last.y || now.buttons != last.buttons) {
      std::printf("mouse %d %d %d\n", now.x, now.y, now.buttons);
      std::fflush(stdout);
      last = now;
    }
    if (!ready) {
      std::printf("ready\n");
      std::fflush(stdout);
      ready = true;
    }
  }
}

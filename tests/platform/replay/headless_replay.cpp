// Replays a window session on the headless platform, for the window tests to
// compare screens with:
//   headless_replay SCRIPT OUT.ppm [COMMAND-TAIL]
// SCRIPT has one step a line: "mouse X Y BUTTONS" (screen pixels) or
// "key C1 [C2]" (a key text as decimal codes). A key the editor waits for is
// the next step. After each step the loop runs until it is idle. Writes the
// screen as shown through the registers.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/start_up.h"
#include "platform/headless_platform.h"
#include "support/loop_driver.h"

namespace {

class ReplayPlatform : public HeadlessPlatform {
 public:
  explicit ReplayPlatform(std::ifstream& script) : script_(script) {}
  // Runs one step; false at the end of the script.
  bool Step() {
    std::string line;
    if (!std::getline(script_, line)) return false;
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "mouse") {
      int x = 0, y = 0, buttons = 0;
      words >> x >> y >> buttons;
      SetMouse(x, y, buttons);
    } else if (kind == "key") {
      std::string key;
      for (int code; words >> code;) key += char(code);
      QueueKey(key);
    }
    return true;
  }
  std::string WaitKey() override {
    while (keys.empty() && Step()) {
    }
    return HeadlessPlatform::WaitKey();
  }

 private:
  std::ifstream& script_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: headless_replay SCRIPT OUT.ppm [COMMAND-TAIL]\n");
    return 2;
  }
  std::ifstream script(argv[1]);
  ReplayPlatform hp(script);
  Editor ed;
  if (argc == 4) hp.commandTail = argv[3];
  ed.io = hp.Services();
  StartUp(ed);
  LoopDriver loop(ed);
  loop.Passes(3);
  while (!loop.ended && hp.Step()) loop.Passes(6);
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) return 1;
  std::fprintf(out, "P6\n%d %d\n255\n", ScreenWidth, ScreenHeight);
  auto expand = [](uint8_t v) { return uint8_t((v * 255 + 31) / 63); };
  for (uint8_t index : hp.screen.pixels) {
    ColourRegister c = hp.Shown(index);
    const uint8_t rgb[3] = {expand(c.red), expand(c.green), expand(c.blue)};
    std::fwrite(rgb, 1, 3, out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}

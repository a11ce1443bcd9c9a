// Replays a scripted session on the headless platform, for comparing another
// platform's run of the same session with it. The session comes from a file
// (or stdin), one step a line, each step followed by enough loop passes for
// the editor to come to rest. While the editor waits for a key, the steps up
// to the next key are taken inside that wait, as a user's would be:
//   mouse X Y BUTTONS    the next mouse reading (screen pixels, bit 0 left, bit 1 right)
//   key C1 [C2]          one key text as decimal codes
//   screen PATH          writes the screen as shown, 640 x 480 RGB bytes
//   tail TEXT            the command tail (before the first other step)
//   writes fail|full|work  saves fail from now on (full: for want of room), or work again
//   clipboard [C1 ...]   the system clipboard's text from now on, as decimal codes
//   picture PATH         the system clipboard holds that picture file from now on
// It runs in the current folder, where the editor's saves land. Prints
// "ended" when a command ended the editor.
//   replay_session [SESSION]
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "core/main_loop.h"
#include "core/start_up.h"
#include "model/editor.h"
#include "platform/frame_conversion.h"
#include "support/headless_platform.h"

namespace {

// Passes after each step: the editor needs a handful to come to rest.
constexpr int PassesPerStep = 200;

// The headless platform whose waits for a key take the session's next steps.
class ReplayPlatform : public HeadlessPlatform {
 public:
  std::function<bool()> nextStep;  // false at the end of the session
  std::string WaitKey() override {
    while (keys.empty() && nextStep && nextStep()) {
    }
    return HeadlessPlatform::WaitKey();
  }
};

// The file layer, whose saves can be made to fail.
class ReplayFiles : public HostFiles {
 public:
  WriteOutcome failure = WriteOutcome::Written;
  WriteOutcome WriteWholeFile(const std::string& name, const uint8_t* data, size_t count) override {
    return failure != WriteOutcome::Written ? failure : HostFiles::WriteWholeFile(name, data, count);
  }
};

struct Replay {
  ReplayPlatform platform;
  ReplayFiles files;
  Editor ed;
  bool started = false;
  bool atHead = true;
  bool ended = false;
  bool running = false;  // inside the loop: a step only queues its input

  void Start() {
    if (started) return;
    started = true;
    ed.io = platform.Services();
    ed.io.files = &files;
    StartUp(ed);
    Run();
  }

  void Run() {
    if (running) return;
    running = true;
    for (int i = 0; i < PassesPerStep && !ended; ++i) {
      if (atHead) {
        LoopHead(ed);
        atHead = false;
      }
      Flow f = LoopPass(ed);
      if (f == Flow::Head) atHead = true;
      if (f == Flow::End) ended = true;
    }
    running = false;
  }

  bool WriteScreen(const std::string& path) const {
    Raster text;
    const Raster* frame = &platform.screen;
    ShownColours colours = ColoursThroughRegisters(platform.registers);
    if (platform.textMode) {
      TextCells cells{};
      for (size_t r = 0; r < cells.size(); ++r)
        for (size_t c = 0; c < cells[r].size(); ++c) cells[r][c] = uint8_t(platform.textCells[r][c]);
      text = Raster(ScreenWidth, ScreenHeight);
      RenderTextCells(cells, text);
      frame = &text;
      colours = TextModeColours();
    }
    std::string rgb;
    rgb.reserve(frame->pixels.size() * 3);
    for (uint8_t index : frame->pixels) {
      const Rgb8& c = colours[index];
      rgb += char(c.red);
      rgb += char(c.green);
      rgb += char(c.blue);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(rgb.data(), std::streamsize(rgb.size()));
    return bool(out);
  }

  // False, with a message, for a line that is not a step.
  bool Step(const std::string& line, std::string& error) {
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word[0] == '#') return true;
    if (word == "tail") {
      std::getline(in >> std::ws, platform.commandTail);
      return true;
    }
    if (word == "writes") {
      std::string how;
      if (!(in >> how) || (how != "fail" && how != "full" && how != "work"))
        return Fail("writes wants fail, full or work", error);
      files.failure = how == "fail"   ? WriteOutcome::Failed
                      : how == "full" ? WriteOutcome::DiskFull
                                      : WriteOutcome::Written;
      return true;
    }
    if (word == "clipboard") {
      std::string text;
      int code = 0;
      while (in >> code) text += char(code);
      platform.clipboard = {text, {}};
      return true;
    }
    if (word == "picture") {
      std::string path;
      std::ifstream file;
      if (in >> path) file.open(path, std::ios::binary);
      if (!file) return Fail("picture wants a file to read", error);
      platform.clipboard = {"", {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()}};
      return true;
    }
    if (!running) Start();
    if (word == "mouse") {
      int x = 0, y = 0, buttons = 0;
      if (!(in >> x >> y >> buttons)) return Fail("mouse wants X Y BUTTONS", error);
      platform.QueueMouse(x, y, buttons);
    } else if (word == "key") {
      std::string key;
      int code = 0;
      while (in >> code) key += char(code);
      if (key.empty()) return Fail("key wants its codes", error);
      platform.QueueKey(key);
    } else if (word == "screen") {
      std::string path;
      if (!(in >> path)) return Fail("screen wants a path", error);
      if (!WriteScreen(path)) return Fail("cannot write " + path, error);
      return true;
    } else {
      return Fail("unknown step " + word, error);
    }
    Run();
    return true;
  }

  static bool Fail(const std::string& message, std::string& error) {
    error = message;
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::ifstream file;
  if (argc > 1) {
    file.open(argv[1]);
    if (!file) {
      std::fprintf(stderr, "replay_session: cannot read %s\n", argv[1]);
      return 1;
    }
  }
  std::istream& in = argc > 1 ? file : std::cin;
  Replay replay;
  std::string error;
  int number = 0;
  bool failed = false;
  auto next = [&]() {
    std::string line;
    if (failed || !std::getline(in, line)) return false;
    ++number;
    if (!replay.Step(line, error)) {
      std::fprintf(stderr, "replay_session: line %d: %s\n", number, error.c_str());
      failed = true;
      return false;
    }
    return true;
  };
  replay.platform.nextStep = next;
  while (!replay.ended && next()) {
  }
  if (failed) return 1;
  replay.Start();
  if (replay.ended) std::printf("ended\n");
  return 0;
}

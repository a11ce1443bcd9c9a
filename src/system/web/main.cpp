// The Tesselyn program in a web page.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/screen_words.h"
#include "core/start_up.h"
#include "model/editor.h"
#include "platform/web/web_files.h"
#include "platform/web/web_platform.h"

namespace {

// clang-format off
// The page address's ?open= name as Latin-1, folders separated by "\".
EM_JS(char*, tess_command_tail, (), {
  const name = new URLSearchParams(location.search).get("open") || "";
  const bytes = [];
  for (const ch of name) {
    const c = ch.codePointAt(0);
    bytes.push(c === 47 ? 92 : c > 255 ? 63 : c);
  }
  const out = _malloc(bytes.length + 1);
  HEAPU8.set(bytes, out);
  HEAPU8[out + bytes.length] = 0;
  return out;
});

EM_JS(void, tess_ended, (int status), {
  if (Module.onEditorEnded) Module.onEditorEnded(status);
});
// clang-format on

std::string CommandTail() {
  char* tail = tess_command_tail();
  std::string s = tail ? tail : "";
  std::free(tail);
  return s;
}

}  // namespace

int main() {
  std::string error;
  if (!MakeWebFolder(error)) std::fputs(("tesselyn: " + error + "\n").c_str(), stderr);
  int status = 0;
  {
    WebPlatform platform(CommandTail());
    Editor ed;
    ed.io = platform.Services();
    // The page types a Load or Save entry only over nothing half done: no
    // channel being edited, no name being typed for a save.
    platform.SetEntryStart([&ed]() -> int {
      const EditorState& s = ed.state;
      if (!s.SelectedChannel.empty() || s.HelpRequested || !(s.EntryMode.empty() || s.EntryMode == "Load"))
        return -1;
      return int(s.FileName.size());
    });
    platform.SetWords([&ed] { return JoinedWords(ScreenInWords(ed)); });
    status = RunEditor(ed);
  }
  tess_ended(status);
  return status;
}

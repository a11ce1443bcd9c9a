#pragma once
// The system clipboard, as text and bytes: no window system's types.
#include <cstdint>
#include <string>
#include <vector>

// What the clipboard holds: text, or where the system hands one over a
// picture file's bytes (PNG) instead.
struct ClipboardContents {
  std::string text;
  std::vector<uint8_t> picture;
};

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Puts UTF-8 text on the clipboard (a platform that takes pictures may
  // add one made from it); false when the system refused.
  virtual bool PutText(const std::string& text) = 0;
  virtual ClipboardContents Contents() = 0;
};

#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/key_codes.h"

namespace {

// Keys the editor has not read yet; beyond this a held key stops piling up.
constexpr size_t MaxQueuedKeys = 256;
// A pasted picture file past the size of the largest picture file a load reads.
constexpr int LargestPaste = 16 << 20;

}  // namespace

// The page's side, in web_platform.js.
extern "C" {
void tess_install(void* self, char* keyName, char* keyCode);
void tess_uninstall();
void tess_wait_event();
void tess_put_box(const void* rgba, int x, int y, int w, int h);
void tess_set_title(const char* text, int length);
void tess_tell_words(const char* text, int length);
void tess_set_file_name(const char* name, int length);
void tess_tone(double hertz, double seconds);
int tess_put_clipboard(const char* text, int length);
}

namespace {

// Packs each colour as the canvas's RGBA bytes.
PixelTable PackRgba(const ShownColours& colours) {
  PixelTable table{};
  for (size_t i = 0; i < table.size(); ++i)
    table[i] =
        0xFF000000u | uint32_t(colours[i].blue) << 16 | uint32_t(colours[i].green) << 8 | colours[i].red;
  return table;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void tess_pointer(WebPlatform* self, int buttons, int x, int y) {
  self->PointerButtons(buttons, x, y);
}

EMSCRIPTEN_KEEPALIVE int tess_key(WebPlatform* self, int character, int ctrl, int alt, int meta, int shift) {
  return self->KeyFromPage(character, ctrl != 0, alt != 0, meta != 0, shift != 0) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int tess_type_entry(WebPlatform* self, int command, const char* name, int count,
                                         int enter) {
  return self->TypeEntry(char(command), std::string(name, size_t(std::max(count, 0))), enter != 0);
}

EMSCRIPTEN_KEEPALIVE void tess_clipboard_key(WebPlatform* self, int code) { self->ClipboardKey(char(code)); }

// kind 0: text (UTF-8), 1: a picture file's bytes.
EMSCRIPTEN_KEEPALIVE void tess_paste(WebPlatform* self, int kind, const uint8_t* data, int count) {
  ClipboardContents contents;
  if (count > 0 && count <= LargestPaste) {
    if (kind == 0)
      contents.text.assign(reinterpret_cast<const char*>(data), size_t(count));
    else
      contents.picture.assign(data, data + count);
  }
  self->Pasted(std::move(contents));
  self->ClipboardKey(PasteKey[0]);
}

}  // extern "C"

WebPlatform::WebPlatform(const std::string& commandTail)
    : commandTail_(commandTail), rgba_(size_t(ScreenWidth) * ScreenHeight) {
  tess_install(this, keyName_, keyCode_);
}

WebPlatform::~WebPlatform() { tess_uninstall(); }

Platform WebPlatform::Services() {
  Platform p;
  p.display = this;
  p.mouse = this;
  p.keyboard = this;
  p.clock = &clock_;
  p.tone = this;
  p.files = &files_;
  p.process = this;
  p.clipboard = this;
  return p;
}

// ---- Display

void WebPlatform::SetTitle(const std::string& text) {
  if (text == title_) return;
  title_ = text;
  tess_set_title(text.data(), int(text.size()));
}

void WebPlatform::SetFileName(const std::string& name) {
  if (name == fileName_) return;
  fileName_ = name;
  tess_set_file_name(name.data(), int(name.size()));
}

bool WebPlatform::Present() {
  const PendingFrame pending = Pending();
  // Every pixel of a recoloured index changes: the whole canvas again.
  const bool full = pending.recoloured || pending.rendered;
  if (!full && !pending.marked) return false;
  if (pending.recoloured) {
    table_ = PackRgba(ColoursNow());
    ColoursShown();
  }
  const Raster& frame = *pending.frame;
  const Viewport whole{0, 0, ScreenWidth, ScreenHeight};
  const size_t pitch = ScreenWidth * sizeof(uint32_t);
  if (full) {
    ConvertRows(frame.pixels.data(), table_, rgba_.data(), pitch, whole, 0, ScreenHeight - 1);
    tess_put_box(rgba_.data(), 0, 0, ScreenWidth, ScreenHeight);
  } else {
    for (const PixelBox& b : screen_.changed) {
      ConvertBox(frame.pixels.data(), table_, rgba_.data(), pitch, whole, b);
      tess_put_box(rgba_.data(), b.left, b.top, b.right - b.left + 1, b.bottom - b.top + 1);
    }
  }
  Shown();
  drawnSinceReading_ = true;
  return true;
}

// ---- Events from the page

void WebPlatform::PointerMoved(int x, int y) {
  mouseX_ = std::clamp(x, 0, ScreenWidth - 1);
  mouseY_ = std::clamp(y, 0, ScreenHeight - 1);
}

void WebPlatform::PointerButtons(int buttons, int x, int y) {
  PointerMoved(x, y);
  shift_ = (buttons & 4) != 0;
  for (int bit : {1, 2}) {
    const bool down = (buttons & bit) != 0;
    if (down == ((held_ & bit) != 0)) continue;
    held_ ^= bit;
    if (waitingKey_) continue;
    if (down)
      readings_.latch.Press(bit);
    else
      readings_.latch.Release(bit);
  }
}

bool WebPlatform::KeyPressed(const DomKey& key) {
  std::string text = KeyTextForDomKey(key, helpKeyBound_);
  if (text.empty()) return false;
  QueueKey(text, key.shift);
  return true;
}

int WebPlatform::TypeEntry(char command, const std::string& name, bool enter) {
  if (command != '\x0c' && command != '\x13') return -1;
  if (!restingInLoop_ || !keys_.empty() || held_ != 0 || !entryStart_) return -1;
  const int erase = entryStart_();
  if (erase < 0) return -1;
  keys_.push_back({std::string(1, command)});
  for (int i = 0; i < erase; ++i) keys_.push_back({BackspaceKey});
  for (char c : name) keys_.push_back({std::string(1, c)});
  if (enter) keys_.push_back({EnterKey});
  return erase;
}

void WebPlatform::TellPage() {
  if (!words_) return;
  std::string words = words_();
  if (words == toldWords_) return;
  toldWords_ = words;
  tess_tell_words(words.data(), int(words.size()));
}

void WebPlatform::QueueKey(const std::string& key, bool shift) {
  if (keys_.size() < MaxQueuedKeys) keys_.push_back({key, shift});
}

std::string WebPlatform::TakeKey() {
  lastKeyShifted_ = keys_.front().shift;
  std::string key = std::move(keys_.front().text);
  keys_.pop_front();
  return key;
}

// ---- Mouse

MouseReading WebPlatform::ReadMouse() {
  Present();
  // Drawn since the last reading: the editor gets its next pass at once to
  // show the pointer again.
  const bool drawn = drawnSinceReading_;
  drawnSinceReading_ = false;
  if (readings_.AnyTaken() && !drawn && keys_.empty()) {
    TellPage();
    restingInLoop_ = true;
    while (!readings_.WouldChange(mouseX_, mouseY_) && keys_.empty()) tess_wait_event();
    restingInLoop_ = false;
  }
  MouseReading reading = readings_.Take(mouseX_, mouseY_);
  reading.shift = shift_;
  return reading;
}

void WebPlatform::SetHorizontalRange(int minimum, int maximum) {
  readings_.SetHorizontalRange(minimum, maximum);
}

void WebPlatform::SetVerticalRange(int minimum, int maximum) { readings_.SetVerticalRange(minimum, maximum); }

// ---- Keyboard

std::string WebPlatform::ReadKey() {
  if (keys_.empty()) return "";
  return TakeKey();
}

std::string WebPlatform::WaitKey() {
  Present();
  TellPage();
  waitingKey_ = true;
  while (keys_.empty()) tess_wait_event();
  waitingKey_ = false;
  std::string key = TakeKey();
  // Nothing clicked during the wait or just before it is replayed: the next
  // reading starts from the buttons as they are now.
  readings_.latch = ButtonLatch();
  for (int bit : {1, 2})
    if (held_ & bit) readings_.latch.Press(bit);
  return key;
}

// ---- Clipboard

bool WebPlatform::PutText(const std::string& text) {
  return tess_put_clipboard(text.data(), int(text.size())) != 0;
}

void WebPlatform::ClipboardKey(char code) { QueueKey(std::string(1, code)); }

// ---- Tone

void WebPlatform::PlayTone(double hertz, double seconds) {
  if (!std::isfinite(hertz) || !std::isfinite(seconds) || hertz <= 0 || seconds <= 0) return;
  tess_tone(std::min(hertz, 20000.0), std::min(seconds, 1.0));
}

bool WebPlatform::KeyFromPage(int character, bool ctrl, bool alt, bool meta, bool shift) {
  keyName_[sizeof keyName_ - 1] = 0;
  keyCode_[sizeof keyCode_ - 1] = 0;
  DomKey key;
  key.key = keyName_;
  key.code = keyCode_;
  key.character = character;
  key.ctrl = ctrl;
  key.alt = alt;
  key.meta = meta;
  key.shift = shift;
  return KeyPressed(key);
}

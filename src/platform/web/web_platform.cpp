#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Keys the editor has not read yet; beyond this a held key stops piling up.
constexpr size_t MaxQueuedKeys = 256;

// clang-format off
// The page's side: the canvas, and the handlers that pass its events to the
// platform object (whose address they carry back to the exported functions).
EM_JS(void, tess_install, (void* self, char* keyName, char* keyCode), {
  const canvas = Module.canvas || document.getElementById("screen");
  const t = Module.tess = {
    // Desynchronized: a changed canvas goes to the screen without a frame of
    // the page's own (a pointer move cost the main thread a whole frame).
    self: self, canvas: canvas, ctx: canvas.getContext("2d", {alpha: false, desynchronized: true}),
    image: null, wake: null, audio: null, drawn: false, handlers: []
  };
  const wake = () => {
    const w = t.wake;
    t.wake = null;
    if (w) w();
  };
  t.wakeUp = wake;
  const on = (target, type, handler, capture = false) => {
    target.addEventListener(type, handler, capture);
    t.handlers.push([target, type, handler, capture]);
  };
  // Where the canvas is, asked again only once the page may have moved it.
  let rect = null;
  const moved = () => { rect = null; };
  const point = (e) => {
    const r = rect || (rect = canvas.getBoundingClientRect());
    const x = Math.floor((e.clientX - r.left) * 640 / Math.max(r.width, 1));
    const y = Math.floor((e.clientY - r.top) * 480 / Math.max(r.height, 1));
    return [Math.min(Math.max(x, 0), 639), Math.min(Math.max(y, 0), 479)];
  };
  // Browsers start sound only after a gesture on the page.
  const startAudio = () => {
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    try {
      if (!t.audio) t.audio = new (window.AudioContext || window.webkitAudioContext)();
      if (t.audio.state === "suspended") t.audio.resume();
    } catch (e) {
    }
  };
  // The buttons down now, from any pointer event: a second button's press
  // or release arrives as a move. A pen or a finger is the left button, or
  // the right one while the page's touch toggle says so.
  const buttons = (e) => e.pointerType === "mouse" ? e.buttons & 3 : e.buttons & 1 ? t.touchButton : 0;
  t.touchButton = 1;
  const pointer = (e) => {
    const [x, y] = point(e);
    Module._tess_pointer(self, buttons(e), x, y);
    wake();
  };
  on(canvas, "pointerdown", (e) => {
    moved();  // a press lands where the canvas is now, even mid-resize
    canvas.focus({preventScroll: true});
    startAudio();
    try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
    e.preventDefault();
    pointer(e);
  });
  on(canvas, "pointerup", pointer);
  on(canvas, "pointermove", pointer);
  on(canvas, "pointercancel", (e) => {
    const [x, y] = point(e);
    Module._tess_pointer(self, 0, x, y);
    wake();
  });
  // Keys typed after a click elsewhere on the page (a download link) reach
  // the editor again once the pointer is back on it.
  on(canvas, "pointerenter", () => {
    if (document.activeElement !== canvas) canvas.focus({preventScroll: true});
  });
  on(canvas, "contextmenu", (e) => e.preventDefault());
  on(window, "resize", moved);
  on(document, "scroll", moved, true);
  t.layout = new MutationObserver(moved);
  t.layout.observe(document.documentElement, {subtree: true, childList: true, attributes: true, characterData: true});
  // Keys the editor has no use for that people expect of the browser: Tab
  // moves on to the page's folder, the others reload, go back, find, print
  // and go full screen. (F5 is the editor's: it rotates the picture.)
  const browserKey = (e) => (e.key === "Tab" && !e.ctrlKey && !e.altKey && !e.metaKey) ||
    ["F11", "F12", "BrowserBack", "BrowserForward"].includes(e.key) ||
    ((e.ctrlKey || e.metaKey) && !e.altKey && ["r", "f", "p", "R", "F", "P"].includes(e.key)) ||
    (e.altKey && (e.key === "ArrowLeft" || e.key === "ArrowRight"));
  on(canvas, "keydown", (e) => {
    if (browserKey(e)) return;
    startAudio();
    stringToUTF8(e.key || "", keyName, 32);
    stringToUTF8(e.code || "", keyCode, 32);
    const cp = e.key && e.key.length <= 2 ? e.key.codePointAt(0) : -1;
    const single = cp >= 0 && String.fromCodePoint(cp).length === e.key.length;
    if (Module._tess_key(self, single ? cp : -1, e.ctrlKey, e.altKey, e.metaKey, e.shiftKey)) {
      e.preventDefault();
      wake();
    }
  });
  // The page's folder list and its disk buttons: types a Load (command 12)
  // or Save (19) entry holding the name (Latin-1 codes), and Enter if asked,
  // when the editor rests in its main loop with nothing half done. Returns
  // the key codes typed, or null when the editor is busy or ended.
  t.typeEntry = (command, codes, enter) => {
    if (!t.self) return null;
    const at = _malloc(codes.length + 1);
    HEAPU8.set(codes, at);
    const erased = Module._tess_type_entry(t.self, command, at, codes.length, enter ? 1 : 0);
    _free(at);
    if (erased < 0) return null;
    wake();
    return [command].concat(Array(erased).fill(8), codes, enter ? [13] : []);
  };
  t.typeLoadEntry = (codes) => t.typeEntry(12, codes, false);
  canvas.tabIndex = 0;
  canvas.focus();
});

EM_JS(void, tess_uninstall, (), {
  const t = Module.tess;
  if (!t) return;
  for (const h of t.handlers) h[0].removeEventListener(h[1], h[2], h[3]);
  t.layout.disconnect();
  t.handlers = [];
  t.self = 0;  // the page's list and drops now wait for a new start
});

// Resolves at the next input event that reaches the platform.
EM_ASYNC_JS(void, tess_wait_event, (), {
  await new Promise((resolve) => { Module.tess.wake = resolve; });
});

EM_JS(void, tess_put_box, (const void* rgba, int x, int y, int w, int h), {
  const t = Module.tess;
  // A view of the wasm memory, renewed when the memory grows.
  if (!t.image || t.image.data.buffer !== HEAPU8.buffer)
    t.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4), 640, 480);
  t.ctx.putImageData(t.image, 0, 0, x, y, w, h);
  if (!t.drawn) {
    t.drawn = true;
    if (window.performance && performance.mark) performance.mark("tesselyn-first-frame");
    if (Module.onFirstFrame) Module.onFirstFrame();
  }
});

// Latin-1 bytes are the first 256 code points.
EM_JS(void, tess_set_title, (const char* text, int length), {
  let title = "";
  for (let i = 0; i < length; ++i) title += String.fromCharCode(HEAPU8[text + i]);
  document.title = title;
});

EM_JS(void, tess_tell_words, (const char* text, int length), {
  let words = "";
  for (let i = 0; i < length; ++i) words += String.fromCharCode(HEAPU8[text + i]);
  if (Module.onEditorWords) Module.onEditorWords(words.split("\n").slice(0, -1));
});

EM_JS(void, tess_tone, (double hertz, double seconds), {
  const audio = Module.tess.audio;
  if (!audio || audio.state !== "running") return;
  const oscillator = audio.createOscillator();
  const gain = audio.createGain();
  oscillator.type = "square";
  oscillator.frequency.value = hertz;
  gain.gain.value = 0.05;
  oscillator.connect(gain);
  gain.connect(audio.destination);
  oscillator.start();
  oscillator.stop(audio.currentTime + seconds);
});
// clang-format on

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
  return p;
}

// ---- Display

void WebPlatform::SetTitle(const std::string& text) {
  if (text == title_) return;
  title_ = text;
  tess_set_title(text.data(), int(text.size()));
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
  QueueKey(text);
  return true;
}

int WebPlatform::TypeEntry(char command, const std::string& name, bool enter) {
  if (command != '\x0c' && command != '\x13') return -1;
  if (!restingInLoop_ || !keys_.empty() || held_ != 0 || !entryStart_) return -1;
  const int erase = entryStart_();
  if (erase < 0) return -1;
  keys_.push_back(std::string(1, command));
  for (int i = 0; i < erase; ++i) keys_.push_back("\b");
  for (char c : name) keys_.push_back(std::string(1, c));
  if (enter) keys_.push_back("\r");
  return erase;
}

void WebPlatform::TellPage() {
  if (!words_) return;
  std::string words = words_();
  if (words == toldWords_) return;
  toldWords_ = words;
  tess_tell_words(words.data(), int(words.size()));
}

void WebPlatform::QueueKey(const std::string& key) {
  if (keys_.size() < MaxQueuedKeys) keys_.push_back(key);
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
  return readings_.Take(mouseX_, mouseY_);
}

void WebPlatform::SetHorizontalRange(int minimum, int maximum) {
  readings_.SetHorizontalRange(minimum, maximum);
}

void WebPlatform::SetVerticalRange(int minimum, int maximum) { readings_.SetVerticalRange(minimum, maximum); }

// ---- Keyboard

std::string WebPlatform::ReadKey() {
  if (keys_.empty()) return "";
  std::string key = keys_.front();
  keys_.pop_front();
  return key;
}

std::string WebPlatform::WaitKey() {
  Present();
  TellPage();
  waitingKey_ = true;
  while (keys_.empty()) tess_wait_event();
  waitingKey_ = false;
  std::string key = keys_.front();
  keys_.pop_front();
  // Nothing clicked during the wait or just before it is replayed: the next
  // reading starts from the buttons as they are now.
  readings_.latch = ButtonLatch();
  for (int bit : {1, 2})
    if (held_ & bit) readings_.latch.Press(bit);
  return key;
}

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

#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#ifndef _WIN32
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/sdl/app_icon.h"
#include "platform/key_codes.h"
#include "platform/sdl/key_texts.h"

namespace {

// Keys the editor has not read yet; beyond this a held key stops piling up.
constexpr size_t MaxQueuedKeys = 256;

std::string OneLine(const char* text) {
  std::string s = text && *text ? text : "unknown error";
  std::replace(s.begin(), s.end(), '\n', ' ');
  return s;
}

// ALSA reports a missing sound card on stderr by itself; a missing device
// only means a silent beep here, so its reports are dropped.
#ifndef _WIN32
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
#endif

void SilenceAlsa() {
#ifndef _WIN32
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
  if (!alsa) return;  // SDL cannot use ALSA then either
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(IgnoreAlsaError);
    // Stays loaded: SDL's ALSA backend uses the same library.
#endif
}

}  // namespace

bool VideoDriverShowsWindows(const std::string& driver, const char* requested) {
  if (requested && *requested && driver == requested) return true;
  return driver != "offscreen" && driver != "dummy" && driver != "evdev" && !driver.empty();
}

SdlPlatform::SdlPlatform(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  // The editor's names are Latin-1 and separate folders with "\", so a path
  // given here is shown and split the way a typed one is ("?" for what the
  // screen cannot show); the files layer keeps the real one to open.
  GivenPath given = GivenPathFromArgument(tail);
  commandTail_ = given.shown;
  files_.hostNames.given.push_back(std::move(given));
}

SdlPlatform::~SdlPlatform() {
  if (audioDevice_) SDL_CloseAudioDevice(audioDevice_);
  if (shadow_) SDL_FreeSurface(shadow_);
  // The window and the video subsystem are left to the end of the process.
  // While it waited for events SDL sent wake-ups to the window over a second
  // X connection; destroying the window can overtake one of them, and SDL_Quit
  // would then read the server's BadWindow reply and Xlib would end the
  // program with status 1. The server removes the window when we exit.
}

bool SdlPlatform::Open(std::string& error) {
  // Ctrl+C and SIGTERM keep their default action: the program ends at once.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window surface without OpenGL: a few MB and one thread instead of a
  // software GL stack.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // SDL would grab the pointer on a press before the press reaches us, a
  // round trip to the X server ahead of the pixels it paints (0.3 ms of a
  // click); UpdateCapture grabs it after the present instead.
  SDL_SetHint(SDL_HINT_MOUSE_AUTO_CAPTURE, "0");
  // Names are Latin-1, and the C locale's input method composes all of
  // Latin-1, dead keys included. Under a UTF-8 locale Xlib would first load a
  // compose table for all of Unicode: about 10 ms of every start.
#ifndef _WIN32
  ::setenv("LC_ALL", "C", 1);
#endif
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = "cannot open a window: " + OneLine(SDL_GetError());
    return false;
  }
  // When the display cannot be reached SDL falls back on a driver that shows
  // nothing; the editor would then run unseen and unreachable.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!VideoDriverShowsWindows(driver ? driver : "", SDL_getenv("SDL_VIDEODRIVER"))) {
    SDL_Quit();
    error = "cannot open a window: no display could be reached";
    return false;
  }
  videoStarted_ = true;

  SDL_Rect usable{0, 0, ScreenWidth, ScreenHeight};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  int scale = WholeScale(usable.w, usable.h);
  window_ = SDL_CreateWindow("Tesselyn", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ScreenWidth * scale,
                             ScreenHeight * scale, SDL_WINDOW_RESIZABLE);
  if (!window_) {
    error = "cannot open a window: " + OneLine(SDL_GetError());
    return false;
  }
  // The application icon, built into the program: no file to find at start.
  if (SDL_Surface* icon =
          SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(AppIconPixels), AppIconSize, AppIconSize,
                                             32, AppIconSize * 4, SDL_PIXELFORMAT_ARGB8888)) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  return true;
}

Platform SdlPlatform::Services() {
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

void SdlPlatform::SetTitle(const std::string& text) {
  // Redraws set it again and again; only a new title goes to the server.
  if (text == title_) return;
  title_ = text;
  std::string utf8;
  for (unsigned char c : text) {
    if (c < 0x80) {
      utf8 += char(c);
    } else {
      utf8 += char(0xC0 | (c >> 6));
      utf8 += char(0x80 | (c & 0x3F));
    }
  }
  if (window_) SDL_SetWindowTitle(window_, utf8.c_str());
}

bool SdlPlatform::Present() {
  if (!window_) return false;
  const PendingFrame pending = Pending();
  // What the window shows changes, as opposed to a mere repaint after an expose.
  const bool drawn = pending.rendered || pending.recoloured || pending.marked;
  bool full = needFullPresent_ || pending.rendered;
  if (!drawn && !full) return false;

  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  // Where the window cannot take the frame now, the next present tries
  // again; until then the editor is not kept awake for it.
  if (!surface) return false;
  bool rebuild = pending.recoloured;
  if (surface != surface_ || surface->w != surfaceWidth_ || surface->h != surfaceHeight_ ||
      surface->format->format != surfaceFormat_) {
    surface_ = surface;
    surfaceWidth_ = surface->w;
    surfaceHeight_ = surface->h;
    surfaceFormat_ = surface->format->format;
    view_ = FitViewport(surfaceWidth_, surfaceHeight_);
    if (shadow_) SDL_FreeSurface(shadow_);
    shadow_ = nullptr;
    if (surface->format->BytesPerPixel != 4) {
      shadow_ = SDL_CreateRGBSurfaceWithFormat(0, surfaceWidth_, surfaceHeight_, 32, SDL_PIXELFORMAT_RGB888);
      if (!shadow_) return false;
    }
    full = rebuild = true;
  }
  SDL_Surface* target = shadow_ ? shadow_ : surface;
  if (rebuild) {
    // Every pixel of a recoloured index changes: the whole window again.
    const ShownColours colours = ColoursNow();
    for (size_t i = 0; i < table_.size(); ++i)
      table_[i] = SDL_MapRGB(target->format, colours[i].red, colours[i].green, colours[i].blue);
    ColoursShown();
    full = true;
  }
  const Raster& frame = *pending.frame;

  SDL_Rect rects[ChangedArea::MaxBoxes + 1];
  int count = 0;
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
  if (full) {
    ConvertRows(frame.pixels.data(), table_, static_cast<uint32_t*>(target->pixels), size_t(target->pitch),
                view_, 0, ScreenHeight - 1);
  } else {
    for (const PixelBox& box : screen_.changed) {
      ConvertBox(frame.pixels.data(), table_, static_cast<uint32_t*>(target->pixels), size_t(target->pitch),
                 view_, box);
      const WindowRect w = WindowRectOf(view_, box);
      if (w.width > 0) rects[count++] = {w.x, w.y, w.width, w.height};
    }
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (full) {
    WindowRect bars[4];
    for (int i = 0, n = LetterboxBars(view_, surfaceWidth_, surfaceHeight_, bars); i < n; ++i) {
      SDL_Rect bar{bars[i].x, bars[i].y, bars[i].width, bars[i].height};
      SDL_FillRect(target, &bar, SDL_MapRGB(target->format, 0, 0, 0));
    }
    rects[0] = {0, 0, surfaceWidth_, surfaceHeight_};
    count = 1;
  }
  if (shadow_)
    for (int i = 0; i < count; ++i) SDL_BlitSurface(shadow_, &rects[i], surface, &rects[i]);
  if (count > 0) SDL_UpdateWindowSurfaceRects(window_, rects, count);

  Shown();
  needFullPresent_ = false;
  if (drawn) drawnSinceReading_ = true;
  return drawn;
}

// ---- Events

namespace {
bool IsCloseRequest(const QueuedKey& k) { return k.text == CloseRequestKey; }
}  // namespace

void SdlPlatform::QueueKey(const std::string& key, bool shift) {
  if (key == CloseRequestKey && std::any_of(keys_.begin(), keys_.end(), IsCloseRequest)) return;
  if (keys_.size() < MaxQueuedKeys || key == CloseRequestKey) keys_.push_back({key, shift});
}

std::string SdlPlatform::TakeKey(std::deque<QueuedKey>::iterator it) {
  lastKeyShifted_ = it->shift;
  std::string key = std::move(it->text);
  keys_.erase(it);
  return key;
}

void SdlPlatform::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      QueueKey(CloseRequestKey);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          QueueKey(CloseRequestKey);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          needFullPresent_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_MOUSEMOTION:
      windowMouseX_ = e.motion.x;
      windowMouseY_ = e.motion.y;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      windowMouseX_ = e.button.x;
      windowMouseY_ = e.button.y;
      int bit = e.button.button == SDL_BUTTON_LEFT ? 1 : e.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        readings_.latch.Press(bit);
      else
        readings_.latch.Release(bit);
      break;
    }
    case SDL_KEYDOWN: {
      std::string key = keyReader_.KeyDown(e.key.keysym.sym, e.key.keysym.mod, helpKeyBound_);
      if (!key.empty()) QueueKey(key, keyReader_.Shifted());
      break;
    }
    case SDL_TEXTINPUT:
      for (const std::string& key : keyReader_.TextInput(e.text.text)) QueueKey(key, keyReader_.Shifted());
      break;
    default:
      break;
  }
}

void SdlPlatform::DrainEvents() {
  if (!videoStarted_) return;
  SDL_Event e;
  while (!DrainStops() && SDL_PollEvent(&e)) HandleEvent(e);
}

bool SdlPlatform::DrainStops() const {
  // While a key is awaited every event counts until the key comes. Else a
  // button change not yet read holds back the events behind it: the reading
  // shows it where it happened, and what came later stays in order.
  if (waitingForKey_) return HasKey();
  return readings_.latch.Pending();
}

bool SdlPlatform::HasKey() const { return !std::all_of(keys_.begin(), keys_.end(), IsCloseRequest); }

void SdlPlatform::WaitForEvents() {
  SDL_Event e;
  if (DrainStops()) return;
  if (SDL_WaitEvent(&e)) {
    HandleEvent(e);
  } else {
    SDL_Delay(10);  // an error in the event queue must not become a spin
  }
  DrainEvents();
  if (needFullPresent_) Present();
}

// ---- Mouse

ScreenPoint SdlPlatform::MouseOnScreen() const { return WindowToScreen(view_, windowMouseX_, windowMouseY_); }

void SdlPlatform::UpdateCapture() {
  // While a button is held the pointer's motion keeps coming from outside
  // the window, as with SDL's own capture.
  const bool held = SDL_GetMouseState(nullptr, nullptr) != 0;
  if (held != captured_ && SDL_CaptureMouse(held ? SDL_TRUE : SDL_FALSE) == 0) captured_ = held;
}

MouseReading SdlPlatform::ReadMouse() {
  DrainEvents();
  Present();
  if (videoStarted_) UpdateCapture();
  // Drawn since the last reading, here or before a WaitKey: the editor must
  // get its next pass at once to show the pointer again.
  const bool drawn = drawnSinceReading_;
  drawnSinceReading_ = false;
  if (videoStarted_ && readings_.AnyTaken() && !drawn && keys_.empty()) {
    // Idle: nothing was drawn since the last reading. Sleep until an event
    // changes what this reading would say, brings a key, or needs a redraw.
    for (;;) {
      const ScreenPoint p = MouseOnScreen();
      if (readings_.WouldChange(p.x, p.y) || !keys_.empty()) break;
      WaitForEvents();
    }
  }
  const ScreenPoint p = MouseOnScreen();
  MouseReading reading = readings_.Take(p.x, p.y);
  reading.shift = videoStarted_ && (SDL_GetModState() & KMOD_SHIFT) != 0;
  return reading;
}

void SdlPlatform::SetHorizontalRange(int minimum, int maximum) {
  readings_.SetHorizontalRange(minimum, maximum);
}

void SdlPlatform::SetVerticalRange(int minimum, int maximum) { readings_.SetVerticalRange(minimum, maximum); }

// ---- Keyboard

bool SdlPlatform::KeyWaiting() {
  DrainEvents();
  return !keys_.empty();
}

std::string SdlPlatform::ReadKey() {
  if (keys_.empty()) DrainEvents();
  if (keys_.empty()) return "";
  return TakeKey(keys_.begin());
}

std::string SdlPlatform::WaitKey() {
  Present();
  if (!videoStarted_) return EscKey;
  waitingForKey_ = true;
  DrainEvents();
  while (!HasKey()) WaitForEvents();
  waitingForKey_ = false;
  // Nothing but the key counts while the editor waits: clicks made then are
  // forgotten, and the next reading has the buttons as they are.
  readings_.latch.Forget();
  return TakeKey(std::find_if_not(keys_.begin(), keys_.end(), IsCloseRequest));
}

// ---- Clipboard

bool SdlPlatform::PutText(const std::string& text) {
  return videoStarted_ && SDL_SetClipboardText(text.c_str()) == 0;
}

ClipboardContents SdlPlatform::Contents() {
  ClipboardContents contents;
  if (!videoStarted_ || !SDL_HasClipboardText()) return contents;
  if (char* text = SDL_GetClipboardText()) {
    contents.text = text;
    SDL_free(text);
  }
  return contents;
}

// ---- Tone

void SdlPlatform::PlayTone(double hertz, double seconds) {
  if (audioUnavailable_ || !videoStarted_) return;
  if (!std::isfinite(hertz) || !std::isfinite(seconds) || hertz <= 0 || seconds <= 0) return;
  if (!audioDevice_) {
    // Audio starts a thread, so it waits for the first tone.
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      audioUnavailable_ = true;
      return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!audioDevice_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      audioUnavailable_ = true;
      return;
    }
    audioRate_ = have.freq;
    SDL_PauseAudioDevice(audioDevice_, 0);
  }
  // Beeps that come faster than they play are dropped, not stacked up.
  const uint32_t bytesPerSecond = uint32_t(audioRate_) * sizeof(int16_t);
  if (SDL_GetQueuedAudioSize(audioDevice_) > bytesPerSecond / 10) return;
  hertz = std::min(hertz, audioRate_ / 2.0);
  size_t count = size_t(std::min(seconds, 1.0) * audioRate_);
  std::vector<int16_t> samples(count);
  for (size_t i = 0; i < count; ++i) {
    double phase = std::fmod(double(i) * hertz / audioRate_, 1.0);
    samples[i] = phase < 0.5 ? 6000 : -6000;
  }
  SDL_QueueAudio(audioDevice_, samples.data(), uint32_t(count * sizeof(int16_t)));
}

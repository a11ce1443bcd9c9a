#pragma once
// The editor's platform in an SDL2 window: the 640 x 480 screen shown through
// the colour registers at a whole-number scale, the mouse, the keyboard as key
// texts, the tone through SDL audio, and the command tail. Presents through
// the window surface (no OpenGL) and sleeps in SDL_WaitEvent while idle.
#include <deque>
#include <string>

#include "platform/display_state.h"
#include "platform/frame_conversion.h"
#include "platform/host_files.h"
#include "platform/mouse_readings.h"
#include "platform/platform.h"
#include "platform/sdl/key_texts.h"

struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

// Whether SDL's chosen video driver shows windows to a user: the offscreen
// and dummy drivers do not, unless SDL_VIDEODRIVER asked for them. Open.
bool VideoDriverShowsWindows(const std::string& driver, const char* requested);

class SdlPlatform : public DisplayState,
                    public Mouse,
                    public Keyboard,
                    public Tone,
                    public Process,
                    public Clipboard {
 public:
  // Keeps the arguments for the command tail; opens nothing yet.
  SdlPlatform(int argc, char** argv);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Starts SDL's video and opens the window. False, with a one-line reason,
  // when there is no display to open it on. Called once by main.
  bool Open(std::string& error);
  // The services to put into Editor::io.
  Platform Services();

  // Display
  void SetTitle(const std::string& text) override;
  // Mouse: presents any change first, and sleeps until an event when the
  // editor is idle (nothing drawn, nothing moved, no key waiting).
  MouseReading ReadMouse() override;
  void SetHorizontalRange(int minimum, int maximum) override;
  void SetVerticalRange(int minimum, int maximum) override;
  // Keyboard
  void BindHelpKey() override { helpKeyBound_ = true; }
  bool KeyWaiting() override;
  std::string ReadKey() override;
  // Presents, then sleeps until a key. A close request arriving meanwhile
  // stays queued for later; button presses and releases are dropped.
  std::string WaitKey() override;
  std::optional<bool> LastKeyShifted() const override { return lastKeyShifted_; }
  // Tone: opens SDL audio on first use; silent when there is no device.
  void PlayTone(double hertz, double seconds) override;
  // Process
  std::string CommandTail() override { return commandTail_; }
  // Clipboard: SDL's text clipboard (the X selection CLIPBOARD).
  bool PutText(const std::string& text) override;
  ClipboardContents Contents() override;

 private:
  void HandleEvent(const SDL_Event& event);
  // Handles the events already waiting, up to where DrainStops; never blocks.
  void DrainEvents();
  bool DrainStops() const;
  bool HasKey() const;
  // Blocks until at least one event, then handles it and all waiting ones.
  void WaitForEvents();
  // Brings the window up to date; true when what it shows changed (the
  // frame or its colours, not a mere repaint after an expose).
  bool Present();
  void QueueKey(const std::string& key, bool shift = false);
  std::string TakeKey(std::deque<QueuedKey>::iterator it);
  // Captures the pointer while a button is held, released when none is.
  void UpdateCapture();
  ScreenPoint MouseOnScreen() const;

  std::string commandTail_;
  SDL_Window* window_ = nullptr;
  std::string title_ = "Tesselyn";
  bool videoStarted_ = false;

  // What the window shows: Pending says what it does not yet.
  bool needFullPresent_ = true;     // exposed, resized or never drawn
  bool drawnSinceReading_ = false;  // a present showed new content since ReadMouse
  SDL_Surface* surface_ = nullptr;
  SDL_Surface* shadow_ = nullptr;  // 32-bit staging for windows of other depths
  uint32_t surfaceFormat_ = 0;
  int surfaceWidth_ = 0, surfaceHeight_ = 0;
  Viewport view_;
  PixelTable table_{};

  // The mouse, in window pixels, and the ranges readings are confined to.
  int windowMouseX_ = 0, windowMouseY_ = 0;
  MouseReadings readings_;
  bool waitingForKey_ = false;
  bool captured_ = false;

  std::deque<QueuedKey> keys_;
  bool lastKeyShifted_ = false;
  bool helpKeyBound_ = false;
  SdlKeyReader keyReader_;

  uint32_t audioDevice_ = 0;
  int audioRate_ = 0;
  bool audioUnavailable_ = false;

  HostFiles files_;
  HostClock clock_;
};

#pragma once
// The editor's platform in a web page: the 640 x 480 screen shown through the
// colour registers on a <canvas> (the page scales it by whole steps), pointer
// events, DOM key events as key texts, the tone through WebAudio, and the
// command tail from the page's address. The C++ loop blocks as on the
// desktop; its waits await a promise that the next input event resolves, so
// the page does nothing while the editor is idle.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/display_state.h"
#include "platform/frame_conversion.h"
#include "platform/key_table.h"
#include "platform/mouse_readings.h"
#include "platform/platform.h"
#include "platform/posix_files.h"
#include "platform/web/web_files.h"

class WebPlatform : public DisplayState,
                    public Mouse,
                    public Keyboard,
                    public Tone,
                    public Process,
                    public Clipboard {
 public:
  // Hooks the page's canvas, pointer and key events to this object.
  explicit WebPlatform(const std::string& commandTail);
  ~WebPlatform() override;
  WebPlatform(const WebPlatform&) = delete;
  WebPlatform& operator=(const WebPlatform&) = delete;
  Platform Services();

  // Display
  // The page's title names the file, as the window's does.
  void SetTitle(const std::string& text) override;
  // The name the page offers in its Save as...
  void SetFileName(const std::string& name) override;
  // Mouse: presents first, and when nothing was drawn or moved since the
  // last reading, waits for the next input event.
  MouseReading ReadMouse() override;
  void SetHorizontalRange(int minimum, int maximum) override;
  void SetVerticalRange(int minimum, int maximum) override;
  // Keyboard
  void BindHelpKey() override { helpKeyBound_ = true; }
  bool KeyWaiting() override { return !keys_.empty(); }
  std::string ReadKey() override;
  // Presents, then waits for a key. Clicks made meanwhile are dropped.
  std::string WaitKey() override;
  std::optional<bool> LastKeyShifted() const override { return lastKeyShifted_; }
  // Tone
  void PlayTone(double hertz, double seconds) override;
  // Process
  std::string CommandTail() override { return commandTail_; }
  // Clipboard: the page's copy and cut events take the text (and a PNG made
  // from it, through the Clipboard API where the browser allows); its paste
  // event hands over text or a picture file.
  bool PutText(const std::string& text) override;
  ClipboardContents Contents() override { return pasted_; }

  // From the page's event handlers. Positions are screen pixels.
  void PointerMoved(int x, int y);
  // Buttons as a mask (bit 0 left, bit 1 right) of all those down now;
  // bit 2 says Shift is held.
  void PointerButtons(int buttons, int x, int y);
  // Ctrl+C, Ctrl+X or Ctrl+V (codes 3, 24, 22), from the page's copy, cut
  // and paste events; a paste first leaves what the clipboard held.
  void ClipboardKey(char code);
  void Pasted(ClipboardContents contents) { pasted_ = std::move(contents); }
  // True when the key is the editor's (the page then keeps the browser's
  // own action from it).
  bool KeyPressed(const DomKey& key);
  // The same for the key whose DOM key and code values the page has just
  // written into this object's buffers.
  bool KeyFromPage(int character, bool ctrl, bool alt, bool meta, bool shift);
  // How many characters an entry can start with (the file's name), or -1
  // while the editor is in the middle of something an entry would disturb.
  void SetEntryStart(std::function<int()> start) { entryStart_ = std::move(start); }
  // What the editor shows in words (parts one a line), told to the page
  // whenever it changed and the editor is about to wait.
  void SetWords(std::function<std::string()> words) { words_ = std::move(words); }
  // A click on a file name in the page's list or on its disk buttons: types
  // Ctrl+L or Ctrl+S, erases the entry, types the name and Enter if asked,
  // but only while the editor rests in its main loop (never into a question
  // or the help page) with no key or button pending. Returns the number of
  // characters erased, or -1 for nothing done.
  int TypeEntry(char command, const std::string& name, bool enter);

 private:
  void QueueKey(const std::string& key, bool shift = false);
  std::string TakeKey();
  void TellPage();
  // Puts what changed on the canvas; true when anything did.
  bool Present();

  std::string commandTail_;
  std::string title_;
  std::string fileName_;

  // The canvas's pixels as RGBA bytes, and the colour table they were made
  // with.
  bool drawnSinceReading_ = false;
  std::vector<uint32_t> rgba_;
  PixelTable table_{};

  int mouseX_ = 0, mouseY_ = 0;
  int held_ = 0;                // the buttons down now
  bool shift_ = false;          // at the last pointer event
  ClipboardContents pasted_;
  bool waitingKey_ = false;     // inside WaitKey: clicks do not count
  bool restingInLoop_ = false;  // inside ReadMouse's wait for an event
  std::function<int()> entryStart_;
  std::function<std::string()> words_;
  std::string toldWords_;
  MouseReadings readings_;

  std::deque<QueuedKey> keys_;
  bool lastKeyShifted_ = false;
  bool helpKeyBound_ = false;
  char keyName_[32] = {}, keyCode_[32] = {};

  WebFiles files_;
  PosixClock clock_;
};

#pragma once
// An in-memory platform for tests: a screen and text cells to read back,
// scripted mouse polls and keys, a settable clock and a log of tones. Files
// are the real file system.
#include <array>
#include <deque>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "platform/platform.h"

class HeadlessPlatform : public Display,
                         public Mouse,
                         public Keyboard,
                         public Clock,
                         public Tone,
                         public Process,
                         public Clipboard {
 public:
  HeadlessPlatform();
  // The services to put into Editor::io.
  Platform Services();

  // Display
  void SetTitle(const std::string& text) override { title = text; }
  void SetFileName(const std::string& name) override { fileName = name; }
  void EnterGraphicsMode() override;
  Raster& Screen() override { return screen; }
  void WriteColourRegister(int reg, uint8_t red, uint8_t green, uint8_t blue) override;
  void EnterTextMode() override;
  void TextLocate(int row, int column) override;
  void TextPrint(const std::string& text) override;
  // Mouse
  MouseReading ReadMouse() override;
  void SetHorizontalRange(int minimum, int maximum) override;
  void SetVerticalRange(int minimum, int maximum) override;
  // Keyboard
  void BindHelpKey() override { helpKeyBound = true; }
  bool KeyWaiting() override { return !keys.empty(); }
  std::string ReadKey() override;
  std::string WaitKey() override;
  std::optional<bool> LastKeyShifted() const override { return keyShift; }
  // Clock, tone, process
  double SecondsSinceMidnight() override { return time; }
  void PlayTone(double hertz, double seconds) override { tones.push_back({hertz, seconds}); }
  std::string CommandTail() override { return commandTail; }
  // Clipboard
  bool PutText(const std::string& text) override {
    if (clipboardRefuses) return false;
    clipboard = {text, {}};
    return true;
  }
  ClipboardContents Contents() override { return clipboard; }

  // Scripting. Mouse polls are taken from the queue; when it is empty the
  // last reading repeats.
  void QueueMouse(int x, int y, int buttons = 0) { mouseQueue.push_back({buttons, x, y}); }
  void SetMouse(int x, int y, int buttons = 0);
  void QueueKey(const std::string& keyText) { keys.push_back(keyText); }
  // Each character of text as one key.
  void QueueKeys(const std::string& text);
  void PressF1() { keys.push_back(helpKeyBound ? std::string("\x07") : std::string("\0;", 2)); }

  // Reading back.
  // The colour index i shows now, through its register (6-bit levels).
  ColourRegister Shown(int index) const { return registers[size_t(ColourRegisterMap[index & 15])]; }
  // The text-mode cells of a row (1..25), as 80 characters.
  std::string TextRow(int row) const;
  // Writes the screen as shown through the registers, as an RGB PNG.
  bool SavePng(const std::string& path) const;

  Raster screen{ScreenWidth, ScreenHeight};
  std::array<ColourRegister, ColourRegisterCount> registers{};
  std::vector<int> registerWrites;  // register numbers in the order written
  std::string title;                // the last SetTitle
  std::string fileName;             // the last SetFileName
  bool textMode = false;
  std::array<std::array<char, TextModeColumns>, TextModeRows> textCells{};
  int textRow = 1, textColumn = 1;
  int graphicsModeEntries = 0, textModeEntries = 0;

  std::deque<MouseReading> mouseQueue;
  MouseReading lastMouse;
  int mousePolls = 0;
  int hMin = -1, hMax = -1, vMin = -1, vMax = -1;  // -1: no range set yet

  std::deque<std::string> keys;
  // Shift as every key is read with; unset, a capital stands for Shift.
  std::optional<bool> keyShift;
  bool helpKeyBound = false;
  // What WaitKey answers when no key is queued (and how often that happened).
  std::string keyWhenEmpty = "\x1b";
  int emptyWaits = 0;

  double time = 0;
  struct ToneCall {
    double hertz, seconds;
  };
  std::vector<ToneCall> tones;
  std::string commandTail;
  ClipboardContents clipboard;
  bool clipboardRefuses = false;
  HostFiles files;
};

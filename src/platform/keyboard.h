#pragma once
// The keyboard: key texts as the editor reads them. An ordinary key is one
// character (Enter 13, Esc 27, Backspace 8, Ctrl+letter 1..26, printable
// Latin-1 codes); an extended key is code 0 followed by its scan code.
#include <string>

// Delivered as a key when the user asks the window to close; never typed.
inline const std::string CloseRequestKey = std::string("\0\xFF", 2);
// Ctrl+Shift+Z, which the keyboard's own codes cannot tell from Ctrl+Z.
inline const std::string CtrlShiftZKey = std::string("\0\xFE", 2);
// Shift with an arrow or with the blank, which those codes do not tell apart
// either: the cell cursor's long moves and its right press.
inline const std::string ShiftUpKey = std::string("\0\xF8", 2);
inline const std::string ShiftDownKey = std::string("\0\xF9", 2);
inline const std::string ShiftLeftKey = std::string("\0\xFA", 2);
inline const std::string ShiftRightKey = std::string("\0\xFB", 2);
inline const std::string ShiftBlankKey = std::string("\0\xFD", 2);

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // After this, F1 reads as the single code 7 (before it, as 0 59).
  virtual void BindHelpKey() = 0;
  virtual bool KeyWaiting() = 0;
  // One key without waiting; "" when none is waiting.
  virtual std::string ReadKey() = 0;
  // Waits for one key, without echo.
  virtual std::string WaitKey() = 0;
};

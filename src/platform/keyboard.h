#pragma once
// The keyboard: key texts (platform/key_codes.h) as the editor reads them.
#include <optional>
#include <string>

#include "platform/key_codes.h"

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
  // Whether Shift was held for the key read last, where the keyboard knows:
  // with Caps Lock on, a letter's case does not tell. Unknown: a capital
  // letter stands for Shift.
  virtual std::optional<bool> LastKeyShifted() const { return std::nullopt; }
};

// A key text waiting to be read, with whether Shift was held for it.
struct QueuedKey {
  std::string text;
  bool shift = false;
};

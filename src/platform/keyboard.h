#pragma once
// The keyboard: key texts (platform/key_codes.h) as the editor reads them.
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
};

#pragma once
// Key texts from SDL keyboard events, as pure functions: printable characters
// come only from text input and control keys only from key presses, so no
// press is delivered twice.
#include <SDL_keycode.h>

#include <cstdint>
#include <string>
#include <vector>

// The key text of a key press (Enter 13, Ctrl+letter 1..26, 0 + scan code for
// the extended keys), or "" for a key that yields nothing here, printable
// ones included. Called by the window's event handling.
std::string KeyTextForKeyDown(SDL_Keycode key, uint16_t modifiers, bool helpKeyBound);
// One key text per printable Latin-1 character (32..126, 160..255) of a text
// input event's UTF-8; other characters are dropped. Called by the window.
std::vector<std::string> KeyTextsForTextInput(const char* utf8);
// The window's key texts from its stream of key presses and text input. SDL
// follows an Alt chord's press with the chord's plain character as text
// input, and X may type a keypad digit where SDL holds NumLock off; the
// press has already given its extended key, so that text is dropped. Every
// press comes before its own text input.
class SdlKeyReader {
 public:
  std::string KeyDown(SDL_Keycode key, uint16_t modifiers, bool helpKeyBound);
  std::vector<std::string> TextInput(const char* utf8);
  // Whether Shift was held for the press the last keys came from.
  bool Shifted() const { return shift_; }

 private:
  bool textDue_ = false;
  bool shift_ = false;
};

// UTF-8 as Latin-1 bytes: characters beyond Latin-1 become `beyond`, bytes
// that are not UTF-8 are kept as they are. Used for the command tail.
std::string Latin1FromUtf8(const std::string& utf8, char beyond);

#pragma once
// The editor's key texts for keys named apart from any window system. The
// SDL window and the browser each map their own key identities onto this one
// table, so that a key means the same on both.
#include <string>

#include "platform/keyboard.h"

// Keys that are not characters. Centre is keypad 5 with NumLock off.
enum class NamedKey {
  None,
  Enter,
  Escape,
  Backspace,
  Tab,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  Centre,
};

// Enter 13, Esc 27, Backspace 8, Tab 9; the rest 0 + scan code. F1 reads as
// 7 once the help key is bound. Shift changes only the arrows (into
// ShiftUpKey...) and F2 (0 85). "" for None.
std::string NamedKeyText(NamedKey key, bool helpKeyBound, bool shift = false);

// F3..F10, the picture commands' keys, held with Shift, Ctrl or Alt: 0 +
// the scan code a PC gives each (Shift+F3 86.., Ctrl+F3 96.., Alt+F3 106..;
// Alt counts before Ctrl, Ctrl before Shift), so that no command meant for
// the bare key runs. "" for any other key and for a bare one.
std::string ModifiedFunctionKeyText(NamedKey key, bool shift, bool ctrl, bool alt);

// A letter or digit of the main block pressed with Ctrl or Alt: Ctrl+letter
// is 1..26, Alt+letter 0 + the letter's scan code, Alt+digit 0 + 120..129
// (1..9, then 0). "" for any other character, for Ctrl+digit, for Ctrl+Alt
// and for neither. Shift changes only Ctrl+Z, into CtrlShiftZKey (redo).
std::string ChordText(char base, bool ctrl, bool alt, bool shift = false);

// A key event as the browser gives it: `key` is its DOM key value, `code` its
// DOM physical key, `character` the Unicode code of a one-character `key`
// value (-1 for a named key).
struct DomKey {
  std::string key;
  std::string code;
  int character = -1;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
  bool shift = false;
};
// The named key of a DOM key value ("ArrowUp", "Delete", "Clear"...), where
// the keypad with NumLock off names the key it stands for.
NamedKey NamedKeyFromDom(const std::string& key, const std::string& code);
// The key text of a DOM key event, or "" for a key the editor has no text
// for: printable Latin-1 characters as themselves (Shift+blank as
// ShiftBlankKey), chords as ChordText, named keys as NamedKeyText. With Meta held the key belongs to the browser.
std::string KeyTextForDomKey(const DomKey& key, bool helpKeyBound);

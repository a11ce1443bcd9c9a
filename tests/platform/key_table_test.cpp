#include "platform/key_table.h"

#include <gtest/gtest.h>

namespace {

std::string Ext(int scan) { return std::string(1, '\0') + char(scan); }

TEST(ChordText, CtrlAndAltWithLettersAndDigits) {
  struct Case {
    char base;
    bool ctrl, alt;
    std::string text;
  } cases[] = {
      {'a', true, false, "\x01"},   {'l', true, false, "\x0c"},   {'S', true, false, "\x13"},
      {'z', true, false, "\x1a"},   {'q', false, true, Ext(16)},  {'r', false, true, Ext(19)},
      {'a', false, true, Ext(30)},  {'L', false, true, Ext(38)},  {'m', false, true, Ext(50)},
      {'z', false, true, Ext(44)},  {'1', false, true, Ext(120)}, {'9', false, true, Ext(128)},
      {'0', false, true, Ext(129)}, {'7', true, false, ""},  // Ctrl+digit has no text
      {'r', true, true, ""},                                 // Ctrl+Alt is AltGr's, not a chord
      {'r', false, false, ""},      {'-', false, true, ""},       {'\0', true, false, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChordText(c.base, c.ctrl, c.alt), c.text) << c.base << " ctrl " << c.ctrl << " alt " << c.alt;
}

// Shift tells redo's Ctrl+Shift+Z from Ctrl+Z, and changes no other chord.
TEST(ChordText, ShiftMattersOnlyForCtrlZ) {
  EXPECT_EQ(ChordText('z', true, false, true), CtrlShiftZKey);
  EXPECT_EQ(ChordText('Z', true, false, true), CtrlShiftZKey);
  EXPECT_EQ(ChordText('y', true, false, true), "\x19");
  EXPECT_EQ(ChordText('l', true, false, true), "\x0c");
  EXPECT_EQ(ChordText('z', false, true, true), Ext(44));
}

TEST(KeyTextForDomKey, BrowserKeyEvents) {
  struct Case {
    const char* name;
    DomKey key;
    bool bound;
    std::string text;
  } cases[] = {
      {"letter", {"r", "KeyR", 'r'}, true, "r"},
      {"capital", {"R", "KeyR", 'R'}, true, "R"},
      {"digit", {"7", "Digit7", '7'}, true, "7"},
      {"blank", {" ", "Space", ' '}, true, " "},
      {"Latin-1 letter", {"\xC3\xA9", "KeyE", 0xE9}, true, "\xE9"},
      {"no-break space", {"\xC2\xA0", "Space", 0xA0}, true, "\xA0"},
      {"beyond Latin-1", {"\xE2\x82\xAC", "KeyE", 0x20AC}, true, ""},
      {"a control character", {"\x7F", "", 0x7F}, true, ""},
      {"Enter", {"Enter", "Enter"}, true, "\r"},
      {"keypad Enter", {"Enter", "NumpadEnter"}, true, "\r"},
      {"Esc", {"Escape", "Escape"}, true, "\x1b"},
      {"Backspace", {"Backspace", "Backspace"}, true, "\b"},
      {"Delete", {"Delete", "Delete"}, true, Ext(83)},
      {"F1 bound", {"F1", "F1"}, true, "\x07"},
      {"F1 before binding", {"F1", "F1"}, false, Ext(59)},
      {"F2", {"F2", "F2"}, true, Ext(60)},
      // Shift tells the cell cursor's long moves, the palette's F2 and the
      // right press from the plain keys.
      {"Shift+F2", {"F2", "F2", -1, false, false, false, true}, true, Ext(85)},
      {"Alt+Shift+F2 stays F2", {"F2", "F2", -1, false, true, false, true}, true, Ext(60)},
      {"Shift+Up", {"ArrowUp", "ArrowUp", -1, false, false, false, true}, true, ShiftUpKey},
      {"Shift+Down", {"ArrowDown", "ArrowDown", -1, false, false, false, true}, true, ShiftDownKey},
      {"Shift+Left", {"ArrowLeft", "ArrowLeft", -1, false, false, false, true}, true, ShiftLeftKey},
      {"Shift+Right", {"ArrowRight", "ArrowRight", -1, false, false, false, true}, true, ShiftRightKey},
      {"Shift+Home is Home", {"Home", "Home", -1, false, false, false, true}, true, Ext(71)},
      {"Shift+blank", {" ", "Space", ' ', false, false, false, true}, true, ShiftBlankKey},
      {"Shift+bracket is a brace", {"{", "BracketLeft", '{', false, false, false, true}, true, "{"},
      {"bracket", {"[", "BracketLeft", '['}, true, "["},
      {"F12", {"F12", "F12"}, true, Ext(134)},
      {"Ctrl+L", {"l", "KeyL", 'l', true}, true, "\x0c"},
      {"Ctrl+S", {"s", "KeyS", 's', true}, true, "\x13"},
      {"Ctrl+Shift+S", {"S", "KeyS", 'S', true, false, false, true}, true, "\x13"},
      {"Ctrl+Z", {"z", "KeyZ", 'z', true}, true, "\x1a"},
      {"Ctrl+Z with Caps Lock", {"Z", "KeyZ", 'Z', true}, true, "\x1a"},
      {"Ctrl+Shift+Z", {"Z", "KeyZ", 'Z', true, false, false, true}, true, CtrlShiftZKey},
      {"Ctrl+Y", {"y", "KeyY", 'y', true}, true, "\x19"},
      {"F3", {"F3", "F3"}, true, Ext(61)},
      {"F10", {"F10", "F10"}, true, Ext(68)},
      {"Shift+F3", {"F3", "F3", -1, false, false, false, true}, true, Ext(86)},
      {"Ctrl+F3", {"F3", "F3", -1, true}, true, Ext(96)},
      {"Alt+F4", {"F4", "F4", -1, false, true}, true, Ext(107)},
      {"Alt+Shift+F10", {"F10", "F10", -1, false, true, false, true}, true, Ext(113)},
      {"Ctrl+F12 keeps its code", {"F12", "F12", -1, true}, true, Ext(134)},
      {"Ctrl on another layout: the key's place counts", {"\xC3\xB6", "KeyS", 0xF6, true}, true, "\x13"},
      {"Ctrl+Enter", {"Enter", "Enter", -1, true}, true, "\r"},
      {"Alt+r", {"r", "KeyR", 'r', false, true}, true, Ext(19)},
      {"Alt+7", {"7", "Digit7", '7', false, true}, true, Ext(126)},
      {"Alt+0", {"0", "Digit0", '0', false, true}, true, Ext(129)},
      {"Alt+punctuation", {",", "Comma", ',', false, true}, true, ""},
      {"AltGr as Ctrl+Alt", {"@", "KeyQ", '@', true, true}, true, "@"},
      {"Meta belongs to the browser", {"s", "KeyS", 's', false, false, true}, true, ""},
      // The keypad with NumLock on types its digits; off, it is the block of
      // keys it is labelled with.
      {"keypad 8, NumLock on", {"8", "Numpad8", '8'}, true, "8"},
      {"keypad 8, NumLock off", {"ArrowUp", "Numpad8"}, true, Ext(72)},
      {"keypad 2", {"ArrowDown", "Numpad2"}, true, Ext(80)},
      {"keypad 4", {"ArrowLeft", "Numpad4"}, true, Ext(75)},
      {"keypad 6", {"ArrowRight", "Numpad6"}, true, Ext(77)},
      {"keypad 7", {"Home", "Numpad7"}, true, Ext(71)},
      {"keypad 1", {"End", "Numpad1"}, true, Ext(79)},
      {"keypad 9", {"PageUp", "Numpad9"}, true, Ext(73)},
      {"keypad 3", {"PageDown", "Numpad3"}, true, Ext(81)},
      {"keypad 0", {"Insert", "Numpad0"}, true, Ext(82)},
      {"keypad Del", {"Delete", "NumpadDecimal"}, true, Ext(83)},
      {"keypad 5", {"Clear", "Numpad5"}, true, Ext(76)},
      {"keypad 5 unnamed", {"Unidentified", "Numpad5"}, true, Ext(76)},
      {"keypad +", {"+", "NumpadAdd", '+'}, true, "+"},
      {"Shift alone", {"Shift", "ShiftLeft"}, true, ""},
      {"Control alone", {"Control", "ControlLeft", -1, true}, true, ""},
      {"an unknown key", {"Unidentified", ""}, true, ""},
      {"F13", {"F13", "F13"}, true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyTextForDomKey(c.key, c.bound), c.text) << c.name;
}

}  // namespace

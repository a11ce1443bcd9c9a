#include "platform/sdl/key_texts.h"

#include <gtest/gtest.h>

#include "platform/keyboard.h"

namespace {

std::string Ext(int scan) { return std::string(1, '\0') + char(scan); }

TEST(KeyTextForKeyDown, ControlKeysFromKeyPresses) {
  struct Case {
    const char* name;
    SDL_Keycode key;
    uint16_t mod;
    bool bound;
    std::string text;
  } cases[] = {
      {"Enter", SDLK_RETURN, 0, true, "\r"},
      {"keypad Enter", SDLK_KP_ENTER, 0, true, "\r"},
      {"Esc", SDLK_ESCAPE, 0, true, "\x1b"},
      {"Backspace", SDLK_BACKSPACE, 0, true, "\b"},
      {"Tab", SDLK_TAB, 0, true, "\t"},
      {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, true, "\t"},
      {"Ctrl+L", SDLK_l, KMOD_LCTRL, true, "\x0c"},
      {"Ctrl+S, right Ctrl", SDLK_s, KMOD_RCTRL, true, "\x13"},
      {"Ctrl+A", SDLK_a, KMOD_LCTRL, true, "\x01"},
      {"Ctrl+Z", SDLK_z, KMOD_LCTRL, true, "\x1a"},
      {"Ctrl+Shift+Z", SDLK_z, KMOD_LCTRL | KMOD_RSHIFT, true, CtrlShiftZKey},
      {"Ctrl+Y", SDLK_y, KMOD_LCTRL, true, "\x19"},
      // xdotool's ctrl+L adds Shift; still Ctrl+L.
      {"Ctrl+Shift+L", SDLK_l, KMOD_LCTRL | KMOD_LSHIFT, true, "\x0c"},
      {"Ctrl+G", SDLK_g, KMOD_LCTRL, true, "\x07"},
      {"F1 bound", SDLK_F1, 0, true, "\x07"},
      {"F1 before binding", SDLK_F1, 0, false, Ext(59)},
      {"F2", SDLK_F2, 0, true, Ext(60)},
      {"Shift+F2", SDLK_F2, KMOD_LSHIFT, true, Ext(85)},
      {"Shift+Up", SDLK_UP, KMOD_LSHIFT, true, ShiftUpKey},
      {"Shift+keypad 4 without NumLock", SDLK_KP_4, KMOD_RSHIFT, true, ShiftLeftKey},
      {"Shift+Right", SDLK_RIGHT, KMOD_LSHIFT, true, ShiftRightKey},
      {"Shift+Down", SDLK_DOWN, KMOD_LSHIFT, true, ShiftDownKey},
      {"Shift+blank", SDLK_SPACE, KMOD_LSHIFT, true, ShiftBlankKey},
      {"Ctrl+Up is Up", SDLK_UP, KMOD_LCTRL | KMOD_LSHIFT, true, Ext(72)},
      {"F10", SDLK_F10, 0, true, Ext(68)},
      // The picture commands take bare F3..F10 only (Alt+F4 closes windows).
      {"Shift+F3", SDLK_F3, KMOD_LSHIFT, true, Ext(86)},
      {"Ctrl+F5", SDLK_F5, KMOD_RCTRL, true, Ext(98)},
      {"Alt+F4", SDLK_F4, KMOD_LALT, true, Ext(107)},
      {"Ctrl+Alt+F10", SDLK_F10, KMOD_LCTRL | KMOD_LALT, true, Ext(113)},
      {"F7 with NumLock", SDLK_F7, KMOD_NUM, true, Ext(65)},
      {"Shift+F1 is still help", SDLK_F1, KMOD_LSHIFT, true, "\x07"},
      {"F11", SDLK_F11, 0, true, Ext(133)},
      {"F12", SDLK_F12, 0, true, Ext(134)},
      {"Up", SDLK_UP, 0, true, Ext(72)},
      {"Left", SDLK_LEFT, 0, true, Ext(75)},
      {"Right", SDLK_RIGHT, 0, true, Ext(77)},
      {"Down", SDLK_DOWN, 0, true, Ext(80)},
      {"Home", SDLK_HOME, 0, true, Ext(71)},
      {"End", SDLK_END, 0, true, Ext(79)},
      {"PgUp", SDLK_PAGEUP, 0, true, Ext(73)},
      {"PgDn", SDLK_PAGEDOWN, 0, true, Ext(81)},
      {"Insert", SDLK_INSERT, 0, true, Ext(82)},
      {"Delete", SDLK_DELETE, 0, true, Ext(83)},
      // Printable keys come from text input only, never from the press too.
      {"letter", SDLK_r, 0, true, ""},
      {"Shift+letter", SDLK_r, KMOD_LSHIFT, true, ""},
      {"blank", SDLK_SPACE, 0, true, ""},
      {"digit", SDLK_7, 0, true, ""},
      {"xdotool plus: = with Shift", SDLK_EQUALS, KMOD_LSHIFT, true, ""},
      {"xdotool less: , with Shift", SDLK_COMMA, KMOD_LSHIFT, true, ""},
      {"xdotool underscore: - with Shift", SDLK_MINUS, KMOD_LSHIFT, true, ""},
      {"keypad +", SDLK_KP_PLUS, 0, true, ""},
      {"keypad -", SDLK_KP_MINUS, 0, true, ""},
      {"keypad digit", SDLK_KP_5, KMOD_NUM, true, ""},
      {"keypad Del, NumLock on", SDLK_KP_PERIOD, KMOD_NUM, true, ""},
      // NumLock off: the keys the keypad is labelled with.
      {"keypad 8, NumLock off", SDLK_KP_8, 0, true, Ext(72)},
      {"keypad 2", SDLK_KP_2, 0, true, Ext(80)},
      {"keypad 4", SDLK_KP_4, 0, true, Ext(75)},
      {"keypad 6", SDLK_KP_6, 0, true, Ext(77)},
      {"keypad 7", SDLK_KP_7, 0, true, Ext(71)},
      {"keypad 1", SDLK_KP_1, 0, true, Ext(79)},
      {"keypad 9", SDLK_KP_9, 0, true, Ext(73)},
      {"keypad 3", SDLK_KP_3, 0, true, Ext(81)},
      {"keypad 0", SDLK_KP_0, 0, true, Ext(82)},
      {"keypad Del", SDLK_KP_PERIOD, 0, true, Ext(83)},
      {"keypad 5", SDLK_KP_5, 0, true, Ext(76)},
      {"keypad 5 as Clear", SDLK_CLEAR, 0, true, Ext(76)},
      {"keypad Enter, NumLock off", SDLK_KP_ENTER, 0, true, "\r"},
      {"keypad +, NumLock off", SDLK_KP_PLUS, 0, true, ""},
      {"Alt+r", SDLK_r, KMOD_LALT, true, Ext(19)},
      {"right Alt+q", SDLK_q, KMOD_RALT, true, Ext(16)},
      {"Alt+1", SDLK_1, KMOD_LALT, true, Ext(120)},
      {"Alt+0", SDLK_0, KMOD_LALT, true, Ext(129)},
      {"Alt+F2", SDLK_F2, KMOD_LALT, true, Ext(60)},
      {"Ctrl+Alt+r", SDLK_r, KMOD_LCTRL | KMOD_LALT, true, ""},
      {"Ctrl+digit", SDLK_1, KMOD_LCTRL, true, ""},
      // Keys of their own that the editor has no text for.
      {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, true, ""},
      {"Caps Lock", SDLK_CAPSLOCK, 0, true, ""},
      {"F13", SDLK_F13, 0, true, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyTextForKeyDown(c.key, c.mod, c.bound), c.text) << c.name;
}

TEST(KeyTextsForTextInput, PrintableLatin1CharactersOneKeyEach) {
  using Keys = std::vector<std::string>;
  struct Case {
    const char* utf8;
    Keys keys;
  } cases[] = {
      {"a", {"a"}},
      {"+", {"+"}},  // xdotool plus and keypad +
      {" ", {" "}},
      {"~", {"~"}},
      {"ab", {"a", "b"}},      // an input method may send several at once
      {"\xC3\xA9", {"\xE9"}},  // é
      {"\xC2\xA0", {"\xA0"}},  // no-break space, 160
      {"\xC3\xBF", {"\xFF"}},  // ÿ, 255
      {"\xE2\x82\xAC", {}},    // € is beyond Latin-1
      {"a\xE2\x82\xAC"
       "b",
       {"a", "b"}},
      {"\xF0\x9F\x98\x80", {}},  // beyond the BMP
      {"\x7F", {}},              // DEL
      {"\xC2\x85", {}},          // a C1 control
      {"\x1b", {}},
      {"\xE9", {}},      // not UTF-8
      {"\xC3", {}},      // cut short
      {"\xC0\xA9", {}},  // overlong
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyTextsForTextInput(c.utf8), c.keys) << c.utf8;
  EXPECT_TRUE(KeyTextsForTextInput(nullptr).empty());
}

TEST(Latin1FromUtf8, CommandTailNames) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"icon.ico", "icon.ico"},
      {"caf\xC3\xA9.ico", "caf\xE9.ico"},
      {"\xE6\x97\xA5\xE6\x9C\xAC.ico", "??.ico"},  // beyond Latin-1
      {"caf\xE9.ico", "caf\xE9.ico"},              // already Latin-1: kept
      {"a b  c", "a b  c"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Latin1FromUtf8(c.in, '?'), c.out) << c.in;
}

}  // namespace

namespace {

// One event of the window's stream: a key press, or text input when utf8 is set.
struct KeyEvent {
  SDL_Keycode key;
  uint16_t mod;
  const char* utf8;
};

std::vector<std::string> Read(const std::vector<KeyEvent>& events) {
  SdlKeyReader reader;
  std::vector<std::string> keys;
  for (const KeyEvent& e : events) {
    if (e.utf8) {
      for (const std::string& k : reader.TextInput(e.utf8)) keys.push_back(k);
    } else {
      std::string k = reader.KeyDown(e.key, e.mod, true);
      if (!k.empty()) keys.push_back(k);
    }
  }
  return keys;
}

// The text's case follows Caps Lock as well; Shift comes from the press.
TEST(SdlKeyReader, ShiftIsThePressesNotTheLettersCase) {
  struct Case {
    const char* name;
    uint16_t mod;
    const char* text;
    bool shift;
  } cases[] = {
      {"Caps Lock", KMOD_CAPS, "U", false},
      {"Caps Lock and Shift", KMOD_CAPS | KMOD_LSHIFT, "u", true},
      {"Shift", KMOD_RSHIFT, "U", true},
      {"neither", 0, "u", false},
  };
  SdlKeyReader reader;
  for (const Case& c : cases) {
    EXPECT_EQ(reader.KeyDown(SDLK_u, c.mod, true), "") << c.name;
    EXPECT_EQ(reader.TextInput(c.text), std::vector<std::string>{c.text}) << c.name;
    EXPECT_EQ(reader.Shifted(), c.shift) << c.name;
  }
}

TEST(SdlKeyReader, EachPressGivesOneKey) {
  using Keys = std::vector<std::string>;
  struct Case {
    const char* name;
    std::vector<KeyEvent> events;
    Keys keys;
  } cases[] = {
      {"a letter", {{SDLK_r, 0, nullptr}, {0, 0, "r"}}, {"r"}},
      {"Alt+r and its text", {{SDLK_r, KMOD_LALT, nullptr}, {0, 0, "r"}}, {Ext(19)}},
      {"Alt+7 and its text", {{SDLK_7, KMOD_LALT, nullptr}, {0, 0, "7"}}, {Ext(126)}},
      {"keypad 8 without NumLock, typed anyway", {{SDLK_KP_8, 0, nullptr}, {0, 0, "8"}}, {Ext(72)}},
      {"keypad 8 with NumLock", {{SDLK_KP_8, KMOD_NUM, nullptr}, {0, 0, "8"}}, {"8"}},
      {"a chord without text, then a letter",
       {{SDLK_r, KMOD_LALT, nullptr}, {SDLK_s, 0, nullptr}, {0, 0, "s"}},
       {Ext(19), "s"}},
      {"Ctrl+L has no text input",
       {{SDLK_l, KMOD_LCTRL, nullptr}, {SDLK_a, 0, nullptr}, {0, 0, "a"}},
       {"\x0c", "a"}},
      {"Delete, then text", {{SDLK_DELETE, 0, nullptr}, {0, 0, "9"}}, {Ext(83), "9"}},
      {"Shift+blank and its text", {{SDLK_SPACE, KMOD_LSHIFT, nullptr}, {0, 0, " "}}, {ShiftBlankKey}},
      {"a blank", {{SDLK_SPACE, 0, nullptr}, {0, 0, " "}}, {" "}},
  };
  for (const Case& c : cases) EXPECT_EQ(Read(c.events), c.keys) << c.name;
}

}  // namespace

#include "platform/sdl/key_texts.h"

#include <gtest/gtest.h>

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
      // xdotool's ctrl+L adds Shift; still Ctrl+L.
      {"Ctrl+Shift+L", SDLK_l, KMOD_LCTRL | KMOD_LSHIFT, true, "\x0c"},
      {"Ctrl+G", SDLK_g, KMOD_LCTRL, true, "\x07"},
      {"F1 bound", SDLK_F1, 0, true, "\x07"},
      {"F1 before binding", SDLK_F1, 0, false, Ext(59)},
      {"F2", SDLK_F2, 0, true, Ext(60)},
      {"F10", SDLK_F10, 0, true, Ext(68)},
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

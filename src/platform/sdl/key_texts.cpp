#include "platform/sdl/key_texts.h"

namespace {

std::string Extended(int scanCode) { return std::string(1, '\0') + char(scanCode); }

// Decodes one UTF-8 character at s[i], advancing i; -1 for a byte that does
// not start a well-formed character (i then moves past that byte only).
long NextCodePoint(const std::string& s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  int length = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (length == 0 || i + size_t(length) > s.size()) {
    ++i;
    return -1;
  }
  long code = length == 1 ? b : b & (0x7F >> length);
  for (int k = 1; k < length; ++k) {
    unsigned char c = byte(i + size_t(k));
    if ((c & 0xC0) != 0x80) {
      ++i;
      return -1;
    }
    code = code << 6 | (c & 0x3F);
  }
  static const long smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < smallest[length] || code > 0x10FFFF) {
    ++i;
    return -1;
  }
  i += size_t(length);
  return code;
}

}  // namespace

std::string KeyTextForKeyDown(SDL_Keycode key, uint16_t modifiers, bool helpKeyBound) {
  if ((modifiers & KMOD_CTRL) && key >= SDLK_a && key <= SDLK_z)
    return std::string(1, char(key - SDLK_a + 1));
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_RETURN2:
      return "\r";
    case SDLK_ESCAPE:
      return "\x1b";
    case SDLK_BACKSPACE:
      return "\b";
    case SDLK_TAB:
      return "\t";
    case SDLK_F1:
      return helpKeyBound ? "\x07" : Extended(59);
    case SDLK_F2:
    case SDLK_F3:
    case SDLK_F4:
    case SDLK_F5:
    case SDLK_F6:
    case SDLK_F7:
    case SDLK_F8:
    case SDLK_F9:
    case SDLK_F10:
      return Extended(60 + int(key - SDLK_F2));
    case SDLK_F11:
      return Extended(133);
    case SDLK_F12:
      return Extended(134);
    case SDLK_UP:
      return Extended(72);
    case SDLK_LEFT:
      return Extended(75);
    case SDLK_RIGHT:
      return Extended(77);
    case SDLK_DOWN:
      return Extended(80);
    case SDLK_HOME:
      return Extended(71);
    case SDLK_END:
      return Extended(79);
    case SDLK_PAGEUP:
      return Extended(73);
    case SDLK_PAGEDOWN:
      return Extended(81);
    case SDLK_INSERT:
      return Extended(82);
    case SDLK_DELETE:
      return Extended(83);
    default:
      return "";
  }
}

std::vector<std::string> KeyTextsForTextInput(const char* utf8) {
  std::vector<std::string> keys;
  if (!utf8) return keys;
  std::string s(utf8);
  for (size_t i = 0; i < s.size();) {
    long code = NextCodePoint(s, i);
    if ((code >= 32 && code <= 126) || (code >= 160 && code <= 255))
      keys.push_back(std::string(1, char(code)));
  }
  return keys;
}

std::string Latin1FromUtf8(const std::string& utf8, char beyond) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    size_t start = i;
    long code = NextCodePoint(utf8, i);
    if (code < 0)
      out += utf8[start];
    else if (code <= 255)
      out += char(code);
    else
      out += beyond;
  }
  return out;
}

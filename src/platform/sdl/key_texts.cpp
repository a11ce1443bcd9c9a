#include "platform/sdl/key_texts.h"

#include "platform/key_table.h"

namespace {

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

namespace {

NamedKey NamedKeyOfSdl(SDL_Keycode key, uint16_t modifiers) {
  // The keypad without NumLock is the block of keys it is labelled with.
  const bool numLock = (modifiers & KMOD_NUM) != 0;
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_RETURN2:
      return NamedKey::Enter;
    case SDLK_ESCAPE:
      return NamedKey::Escape;
    case SDLK_BACKSPACE:
      return NamedKey::Backspace;
    case SDLK_TAB:
      return NamedKey::Tab;
    case SDLK_F1:
    case SDLK_F2:
    case SDLK_F3:
    case SDLK_F4:
    case SDLK_F5:
    case SDLK_F6:
    case SDLK_F7:
    case SDLK_F8:
    case SDLK_F9:
    case SDLK_F10:
    case SDLK_F11:
    case SDLK_F12:
      return NamedKey(int(NamedKey::F1) + int(key - SDLK_F1));
    case SDLK_UP:
      return NamedKey::Up;
    case SDLK_LEFT:
      return NamedKey::Left;
    case SDLK_RIGHT:
      return NamedKey::Right;
    case SDLK_DOWN:
      return NamedKey::Down;
    case SDLK_HOME:
      return NamedKey::Home;
    case SDLK_END:
      return NamedKey::End;
    case SDLK_PAGEUP:
      return NamedKey::PageUp;
    case SDLK_PAGEDOWN:
      return NamedKey::PageDown;
    case SDLK_INSERT:
      return NamedKey::Insert;
    case SDLK_DELETE:
      return NamedKey::Delete;
    default:
      break;
  }
  if (numLock) return NamedKey::None;
  switch (key) {
    case SDLK_KP_8:
      return NamedKey::Up;
    case SDLK_KP_4:
      return NamedKey::Left;
    case SDLK_KP_6:
      return NamedKey::Right;
    case SDLK_KP_2:
      return NamedKey::Down;
    case SDLK_KP_7:
      return NamedKey::Home;
    case SDLK_KP_1:
      return NamedKey::End;
    case SDLK_KP_9:
      return NamedKey::PageUp;
    case SDLK_KP_3:
      return NamedKey::PageDown;
    case SDLK_KP_0:
      return NamedKey::Insert;
    case SDLK_KP_PERIOD:
      return NamedKey::Delete;
    case SDLK_KP_5:
    case SDLK_CLEAR:
      return NamedKey::Centre;
    default:
      return NamedKey::None;
  }
}

}  // namespace

std::string KeyTextForKeyDown(SDL_Keycode key, uint16_t modifiers, bool helpKeyBound) {
  const bool ctrl = (modifiers & KMOD_CTRL) != 0, alt = (modifiers & KMOD_ALT) != 0;
  if ((ctrl || alt) && key >= 0 && key < 128) {
    std::string chord = ChordText(char(key), ctrl, alt, (modifiers & KMOD_SHIFT) != 0);
    if (!chord.empty()) return chord;
  }
  const bool shift = (modifiers & KMOD_SHIFT) != 0;
  if (shift && !ctrl && !alt && key == SDLK_SPACE) return ShiftBlankKey;
  const NamedKey named = NamedKeyOfSdl(key, modifiers);
  std::string modified = ModifiedFunctionKeyText(named, shift, ctrl, alt);
  return modified.empty() ? NamedKeyText(named, helpKeyBound, shift && !ctrl && !alt) : modified;
}

std::string SdlKeyReader::KeyDown(SDL_Keycode key, uint16_t modifiers, bool helpKeyBound) {
  const bool alt = (modifiers & KMOD_ALT) != 0, ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool keypadCharacter = (key >= SDLK_KP_1 && key <= SDLK_KP_0) || key == SDLK_KP_PERIOD;
  std::string text = KeyTextForKeyDown(key, modifiers, helpKeyBound);
  shift_ = (modifiers & KMOD_SHIFT) != 0;
  // Shift+blank, too, is followed by the blank's text input.
  textDue_ = text.size() == 2 &&
             ((alt && !ctrl && key >= 0 && key < 128) || keypadCharacter || text == ShiftBlankKey);
  return text;
}

std::vector<std::string> SdlKeyReader::TextInput(const char* utf8) {
  if (textDue_) {
    textDue_ = false;
    return {};
  }
  return KeyTextsForTextInput(utf8);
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

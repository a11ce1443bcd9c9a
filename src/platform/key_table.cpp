#include "platform/key_table.h"

#include <cstring>

#include "platform/key_codes.h"

namespace {

// The scan codes of the letters a..z on the target machine's keyboard.
constexpr int LetterScanCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

struct DomName {
  const char* key;
  NamedKey named;
};
constexpr DomName DomNames[] = {
    {"Enter", NamedKey::Enter},
    {"Escape", NamedKey::Escape},
    {"Esc", NamedKey::Escape},
    {"Backspace", NamedKey::Backspace},
    {"Tab", NamedKey::Tab},
    {"F1", NamedKey::F1},
    {"F2", NamedKey::F2},
    {"F3", NamedKey::F3},
    {"F4", NamedKey::F4},
    {"F5", NamedKey::F5},
    {"F6", NamedKey::F6},
    {"F7", NamedKey::F7},
    {"F8", NamedKey::F8},
    {"F9", NamedKey::F9},
    {"F10", NamedKey::F10},
    {"F11", NamedKey::F11},
    {"F12", NamedKey::F12},
    {"ArrowUp", NamedKey::Up},
    {"ArrowDown", NamedKey::Down},
    {"ArrowLeft", NamedKey::Left},
    {"ArrowRight", NamedKey::Right},
    {"Home", NamedKey::Home},
    {"End", NamedKey::End},
    {"PageUp", NamedKey::PageUp},
    {"PageDown", NamedKey::PageDown},
    {"Insert", NamedKey::Insert},
    {"Delete", NamedKey::Delete},
    {"Clear", NamedKey::Centre},
};

bool PrintableLatin1(int c) { return (c >= 32 && c <= 126) || (c >= 160 && c <= 255); }

// 'a'..'z' or '0'..'9' for the DOM codes "KeyA".."KeyZ" and "Digit0".."Digit9".
char BaseOfDomCode(const std::string& code) {
  if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z')
    return char(code[3] - 'A' + 'a');
  if (code.size() == 6 && code.compare(0, 5, "Digit") == 0 && code[5] >= '0' && code[5] <= '9')
    return code[5];
  return 0;
}

}  // namespace

namespace {

std::string ShiftedText(NamedKey key) {
  switch (key) {
    case NamedKey::Up:
      return ShiftUpKey;
    case NamedKey::Down:
      return ShiftDownKey;
    case NamedKey::Left:
      return ShiftLeftKey;
    case NamedKey::Right:
      return ShiftRightKey;
    case NamedKey::F2:
      return ExtendedKey(ShiftF2ScanCode);
    default:
      return "";
  }
}

}  // namespace

std::string NamedKeyText(NamedKey key, bool helpKeyBound, bool shift) {
  if (shift && !ShiftedText(key).empty()) return ShiftedText(key);
  switch (key) {
    case NamedKey::None:
      return "";
    case NamedKey::Enter:
      return EnterKey;
    case NamedKey::Escape:
      return EscKey;
    case NamedKey::Backspace:
      return BackspaceKey;
    case NamedKey::Tab:
      return TabKey;
    case NamedKey::F1:
      return helpKeyBound ? HelpKey : ExtendedKey(ScanCode::F1);
    case NamedKey::F2:
    case NamedKey::F3:
    case NamedKey::F4:
    case NamedKey::F5:
    case NamedKey::F6:
    case NamedKey::F7:
    case NamedKey::F8:
    case NamedKey::F9:
    case NamedKey::F10:
      return ExtendedKey(ScanCode::F2 + int(key) - int(NamedKey::F2));
    case NamedKey::F11:
      return ExtendedKey(ScanCode::F11);
    case NamedKey::F12:
      return ExtendedKey(ScanCode::F12);
    case NamedKey::Up:
      return ExtendedKey(ScanCode::Up);
    case NamedKey::Down:
      return ExtendedKey(ScanCode::Down);
    case NamedKey::Left:
      return ExtendedKey(ScanCode::Left);
    case NamedKey::Right:
      return ExtendedKey(ScanCode::Right);
    case NamedKey::Home:
      return ExtendedKey(ScanCode::Home);
    case NamedKey::End:
      return ExtendedKey(ScanCode::End);
    case NamedKey::PageUp:
      return ExtendedKey(ScanCode::PageUp);
    case NamedKey::PageDown:
      return ExtendedKey(ScanCode::PageDown);
    case NamedKey::Insert:
      return ExtendedKey(ScanCode::Insert);
    case NamedKey::Delete:
      return ExtendedKey(ScanCode::Delete);
    case NamedKey::Centre:
      return ExtendedKey(ScanCode::Centre);
  }
  return "";
}

std::string ModifiedFunctionKeyText(NamedKey key, bool shift, bool ctrl, bool alt) {
  if (key < NamedKey::F3 || key > NamedKey::F10 || !(shift || ctrl || alt)) return "";
  const int f1 = alt ? ScanCode::AltF1 : ctrl ? ScanCode::CtrlF1 : ScanCode::ShiftF1;
  return ExtendedKey(f1 + int(key) - int(NamedKey::F1));
}

std::string ChordText(char base, bool ctrl, bool alt, bool shift) {
  if (ctrl == alt) return "";
  if (base >= 'A' && base <= 'Z') base = char(base - 'A' + 'a');
  if (ctrl && shift && base == 'z') return CtrlShiftZKey;
  if (base >= 'a' && base <= 'z')
    return ctrl ? std::string(1, char(base - 'a' + 1)) : ExtendedKey(LetterScanCodes[base - 'a']);
  if (alt && base >= '1' && base <= '9') return ExtendedKey(120 + base - '1');
  if (alt && base == '0') return ExtendedKey(129);
  return "";
}

NamedKey NamedKeyFromDom(const std::string& key, const std::string& code) {
  for (const DomName& n : DomNames)
    if (key == n.key) return n.named;
  // Keypad 5 without NumLock has no name of its own in some browsers.
  if (code == "Numpad5" && (key == "Unidentified" || key.empty())) return NamedKey::Centre;
  return NamedKey::None;
}

std::string KeyTextForDomKey(const DomKey& k, bool helpKeyBound) {
  if (k.meta) return "";
  // Ctrl and Alt together are AltGr on some systems: its character counts.
  const bool chord = k.ctrl != k.alt;
  if (chord) {
    char base = BaseOfDomCode(k.code);
    if (base) return ChordText(base, k.ctrl, k.alt, k.shift);
  }
  NamedKey named = NamedKeyFromDom(k.key, k.code);
  std::string modified = ModifiedFunctionKeyText(named, k.shift, k.ctrl, k.alt);
  if (!modified.empty()) return modified;
  if (named != NamedKey::None) return NamedKeyText(named, helpKeyBound, k.shift && !chord);
  if (!chord && k.shift && k.character == ' ') return ShiftBlankKey;
  if (!chord && PrintableLatin1(k.character)) return std::string(1, char(k.character));
  return "";
}

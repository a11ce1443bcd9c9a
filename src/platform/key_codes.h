#pragma once
// The key texts the editor reads. An ordinary key is one character (Enter
// 13, Esc 27, Backspace 8, Ctrl+letter 1..26, printable Latin-1 codes); an
// extended key is code 0 followed by its scan code.
#include <string>

// The scan codes of the extended keys the editor names.
namespace ScanCode {
constexpr int F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67, F10 = 68;
constexpr int F11 = 133, F12 = 134;
// F1 held with Shift, Ctrl or Alt; F2 to F10 follow each in turn.
constexpr int ShiftF1 = 84, CtrlF1 = 94, AltF1 = 104;
constexpr int Home = 71, Up = 72, PageUp = 73, Left = 75, Centre = 76, Right = 77, End = 79, Down = 80,
              PageDown = 81, Insert = 82, Delete = 83;
}  // namespace ScanCode

inline std::string ExtendedKey(int scanCode) { return std::string(1, '\0') + char(scanCode); }

inline const std::string EnterKey = "\r";
inline const std::string EscKey = "\x1b";
inline const std::string BackspaceKey = "\b";
inline const std::string TabKey = "\t";
inline const std::string BlankKey = " ";
inline const std::string DeleteKey = std::string("\0\x53", 2);
// F1 once the help key is bound (before that, the extended F1).
inline const std::string HelpKey = "\x07";
inline const std::string LoadKey = "\x0c";       // Ctrl+L
inline const std::string SaveKey = "\x13";       // Ctrl+S
inline const std::string ExportKey = "\x05";     // Ctrl+E
inline const std::string UndoKey = "\x1a";       // Ctrl+Z
inline const std::string RedoKey = "\x19";       // Ctrl+Y
inline const std::string SelectAllKey = "\x01";  // Ctrl+A
inline const std::string CopyKey = "\x03";       // Ctrl+C
inline const std::string CutKey = "\x18";        // Ctrl+X
inline const std::string PasteKey = "\x16";      // Ctrl+V
// Ctrl+Shift+Z, which the keyboard's own codes cannot tell from Ctrl+Z.
inline const std::string CtrlShiftZKey = std::string("\0\xFE", 2);
// Shift with an arrow or with the blank, which those codes do not tell apart
// either: the cell cursor's long moves and its right press. Shift+F2 has a
// code of its own (0 85).
inline const std::string ShiftUpKey = std::string("\0\xF8", 2);
inline const std::string ShiftDownKey = std::string("\0\xF9", 2);
inline const std::string ShiftLeftKey = std::string("\0\xFA", 2);
inline const std::string ShiftRightKey = std::string("\0\xFB", 2);
inline const std::string ShiftBlankKey = std::string("\0\xFD", 2);
constexpr int ShiftF2ScanCode = 85;
// Delivered as a key when the user asks the window to close; never typed.
inline const std::string CloseRequestKey = std::string("\0\xFF", 2);

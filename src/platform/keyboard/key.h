// Keys, as the console hands them to the program and the screens read them.
// A key is either a character (its CP437 byte) or an extended key (a
// function, cursor or Alt key, known by its keyboard scan code). The two
// number spaces overlap (71 is G and Home), so a Key keeps which one its
// code is in. Every key code of the program is named here, once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace torb::platform {
namespace keys {

// Character keys (ASCII codes).
inline constexpr int KeyBackspace = 8;
inline constexpr int KeyTab = 9;
inline constexpr int KeyEnter = 13;
inline constexpr int KeyCtrlN = 14;
inline constexpr int KeyCtrlY = 25;
inline constexpr int KeyEsc = 27;
inline constexpr int KeyPlus = 43;
inline constexpr int KeyMinus = 45;

// Extended keys (scan codes). Alt with a letter gives the scan code of
// the letter's key, the keyboard's own numbering.
inline constexpr std::array<uint8_t, 26> kAltLetterScanCodes = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // A-M
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // N-Z
};
constexpr int KeyAltLetter(char upper) {
  return kAltLetterScanCodes[static_cast<size_t>(upper - 'A')];
}
inline constexpr int KeyAltC = KeyAltLetter('C');
inline constexpr int KeyAltR = KeyAltLetter('R');
inline constexpr int KeyShiftTab = 15;
inline constexpr int KeyF1 = 59;
inline constexpr int KeyF2 = 60;
inline constexpr int KeyF3 = 61;
inline constexpr int KeyF4 = 62;
inline constexpr int KeyF5 = 63;
inline constexpr int KeyF6 = 64;
inline constexpr int KeyF7 = 65;
inline constexpr int KeyF8 = 66;
inline constexpr int KeyF9 = 67;
inline constexpr int KeyF10 = 68;
inline constexpr int KeyHome = 71;
inline constexpr int KeyUp = 72;
inline constexpr int KeyPgUp = 73;
inline constexpr int KeyLeft = 75;
inline constexpr int KeyRight = 77;
inline constexpr int KeyEnd = 79;
inline constexpr int KeyDown = 80;
inline constexpr int KeyPgDn = 81;
inline constexpr int KeyIns = 82;
inline constexpr int KeyDel = 83;
inline constexpr int KeyCtrlLeft = 115;
inline constexpr int KeyCtrlRight = 116;
inline constexpr int KeyCtrlEnd = 117;
inline constexpr int KeyCtrlPgDn = 118;
inline constexpr int KeyCtrlHome = 119;
inline constexpr int KeyAlt1 = 120;  // Alt-1 .. Alt-9 follow on
inline constexpr int KeyAlt0 = 129;
inline constexpr int KeyAltMinus = 130;
inline constexpr int KeyAltEquals = 131;
inline constexpr int KeyCtrlPgUp = 132;

// One key: a character or an extended key, and its code.
struct Key {
  bool extended = false;
  uint8_t code = 0;  // 0 for no key

  static constexpr Key Char(int ascii) { return {false, static_cast<uint8_t>(ascii)}; }
  static constexpr Key Extended(int scan_code) { return {true, static_cast<uint8_t>(scan_code)}; }

  friend constexpr bool operator==(Key, Key) = default;
};

}  // namespace keys

using keys::Key;

}  // namespace torb::platform

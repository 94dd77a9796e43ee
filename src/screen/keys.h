// Key codes. ASCII and extended codes overlap (71 is G and Home), so every
// screen keeps them in separate variables: a one-byte key text gives an ASCII
// code, a two-byte key text (NUL, scan code) an extended one.
#pragma once

#include <string>
#include <string_view>

namespace torb::screen {

// ASCII keys.
inline constexpr int KeyEsc = 27;
inline constexpr int KeyEnter = 13;
inline constexpr int KeyBackspace = 8;
inline constexpr int KeyTab = 9;
inline constexpr int KeyPlus = 43;
inline constexpr int KeyMinus = 45;

// Extended keys (scan codes).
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
inline constexpr int KeyShiftTab = 15;
inline constexpr int KeyAltR = 19;
inline constexpr int KeyAltC = 46;
inline constexpr int KeyCtrlLeft = 115;
inline constexpr int KeyCtrlRight = 116;
inline constexpr int KeyCtrlEnd = 117;
inline constexpr int KeyCtrlPgDn = 118;
inline constexpr int KeyCtrlHome = 119;
inline constexpr int KeyCtrlPgUp = 132;

// The key text of an extended key.
inline std::string ExtendedKey(int scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}

// True for the two-byte text of an extended key.
inline bool IsExtended(std::string_view key) { return key.size() == 2; }

// The code of a key text: the character of a one-byte text, the scan code
// of a two-byte one, 0 for an empty text.
inline int KeyCode(std::string_view key) {
  if (key.empty()) {
    return 0;
  }
  return static_cast<unsigned char>(key.size() == 1 ? key[0] : key[1]);
}

}  // namespace torb::screen

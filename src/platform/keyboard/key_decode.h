// Key decoding for the terminal: from what a terminal reports (a typed
// character, a named key, an Esc-prefixed character) to the key text the
// program reads: one CP437 byte for a character key, a NUL and the scan code
// for an extended key, an empty text for a key the program has no code for.
// Pure functions, no terminal I/O; key_sequences.h maps the terminal's key
// sequences to NamedKey.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/keyboard/key.h"

namespace torb::platform {

// The key text of a key: one byte for a character key, a NUL and the scan
// code for an extended key, empty for no key (a character of code 0).
std::string KeyText(Key key);
// The key of a key text; no key (a character of code 0) for an empty text.
Key KeyOfText(std::string_view text);
// The key text of an extended key.
inline std::string ExtendedKeyText(int scan_code) { return KeyText(Key::Extended(scan_code)); }

// The keys a terminal reports by name rather than as a character.
enum class NamedKey {
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kHome,
  kUp,
  kPgUp,
  kLeft,
  kRight,
  kEnd,
  kDown,
  kPgDn,
  kIns,
  kDel,
  kShiftTab,
  kBackspace,
  kEnter,
  kCtrlLeft,
  kCtrlRight,
  kCtrlEnd,
  kCtrlPgDn,
  kCtrlHome,
  kCtrlPgUp,
  // The number pad, whose keys type what they show.
  kPad0,
  kPad1,
  kPad2,
  kPad3,
  kPad4,
  kPad5,
  kPad6,
  kPad7,
  kPad8,
  kPad9,
  kPadDot,
  kPadStar,
  kPadPlus,
  kPadMinus,
  kPadSlash,
  kPadEnter,
};

// The key text of a named key: a NUL and its scan code for the extended
// keys, one ASCII byte for Backspace (8) and Enter (13), and for a key of
// the number pad the character on it ("7", "+", Enter 13).
std::string NamedKeyText(NamedKey key);

// The key text of a typed character: ASCII as itself (DEL, which terminals
// send for Backspace, as 8), any other character as its CP437 byte; empty
// for NUL, for characters code page 437 does not have, and for the glyphs
// whose byte is below 0x80 (← is 0x1B): typed, those would act as Esc,
// Ctrl-X and the like.
std::string CharKeyText(char32_t ch);

// The key text of Alt with a character (a terminal sends Esc, then the
// character): the scan code of the key that carries the letter or digit,
// upper or lower case alike; empty for characters without one.
std::string AltKeyText(char32_t ch);

// One character of what follows "Esc [" in a control sequence the terminal
// did not recognise (Ctrl-Up, Shift-F1, ... on most terminals): parameter
// and intermediate characters continue it, a final character ends it, and
// anything else means it was no sequence. Such a sequence is dropped
// whole rather than typed as "1;5A".
enum class SequenceStep { kMore, kEnd, kNotASequence };
SequenceStep ControlSequenceStep(char32_t ch);

// Terminal key descriptions that name a Ctrl key. `terminfo` holds the
// extended terminfo capability names of the keys; `sequences` the xterm
// sequences of the function, cursor, editing and Ctrl keys, to define where
// a terminal description lacks them (tmux and xterm send these whatever
// the description says).
struct KeyCapability {
  const char* terminfo;
  NamedKey key;
};
struct KeySequence {
  const char* sequence;
  NamedKey key;
};
std::span<const KeyCapability> CtrlKeyCapabilities();
std::span<const KeySequence> ExtraKeySequences();

// What the number pad sends in application mode (the program switches it
// there with the cursor keys): "Esc O p" .. "Esc O y" for 0 to 9, then
// . * + - / and Enter. These mean the pad's own keys where a terminal
// description names them as the pad's corners (xterm calls "Esc O w", the
// 7, the upper-left key) or not at all, but not where it names one as a
// key of its own (vt100's F9 is "Esc O w"). In numeric mode the pad sends
// plain characters.
std::span<const KeySequence> KeypadSequences();

}  // namespace torb::platform

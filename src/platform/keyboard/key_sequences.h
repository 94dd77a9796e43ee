// Key sequences: the bytes a terminal sends for a key that is no character
// (Up is "Esc O A" in keypad mode) put back together into one key code, as
// the terminal's description names them. No terminal I/O: the bytes come
// from a function, the terminal in terminal.cpp and a script in the tests.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/keyboard/key_decode.h"

namespace torb::platform {

// The key code the reader gives for a named key: above every byte.
constexpr int KeyCodeOf(NamedKey key) { return 0x100 + static_cast<int>(key); }

// The sequences the terminal described by `capability` sends for the named
// keys. `capability` gives a terminfo string capability by name, or null
// where the terminal has none. Each key the description names (F1 to F10,
// the cursor and editing keys, Shift-Tab, Backspace, and the Ctrl keys of
// CtrlKeyCapabilities()) is that key, whatever the same bytes mean on
// other terminals; of the rest, KeypadSequences() are the number pad's
// keys (also where the description names them as the pad's corners and
// Enter), and ExtraKeySequences() fill in what is left.
std::map<std::string, NamedKey, std::less<>> TerminalKeySequences(
    const std::function<const char*(const char* name)>& capability);

class KeySequenceReader {
 public:
  // One read of the terminal within `timeout_ms`: a byte 0..0xFF, kNothing
  // when none came, or a code above 0xFF, which is passed on as it is.
  using ByteRead = std::function<int(int timeout_ms)>;
  static constexpr int kNothing = -1;
  // How long the rest of a sequence may take after each of its bytes. A
  // terminal sends a key's sequence at once; an Esc typed alone must not
  // keep the user waiting.
  static constexpr int kEscapeDelayMs = 25;

  // `sequences` maps each sequence to its key code (above 0xFF).
  KeySequenceReader(ByteRead read, std::map<std::string, int, std::less<>> sequences);

  // The next input: the key code of the longest sequence the bytes read
  // form, or, where they form none, their first byte (the others are read
  // again by the next calls), or a code the reads gave, or kNothing when
  // nothing came within `timeout_ms`. Bytes that may still become a
  // sequence are waited for up to kEscapeDelayMs each.
  int Read(int timeout_ms);

 private:
  struct Match {
    int code = kNothing;  // of the sequence that is exactly these bytes
    bool longer = false;  // a longer sequence starts with them
  };
  Match Lookup(std::string_view bytes) const;

  ByteRead read_;
  std::map<std::string, int, std::less<>> sequences_;
  std::deque<int> pending_;  // read, not yet given out
};

}  // namespace torb::platform

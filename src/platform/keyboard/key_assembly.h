// Key assembly: from what the terminal's reads give, one at a time (a byte
// of the user's character set, the key code of a key sequence, or nothing
// yet), to the key texts of key_decode.h. Characters are put together from
// their bytes; Esc stands alone, goes with the next character as Alt, or
// starts a control sequence the key sequences did not know, which is
// dropped whole; what was read but belongs to the next key is pushed back.
// No terminal I/O: the reads come from a function, the key sequence reader
// (key_sequences.h) in terminal.cpp and a script in the tests.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/keyboard/key_charset.h"
#include "platform/keyboard/key_decode.h"

namespace torb::platform {

// What one read of the terminal gave.
struct KeyInput {
  bool is_key;     // a key code rather than a character
  uint32_t value;  // the key code, or the character
};

class KeyAssembly {
 public:
  // One read, as KeySequenceReader::Read(timeout_ms) gives it: kNothing
  // when nothing came in the time, 0..0xFF a byte, above 0xFF a key code.
  using RawRead = std::function<int(int timeout_ms)>;
  static constexpr int kNothing = -1;
  // How long the rest of a character may take after its first byte. A
  // terminal sends a character's bytes together; a lone first byte (a
  // Latin-1 "é" taken as UTF-8) is dropped once this has passed.
  static constexpr int kCharacterRestMs = 25;

  KeyAssembly(RawRead read, const std::string& key_charset);

  // The key codes the reads give and the keys they are.
  std::unordered_map<int, NamedKey>& keys() { return keys_; }

  // The next input: one pushed back first, else a character or key code
  // read within `timeout_ms`; nothing when none came.
  std::optional<KeyInput> Read(int timeout_ms);
  // The key text of an input: empty for a key code without a key, for a
  // character the program has no key for, and for a dropped sequence.
  // Reads on (without waiting) after an Esc.
  std::string Decode(const KeyInput& input);

 private:
  std::optional<KeyInput> ReadCharacter(int first_byte);
  void DropSequence(uint32_t introducer, KeyInput first);

  RawRead read_;
  KeyCharset charset_;
  std::unordered_map<int, NamedKey> keys_;
  std::optional<KeyInput> pushed_back_;
};

}  // namespace torb::platform

// The terminal key decoder with any input: what the terminal reports is a
// stream of events, each a typed character (any 32-bit value, as wide
// character reads hand them over, valid or not), Esc with a character
// (Alt), a named key, or the next character of an unknown control sequence
// after "Esc [". Every key text must be one the program can read: empty,
// one byte that is not NUL, or NUL and a scan code; a control sequence
// ends at its final character or at the first one that cannot be in it.
//
// Input: events of five bytes, a kind and a 32-bit value (little-endian);
// a short tail is decoded as UTF-8 text typed key by key.
#include <cstdint>
#include <string>

#include "fuzz_rig.h"
#include "platform/codepage/cp437.h"
#include "platform/keyboard/key_decode.h"

namespace {

using torb::fuzz::Check;

void CheckKeyText(const std::string& text, const char* where) {
  Check(text.size() <= 2, where);
  if (text.size() == 1) {
    Check(text[0] != '\0', "a one-byte key is never NUL");
  }
  if (text.size() == 2) {
    Check(text[0] == '\0' && text[1] != '\0', "an extended key is NUL and a scan code");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torb::platform;
  size_t at = 0;
  for (; at + 5 <= size; at += 5) {
    const uint8_t kind = data[at];
    const char32_t value =
        static_cast<char32_t>(data[at + 1] | (data[at + 2] << 8) | (data[at + 3] << 16) |
                              (static_cast<uint32_t>(data[at + 4]) << 24));
    switch (kind % 4) {
      case 0: {
        const std::string t = CharKeyText(value);
        CheckKeyText(t, "typed character");
        if (value >= 0x80 && !t.empty()) {
          Check(static_cast<uint8_t>(t[0]) >= 0x80, "a typed glyph is never a control key");
          Check(Cp437ToUnicode(static_cast<uint8_t>(t[0])) == value, "a glyph maps back");
        }
        if (value < 0x80 && value != 0 && value != 0x7F) {
          Check(t.size() == 1 && static_cast<uint8_t>(t[0]) == value, "ASCII as itself");
        }
        break;
      }
      case 1:
        CheckKeyText(AltKeyText(value), "Alt key");
        Check(AltKeyText(value).size() != 1, "Alt keys are extended or nothing");
        break;
      case 2: {
        // Parameter bytes 0x30-0x3F and intermediate bytes 0x20-0x2F go on,
        // a final byte 0x40-0x7E ends the sequence, anything else is none.
        const SequenceStep step = ControlSequenceStep(value);
        if (value >= 0x20 && value <= 0x3F) {
          Check(step == SequenceStep::kMore, "parameter characters continue a sequence");
        } else if (value >= 0x40 && value <= 0x7E) {
          Check(step == SequenceStep::kEnd, "a final character ends a sequence");
        } else {
          Check(step == SequenceStep::kNotASequence, "other characters are no sequence");
        }
        break;
      }
      default: {
        const auto key = static_cast<NamedKey>(value % (static_cast<int>(NamedKey::kCtrlPgUp) + 1));
        const std::string t = NamedKeyText(key);
        Check(!t.empty(), "every named key has a text");
        CheckKeyText(t, "named key");
        break;
      }
    }
  }
  // The tail as typed UTF-8: one key per character, through the CP437 map.
  const std::string tail(reinterpret_cast<const char*>(data + at), size - at);
  const std::string cp437 = Cp437(tail);
  for (unsigned char byte : cp437) {
    CheckKeyText(CharKeyText(Cp437ToUnicode(byte)), "typed text");
  }
  Check(Utf8(cp437).size() <= 3 * cp437.size(), "CP437 text shows as UTF-8");
  for (const auto& seq : ExtraKeySequences()) {
    CheckKeyText(NamedKeyText(seq.key), "sequence key");
  }
  return 0;
}

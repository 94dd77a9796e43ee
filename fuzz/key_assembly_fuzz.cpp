// The terminal's key assembly on raw reads: bytes of the user's character
// set, key codes and reads that found nothing, in any order. Every
// key text must be one the program can read; no read gives more than one
// key; a stream of printable ASCII and key codes gives exactly those keys.
//
// Input: a byte that picks the character set, then the reads: 0xFE and a
// byte is a key code (0x100 and up; the first sixteen are named keys),
// 0xFD a read that found nothing, any other byte itself.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "fuzz_rig.h"
#include "platform/keyboard/key_assembly.h"
#include "platform/keyboard/key_decode.h"

namespace {

using torb::fuzz::Check;
using torb::platform::KeyAssembly;
using torb::platform::KeyInput;
using torb::platform::NamedKey;

constexpr uint8_t kKeyCode = 0xFE;
constexpr uint8_t kGap = 0xFD;
constexpr int kNamedCodes = 16;

void CheckKeyText(const std::string& text) {
  Check(text.size() <= 2, "a key text is one or two bytes");
  if (text.size() == 1) {
    Check(text[0] != '\0', "a one-byte key is never NUL");
  }
  if (text.size() == 2) {
    Check(text[0] == '\0' && text[1] != '\0', "an extended key is NUL and a scan code");
  }
}

NamedKey NamedFor(int code) { return static_cast<NamedKey>((code - 0x100) * 3 % 45); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) {
    return 0;
  }
  static const char* const kCharsets[] = {"UTF-8", "ISO-8859-1", "CP1252", "ISO-8859-15"};
  const std::string charset = kCharsets[data[0] % 4];
  std::deque<int> reads;
  // Printable ASCII and key codes only (in UTF-8): the keys to expect.
  bool plain = charset == "UTF-8";
  std::vector<std::string> expected;
  for (size_t i = 1; i < size; ++i) {
    if (data[i] == kKeyCode && i + 1 < size) {
      const int code = 0x100 + data[++i];
      reads.push_back(code);
      if (code < 0x100 + kNamedCodes) {
        expected.push_back(torb::platform::NamedKeyText(NamedFor(code)));
      }
    } else if (data[i] == kGap) {
      reads.push_back(KeyAssembly::kNothing);
      plain = false;
    } else {
      reads.push_back(data[i]);
      plain = plain && data[i] >= 0x20 && data[i] < 0x7F;
      expected.emplace_back(1, static_cast<char>(data[i]));
    }
  }
  const size_t events = reads.size();
  KeyAssembly assembly(
      [&](int timeout_ms) {
        Check(timeout_ms == 0 || timeout_ms == KeyAssembly::kCharacterRestMs,
              "the assembly never waits long of itself");
        if (reads.empty()) {
          return KeyAssembly::kNothing;
        }
        const int r = reads.front();
        reads.pop_front();
        return r;
      },
      charset);
  for (int code = 0x100; code < 0x100 + kNamedCodes; ++code) {
    assembly.keys()[code] = NamedFor(code);
  }
  std::vector<std::string> keys;
  for (size_t guard = 0;; ++guard) {
    Check(guard <= 2 * events + 2, "every key takes at least one read");
    const std::optional<KeyInput> input = assembly.Read(0);
    if (!input) {
      if (reads.empty()) {
        break;
      }
      continue;
    }
    const std::string text = assembly.Decode(*input);
    CheckKeyText(text);
    if (!text.empty()) {
      keys.push_back(text);
    }
  }
  Check(keys.size() <= events, "no read gives more than one key");
  if (plain) {
    Check(keys == expected, "plain characters and key codes are those keys");
  }
  return 0;
}

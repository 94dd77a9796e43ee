#include "platform/keyboard/key_assembly.h"

#include <utility>

#include "platform/keyboard/key.h"

namespace torb::platform {

KeyAssembly::KeyAssembly(RawRead read, const std::string& key_charset)
    : read_(std::move(read)), charset_(key_charset) {}

std::optional<KeyInput> KeyAssembly::Read(int timeout_ms) {
  if (pushed_back_) {
    std::optional<KeyInput> input = pushed_back_;
    pushed_back_.reset();
    return input;
  }
  const int result = read_(timeout_ms);
  if (result == kNothing) {
    return std::nullopt;
  }
  if (result > 0xFF) {
    return KeyInput{true, static_cast<uint32_t>(result)};
  }
  return ReadCharacter(result);
}

// The character that starts with `first_byte`, its other bytes read here.
// Bytes that start no character are dropped one by one; what follows them
// is read as keys of its own.
std::optional<KeyInput> KeyAssembly::ReadCharacter(int first_byte) {
  std::string bytes(1, static_cast<char>(first_byte));
  while (!bytes.empty()) {
    const KeyCharset::Step step = charset_.Decode(bytes);
    if (step.result == KeyCharset::Result::kChar) {
      return KeyInput{false, static_cast<uint32_t>(step.ch)};
    }
    if (step.result == KeyCharset::Result::kInvalid) {
      bytes.erase(0, 1);
      continue;
    }
    const int next = read_(kCharacterRestMs);
    if (next == kNothing) {
      return std::nullopt;  // the rest never came: the bytes are dropped
    }
    if (next > 0xFF) {
      return KeyInput{true, static_cast<uint32_t>(next)};  // a key cuts the character off
    }
    bytes += static_cast<char>(next);
  }
  return std::nullopt;
}

std::string KeyAssembly::Decode(const KeyInput& input) {
  if (input.is_key) {
    auto it = keys_.find(static_cast<int>(input.value));
    return it == keys_.end() ? std::string() : NamedKeyText(it->second);
  }
  if (input.value != keys::KeyEsc) {
    return CharKeyText(input.value);
  }
  // Esc: the key sequences waited their escape delay already, so a
  // character that is there at once came with the Esc: Alt and that
  // character.
  const std::optional<KeyInput> next = Read(0);
  if (!next) {
    return KeyText(Key::Char(keys::KeyEsc));
  }
  if (next->is_key || next->value == keys::KeyEsc) {
    pushed_back_ = next;  // a key of its own: Esc first, then that key
    return KeyText(Key::Char(keys::KeyEsc));
  }
  if (next->value == '[' || next->value == 'O') {
    // The start of a sequence of no known key, unless nothing follows
    // (then it was Alt with that character).
    const std::optional<KeyInput> more = Read(0);
    if (!more) {
      return AltKeyText(next->value);
    }
    DropSequence(next->value, *more);
    return {};
  }
  return AltKeyText(next->value);
}

void KeyAssembly::DropSequence(uint32_t introducer, KeyInput first) {
  if (introducer == 'O') {
    return;  // "Esc O" and one final character
  }
  std::optional<KeyInput> input = first;
  while (input && !input->is_key) {
    const SequenceStep step = ControlSequenceStep(input->value);
    if (step == SequenceStep::kEnd) {
      return;
    }
    if (step == SequenceStep::kNotASequence) {
      break;
    }
    input = Read(0);
  }
  pushed_back_ = input;  // not part of the sequence: a key of its own
}

}  // namespace torb::platform

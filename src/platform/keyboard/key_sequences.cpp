#include "platform/keyboard/key_sequences.h"

#include <array>
#include <span>
#include <utility>

namespace torb::platform {
namespace {

// The keys of a terminal description by their terminfo names.
constexpr std::array<KeyCapability, 22> kDescriptionKeys = {{
    {"kf1", NamedKey::kF1},        {"kf2", NamedKey::kF2},     {"kf3", NamedKey::kF3},
    {"kf4", NamedKey::kF4},        {"kf5", NamedKey::kF5},     {"kf6", NamedKey::kF6},
    {"kf7", NamedKey::kF7},        {"kf8", NamedKey::kF8},     {"kf9", NamedKey::kF9},
    {"kf10", NamedKey::kF10},      {"khome", NamedKey::kHome}, {"kcuu1", NamedKey::kUp},
    {"kpp", NamedKey::kPgUp},      {"kcub1", NamedKey::kLeft}, {"kcuf1", NamedKey::kRight},
    {"kend", NamedKey::kEnd},      {"kcud1", NamedKey::kDown}, {"knp", NamedKey::kPgDn},
    {"kich1", NamedKey::kIns},     {"kdch1", NamedKey::kDel},  {"kcbt", NamedKey::kShiftTab},
    {"kbs", NamedKey::kBackspace},
}};

// The keys of the number pad a description names: its corners (ka1, ka3,
// kc1, kc3) as Home, PgUp, End and PgDn, and its Enter. Where they send
// the pad's own sequences they are the pad's keys and type what they show.
constexpr std::array<KeyCapability, 5> kPadKeys = {{
    {"ka1", NamedKey::kHome},
    {"ka3", NamedKey::kPgUp},
    {"kc1", NamedKey::kEnd},
    {"kc3", NamedKey::kPgDn},
    {"kent", NamedKey::kEnter},
}};

}  // namespace

std::map<std::string, NamedKey, std::less<>> TerminalKeySequences(
    const std::function<const char*(const char* name)>& capability) {
  std::map<std::string, NamedKey, std::less<>> keys;
  const auto named = [&](const char* name) -> std::string {
    const char* value = capability(name);
    return value != nullptr ? value : "";
  };
  const auto add = [&](std::span<const KeyCapability> capabilities) {
    for (const KeyCapability& cap : capabilities) {
      if (std::string sequence = named(cap.terminfo); !sequence.empty()) {
        keys.try_emplace(std::move(sequence), cap.key);  // the first name of a sequence holds
      }
    }
  };
  add(kDescriptionKeys);
  for (const KeyCapability& cap : CtrlKeyCapabilities()) {
    if (std::string sequence = named(cap.terminfo); !sequence.empty()) {
      keys[std::move(sequence)] = cap.key;
    }
  }
  // A key the description names is that key, even where its bytes are
  // those of the number pad elsewhere (vt100's F5, F6, F7, F9 and F10 send
  // what the pad's 4 to 8 send on xterm); the pad, the description's names
  // of the pad's keys and the xterm sequences only fill in the rest.
  for (const KeySequence& pad : KeypadSequences()) {
    keys.try_emplace(pad.sequence, pad.key);
  }
  add(kPadKeys);
  for (const KeySequence& extra : ExtraKeySequences()) {
    keys.try_emplace(extra.sequence, extra.key);
  }
  return keys;
}

KeySequenceReader::KeySequenceReader(ByteRead read,
                                     std::map<std::string, int, std::less<>> sequences)
    : read_(std::move(read)), sequences_(std::move(sequences)) {}

KeySequenceReader::Match KeySequenceReader::Lookup(std::string_view bytes) const {
  Match match;
  auto it = sequences_.lower_bound(bytes);
  if (it != sequences_.end() && it->first == bytes) {
    match.code = it->second;
    ++it;
  }
  // The map is sorted: the sequences that start with `bytes` follow it.
  match.longer = it != sequences_.end() && it->first.starts_with(bytes);
  return match;
}

int KeySequenceReader::Read(int timeout_ms) {
  if (pending_.empty()) {
    const int first = read_(timeout_ms);
    if (first == kNothing) {
      return kNothing;
    }
    pending_.push_back(first);
  }
  std::string bytes;
  size_t matched = 0;  // bytes of the longest sequence found so far
  int code = kNothing;
  for (size_t i = 0;; ++i) {
    if (i == pending_.size()) {
      const int next = read_(kEscapeDelayMs);
      if (next == kNothing) {
        break;  // the rest never came
      }
      pending_.push_back(next);
    }
    if (pending_[i] > 0xFF) {
      break;  // no byte: it ends any sequence
    }
    bytes.push_back(static_cast<char>(pending_[i]));
    const Match match = Lookup(bytes);
    if (match.code != kNothing) {
      matched = i + 1;
      code = match.code;
    }
    if (!match.longer) {
      break;
    }
  }
  if (matched > 0) {
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(matched));
    return code;
  }
  const int first = pending_.front();
  pending_.pop_front();
  return first;
}

}  // namespace torb::platform

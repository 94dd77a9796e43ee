/*
 * Builds the map from escape sequences to keys, and splits terminal input into sequence codes and
 * single values. TerminalKeySequences merges four tables, and the order of the merge decides which
 * key a shared sequence gets. KeySequenceReader returns the code of the longest sequence at the
 * front of its input, or else the first value unchanged. What it read too far stays in pending_,
 * which later reads use before asking for more.
 */
#include "platform/key_sequences.h"

#include <array>
#include <utility>

namespace torb::platform {
namespace {

// The keys of a terminal description by their terminfo names. The number
// pad's corners (ka1, ka3, kc1, kc3) are Home, PgUp, End and PgDn.
constexpr std::array<KeyCapability, 27> kDescriptionKeys = {{
    {"kf1", NamedKey::kF1},        {"kf2", NamedKey::kF2},        {"kf3", NamedKey::kF3},
    {"kf4", NamedKey::kF4},        {"kf5", NamedKey::kF5},        {"kf6", NamedKey::kF6},
    {"kf7", NamedKey::kF7},        {"kf8", NamedKey::kF8},        {"kf9", NamedKey::kF9},
    {"kf10", NamedKey::kF10},      {"khome", NamedKey::kHome},    {"ka1", NamedKey::kHome},
    {"kcuu1", NamedKey::kUp},      {"kpp", NamedKey::kPgUp},      {"ka3", NamedKey::kPgUp},
    {"kcub1", NamedKey::kLeft},    {"kcuf1", NamedKey::kRight},   {"kend", NamedKey::kEnd},
    {"kc1", NamedKey::kEnd},       {"kcud1", NamedKey::kDown},    {"knp", NamedKey::kPgDn},
    {"kc3", NamedKey::kPgDn},      {"kich1", NamedKey::kIns},     {"kdch1", NamedKey::kDel},
    {"kcbt", NamedKey::kShiftTab}, {"kbs", NamedKey::kBackspace}, {"kent", NamedKey::kEnter},
}};

}  // namespace

std::map<std::string, NamedKey, std::less<>> TerminalKeySequences(
    const std::function<const char*(const char* name)>& capability) {
  std::map<std::string, NamedKey, std::less<>> keys;
  // A capability the terminal lacks becomes an empty string, which both loops skip.
  const auto named = [&](const char* name) -> std::string {
    const char* value = capability(name);
    return value != nullptr ? value : "";
  };
  for (const KeyCapability& cap : kDescriptionKeys) {
    if (std::string sequence = named(cap.terminfo); !sequence.empty()) {
      keys.try_emplace(std::move(sequence), cap.key);  // the first name of a sequence holds
    }
  }
  // Assignment lets a Ctrl key take over a sequence already recorded for a plain key.
  for (const KeyCapability& cap : CtrlKeyCapabilities()) {
    if (std::string sequence = named(cap.terminfo); !sequence.empty()) {
      keys[std::move(sequence)] = cap.key;
    }
  }
  // Must come after the description's keys, since try_emplace only fills gaps.
  for (const KeySequence& extra : ExtraKeySequences()) {
    keys.try_emplace(extra.sequence, extra.key);
  }
  for (const KeySequence& pad : KeypadSequences()) {
    keys[pad.sequence] = pad.key;
  }
  return keys;
}

// The codes should lie above 0xFF, because KeyAssembly takes anything lower as a byte.
KeySequenceReader::KeySequenceReader(ByteRead read,
                                     std::map<std::string, int, std::less<>> sequences)
    : read_(std::move(read)), sequences_(std::move(sequences)) {}

KeySequenceReader::Match KeySequenceReader::Lookup(std::string_view bytes) const {
  Match match;
  // Finds the first entry not less than the bytes. With \033[1~ and \033[1;5D in the map, \033[1
  // has no code of its own but is the start of a longer one.
  auto it = sequences_.lower_bound(bytes);
  if (it != sequences_.end() && it->first == bytes) {
    match.code = it->second;
    ++it;
  }
  // The map is sorted: the sequences that start with `bytes` follow it.
  match.longer = it != sequences_.end() && it->first.starts_with(bytes);
  return match;
}

// The timeout covers only the first value; each further one may take kEscapeDelayMs more, so a
// lone Esc is returned after that delay.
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
    // A match is noted but the search goes on, so a longer sequence wins and a failed one falls
    // back to this.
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
  // Only one value is given up, as a sequence may start at the next: Esc Esc [ A gives Esc, then
  // the code of \033[A.
  const int first = pending_.front();
  pending_.pop_front();
  return first;
}

}  // namespace torb::platform

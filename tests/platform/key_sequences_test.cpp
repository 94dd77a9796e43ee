#include "platform/keyboard/key_sequences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/keyboard/key_assembly.h"

namespace torb::platform {
namespace {

constexpr int kNothing = KeySequenceReader::kNothing;
constexpr int kDelay = KeySequenceReader::kEscapeDelayMs;
constexpr int kUp = 0x101;
constexpr int kHome = 0x102;
constexpr int kCtrlLeft = 0x103;
constexpr int kPad7 = 0x104;
constexpr int kF1 = 0x105;
constexpr int kShortKey = 0x106;
constexpr int kLongKey = 0x107;
constexpr int kResize = 0x7001;  // a code of the terminal's own, passed through

const std::map<std::string, int, std::less<>> kSequences = {
    {"\033OA", kUp}, {"\033[1~", kHome},    {"\033[1;5D", kCtrlLeft}, {"\033Ow", kPad7},
    {"\033OP", kF1}, {"\033[9", kShortKey}, {"\033[9;9~", kLongKey},
};

// A terminal on a clock of its own: each byte arrives at its moment (ms
// from the start); a read waits for the next one no longer than it was
// told to, and the time it waited passes.
struct Terminal {
  struct Arrival {
    int at_ms;
    int value;
  };
  std::deque<Arrival> arrivals;
  int now_ms = 0;

  void Send(int at_ms, std::string_view bytes) {
    for (unsigned char c : bytes) {
      arrivals.push_back({at_ms, c});
    }
  }
  int Read(int timeout_ms) {
    if (!arrivals.empty() && arrivals.front().at_ms <= now_ms + timeout_ms) {
      now_ms = std::max(now_ms, arrivals.front().at_ms);
      const int value = arrivals.front().value;
      arrivals.pop_front();
      return value;
    }
    now_ms += timeout_ms;
    return kNothing;
  }
};

// Every input the reader gives, each read waiting up to a second, until
// a read finds nothing.
std::vector<int> ReadAll(Terminal& terminal) {
  KeySequenceReader reader([&](int timeout_ms) { return terminal.Read(timeout_ms); }, kSequences);
  std::vector<int> out;
  for (int guard = 0; guard < 100; ++guard) {
    const int input = reader.Read(1000);
    if (input == kNothing) {
      break;
    }
    out.push_back(input);
  }
  return out;
}

TEST(KeySequenceReader, PutsSequencesTogetherAndLetsOtherBytesThrough) {
  struct Row {
    const char* name;
    std::vector<std::pair<int, std::string>> sends;  // (moment in ms, bytes)
    std::vector<int> expected;
  };
  const Row rows[] = {
      {"a whole sequence in one read", {{0, "\033OA"}}, {kUp}},
      {"a sequence split across reads within the delay",
       {{0, "\033"}, {20, "["}, {40, "1~"}},
       {kHome}},
      {"the rest comes after the delay: Esc, then the bytes as characters",
       {{0, "\033["}, {0 + kDelay + 30, "1~"}},
       {0x1b, '[', '1', '~'}},
      {"a prefix whose rest never comes", {{0, "\033[1;5"}}, {0x1b, '[', '1', ';', '5'}},
      {"Esc and a letter (Alt)", {{0, "\033x"}}, {0x1b, 'x'}},
      {"a lone Esc", {{0, "\033"}}, {0x1b}},
      {"an unknown control sequence comes through byte by byte",
       {{0, "\033[1;5A"}},
       {0x1b, '[', '1', ';', '5', 'A'}},
      {"two sequences back to back", {{0, "\033OA\033[1;5D"}}, {kUp, kCtrlLeft}},
      {"Esc before a sequence stands alone", {{0, "\033\033OP"}}, {0x1b, kF1}},
      {"sequences sharing a prefix: the shorter", {{0, "\033[1~"}}, {kHome}},
      {"sequences sharing a prefix: the longer", {{0, "\033[1;5Dz"}}, {kCtrlLeft, 'z'}},
      {"a sequence that begins a longer one, the rest not coming", {{0, "\033[9"}}, {kShortKey}},
      {"a sequence that begins a longer one, the rest other bytes",
       {{0, "\033[9;x"}},
       {kShortKey, ';', 'x'}},
      {"a sequence that begins a longer one, the rest coming", {{0, "\033[9;9~"}}, {kLongKey}},
      {"characters stay characters", {{0, "ab\xc3\xa9"}}, {'a', 'b', 0xc3, 0xa9}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Terminal terminal;
    for (const auto& [at, bytes] : row.sends) {
      terminal.Send(at, bytes);
    }
    EXPECT_EQ(ReadAll(terminal), row.expected);
  }
}

TEST(KeySequenceReader, WaitsTheEscapeDelayForTheRestOfASequenceOnly) {
  Terminal terminal;
  terminal.Send(0, "a\033");
  std::vector<int> timeouts;
  KeySequenceReader reader(
      [&](int timeout_ms) {
        timeouts.push_back(timeout_ms);
        return terminal.Read(timeout_ms);
      },
      kSequences);
  EXPECT_EQ(reader.Read(0), 'a');  // starts no sequence: not waited after
  EXPECT_EQ(timeouts, std::vector<int>{0});
  EXPECT_EQ(reader.Read(0), 0x1b);
  EXPECT_EQ(timeouts, (std::vector<int>{0, 0, kDelay}));
  EXPECT_EQ(terminal.now_ms, kDelay);
}

TEST(KeySequenceReader, ACodeFromTheTerminalCutsASequenceOffAndKeepsItsPlace) {
  Terminal terminal;
  terminal.Send(0, "\033[");
  terminal.arrivals.push_back({0, kResize});
  terminal.Send(0, "\033OA");
  EXPECT_EQ(ReadAll(terminal), (std::vector<int>{0x1b, '[', kResize, kUp}));
}

TEST(KeySequenceReader, LosesNoByteAndMakesNoneUpWhateverArrivesWhen) {
  // Streams of whole sequences, their beginnings, Esc and other bytes,
  // each piece late or not: what the reads give, each code taken back to
  // its sequence, is the stream.
  std::map<int, std::string> sequence_of;
  std::vector<std::string> pieces = {"\033", "a", "[", "O", "~", "\xc3\xa9", "\x7f"};
  for (const auto& [sequence, code] : kSequences) {
    sequence_of[code] = sequence;
    pieces.push_back(sequence);
    pieces.push_back(sequence.substr(0, sequence.size() - 1));
  }
  uint32_t seed = 12345;
  const auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int round = 0; round < 500; ++round) {
    Terminal terminal;
    std::string sent;
    int at = 0;
    for (uint32_t n = 1 + next(8); n > 0; --n) {
      const std::string& piece = pieces[next(static_cast<uint32_t>(pieces.size()))];
      at += next(2) == 0 ? 0 : static_cast<int>(next(2 * kDelay));
      terminal.Send(at, piece);
      sent += piece;
    }
    std::string got;
    for (int input : ReadAll(terminal)) {
      got += input > 0xFF ? sequence_of.at(input) : std::string(1, static_cast<char>(input));
    }
    ASSERT_EQ(got, sent) << "round " << round;
  }
}

// A terminal description from a list of capabilities.
std::map<std::string, NamedKey, std::less<>> SequencesOf(
    const std::map<std::string, std::string>& description) {
  return TerminalKeySequences([&](const char* name) -> const char* {
    auto it = description.find(name);
    return it == description.end() ? nullptr : it->second.c_str();
  });
}

TEST(TerminalKeySequences, NamesTheDescriptionsKeysAndFillsInTheRest) {
  // As xterm describes itself, in part: Home is "Esc O H", the number
  // pad's 7 is its upper-left key, Backspace is DEL, Ctrl-Left is named.
  const auto keys = SequencesOf({
      {"kf1", "\033OP"},
      {"khome", "\033OH"},
      {"ka1", "\033Ow"},
      {"kbs", "\177"},
      {"kcuu1", "\033OA"},
      {"kent", "\033OM"},
      {"kLFT5", "\033[1;5D"},
      {"kdch1", "\033[3~"},
      {"kf11", "\033[23~"},
  });
  struct Row {
    std::string sequence;
    NamedKey key;
  };
  const Row rows[] = {
      {"\033OP", NamedKey::kF1},
      {"\033OH", NamedKey::kHome},
      {"\177", NamedKey::kBackspace},  // one byte: a key of its own
      {"\033OA", NamedKey::kUp},
      {"\033[1;5D", NamedKey::kCtrlLeft},
      {"\033[3~", NamedKey::kDel},
      {"\033[1~", NamedKey::kHome},  // not described: what tmux sends
      {"\033[A", NamedKey::kUp},
      {"\033[6;5~", NamedKey::kCtrlPgDn},
      {"\033Ow", NamedKey::kPad7},  // the pad's own key, not Home
      {"\033OM", NamedKey::kPadEnter},
      {"\033Oy", NamedKey::kPad9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sequence.substr(1));
    auto it = keys.find(row.sequence);
    ASSERT_NE(it, keys.end());
    EXPECT_EQ(it->second, row.key);
  }
  EXPECT_EQ(keys.count("\033[23~"), 0u);  // F11: no key of the program
}

TEST(TerminalKeySequences, TheDescriptionsNameWinsOverAnExtraSequence) {
  // A terminal whose Home sends what others send for End.
  const auto keys = SequencesOf({{"khome", "\033[4~"}});
  EXPECT_EQ(keys.at("\033[4~"), NamedKey::kHome);
  EXPECT_EQ(keys.at("\033[8~"), NamedKey::kEnd);
}

TEST(TerminalKeySequences, GiveTheKeyTextsThroughTheKeyAssembly) {
  // A terminal whose Backspace sends DEL; typed as Ctrl-H it is 8 as well.
  const auto keys = SequencesOf({{"kbs", "\177"}, {"kcud1", "\033OB"}, {"kf1", "\033OP"}});
  std::map<std::string, int, std::less<>> codes;
  for (const auto& [sequence, key] : keys) {
    codes[sequence] = KeyCodeOf(key);
  }
  struct Row {
    std::string typed;
    std::vector<std::string> texts;
  };
  const Row rows[] = {
      {"\177", {"\b"}},
      {"\b", {"\b"}},
      {"\033OB", {std::string{'\0', 80}}},
      {"\033OP", {std::string{'\0', 59}}},
      {"\033[1;5D", {std::string{'\0', 115}}},  // Ctrl-Left, from the extra sequences
      {"\033Ow", {"7"}},                        // the number pad
      {"\033", {"\033"}},
      {"\033x", {std::string{'\0', 45}}},  // Alt-X
      {"\033[1;5Az", {"z"}},               // Ctrl-Up: no key
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed.substr(1));
    Terminal terminal;
    terminal.Send(0, row.typed);
    KeySequenceReader reader([&](int timeout_ms) { return terminal.Read(timeout_ms); }, codes);
    KeyAssembly assembly([&](int timeout_ms) { return reader.Read(timeout_ms); }, "UTF-8");
    for (const auto& [sequence, key] : keys) {
      assembly.keys()[KeyCodeOf(key)] = key;
    }
    std::vector<std::string> texts;
    while (const std::optional<KeyInput> input = assembly.Read(0)) {
      if (std::string text = assembly.Decode(*input); !text.empty()) {
        texts.push_back(text);
      }
    }
    EXPECT_EQ(texts, row.texts);
  }
}

}  // namespace
}  // namespace torb::platform

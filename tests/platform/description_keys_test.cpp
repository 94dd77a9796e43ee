// The key reader over the terminal descriptions of this machine's terminfo
// database, one table per terminal type the tests run torb under: each key
// a description names is read as that key, whatever else the same bytes
// mean on other terminals, and what a description does not name comes
// from the xterm sequences (what tmux sends whatever $TERM says) and the
// number pad in application mode.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keyboard/key_assembly.h"
#include "platform/keyboard/key_sequences.h"
#include "platform/terminal/terminfo.h"

namespace torb::platform {
namespace {

struct Description {
  const char* term;
  const char* package;  // the Debian package that installs it
};
const Description kDescriptions[] = {
    {"xterm-256color", "ncurses-base"}, {"tmux-256color", "ncurses-base"},
    {"screen", "ncurses-base"},         {"screen-256color", "ncurses-base"},
    {"linux", "ncurses-base"},          {"vt100", "ncurses-base"},
    {"vt220", "ncurses-base"},          {"rxvt-unicode", "ncurses-base"},
    {"xterm-kitty", "kitty-terminfo"},
};

// A description as the key reader sees it: its key sequences, and the
// strings it gives for the key capabilities below.
struct Loaded {
  std::map<std::string, NamedKey, std::less<>> keys;
  std::map<std::string, std::string> capabilities;
};

std::string Ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

// The key capabilities of a description and the key text each must read
// as: the function keys, the cursor and editing keys and the Ctrl keys.
const std::map<std::string, std::string> kKeyCapabilities = {
    {"kf1", Ext(59)},    {"kf2", Ext(60)},    {"kf3", Ext(61)},    {"kf4", Ext(62)},
    {"kf5", Ext(63)},    {"kf6", Ext(64)},    {"kf7", Ext(65)},    {"kf8", Ext(66)},
    {"kf9", Ext(67)},    {"kf10", Ext(68)},   {"khome", Ext(71)},  {"kcuu1", Ext(72)},
    {"kpp", Ext(73)},    {"kcub1", Ext(75)},  {"kcuf1", Ext(77)},  {"kend", Ext(79)},
    {"kcud1", Ext(80)},  {"knp", Ext(81)},    {"kich1", Ext(82)},  {"kdch1", Ext(83)},
    {"kcbt", Ext(15)},   {"kbs", "\b"},       {"kLFT5", Ext(115)}, {"kRIT5", Ext(116)},
    {"kEND5", Ext(117)}, {"kNXT5", Ext(118)}, {"kHOM5", Ext(119)}, {"kPRV5", Ext(132)},
};
// The number pad's keys a description may name (its corners, centre and
// Enter): the pad's own keys, checked in the rows of the table below.
const char* const kPadCapabilities[] = {"ka1", "ka3", "kb2", "kc1", "kc3", "kent"};

Loaded Load(const Description& description) {
  Loaded loaded;
  const bool found = WithDescription(description.term, [&] {
    loaded.keys = DescriptionKeySequences();
    const auto keep = [&](const std::string& name) {
      if (std::string value = ControlString(name.c_str()); !value.empty()) {
        loaded.capabilities[name] = value;
      }
    };
    for (const auto& [name, text] : kKeyCapabilities) {
      keep(name);
    }
    for (const char* name : kPadCapabilities) {
      keep(name);
    }
  });
  EXPECT_TRUE(found) << "no terminfo description " << description.term << " (Debian package "
                     << description.package << ")";
  return loaded;
}

// The key texts the reader gives for `typed`, sent all at once.
std::vector<std::string> KeyTexts(const std::map<std::string, NamedKey, std::less<>>& keys,
                                  std::string_view typed) {
  std::map<std::string, int, std::less<>> codes;
  for (const auto& [sequence, key] : keys) {
    codes[sequence] = KeyCodeOf(key);
  }
  std::deque<int> bytes(typed.begin(), typed.end());
  for (int& byte : bytes) {
    byte &= 0xFF;
  }
  KeySequenceReader reader(
      [&](int) {
        if (bytes.empty()) {
          return KeySequenceReader::kNothing;
        }
        const int byte = bytes.front();
        bytes.pop_front();
        return byte;
      },
      codes);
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
  return texts;
}

std::string Shown(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    out += c == 0x1B               ? std::string("\\E")
           : c < 0x20 || c == 0x7F ? "\\x" + std::to_string(c)
                                   : std::string(1, c);
  }
  return out;
}

TEST(DescriptionKeys, EachTerminalTypeReadsItsOwnKeysAndTheOthersItSends) {
  struct Row {
    const char* term;
    std::string typed;
    std::string text;
  };
  const Row rows[] = {
      // vt100 names F5-F10 with the bytes of the number pad's 4 to 8 on
      // xterm; its pad's other keys stay the pad's.
      {"vt100", "\033OP", Ext(59)},
      {"vt100", "\033OS", Ext(62)},
      {"vt100", "\033Ot", Ext(63)},
      {"vt100", "\033Ou", Ext(64)},
      {"vt100", "\033Ov", Ext(65)},
      {"vt100", "\033Ol", Ext(66)},
      {"vt100", "\033Ow", Ext(67)},
      {"vt100", "\033Ox", Ext(68)},
      {"vt100", "\033Oy", "9"},  // its "F0": no key of the program
      {"vt100", "\033Oq", "1"},  // the pad's corners and Enter
      {"vt100", "\033Op", "0"},
      {"vt100", "\033On", "."},
      {"vt100", "\033OM", "\r"},
      {"vt100", "\b", "\b"},
      {"vt100", "\177", "\b"},
      // ... and what tmux sends for the keys it lacks or names otherwise.
      {"vt100", "\033[15~", Ext(63)},
      {"vt100", "\033[17~", Ext(64)},
      {"vt100", "\033[18~", Ext(65)},
      {"vt100", "\033[19~", Ext(66)},
      {"vt100", "\033[20~", Ext(67)},
      {"vt100", "\033[21~", Ext(68)},
      {"vt100", "\033[1~", Ext(71)},
      {"vt100", "\033[4~", Ext(79)},
      {"vt100", "\033[2~", Ext(82)},
      {"vt100", "\033[3~", Ext(83)},
      {"vt100", "\033[5~", Ext(73)},
      {"vt100", "\033[6~", Ext(81)},
      {"vt100", "\033[Z", Ext(15)},
      {"vt100", "\033[1;5D", Ext(115)},
      // vt220 has no F5, Home or End.
      {"vt220", "\033[15~", Ext(63)},
      {"vt220", "\033[17~", Ext(64)},
      {"vt220", "\033[1~", Ext(71)},
      {"vt220", "\033[4~", Ext(79)},
      {"vt220", "\033OA", Ext(72)},
      {"vt220", "\033Ot", "4"},
      // xterm names its pad's corners: still the pad's digits.
      {"xterm-256color", "\033Ow", "7"},
      {"xterm-256color", "\033Oy", "9"},
      {"xterm-256color", "\033Oq", "1"},
      {"xterm-256color", "\033Os", "3"},
      {"xterm-256color", "\033Ou", "5"},
      {"xterm-256color", "\033OM", "\r"},
      {"xterm-256color", "\033OH", Ext(71)},
      {"xterm-256color", "\033[1~", Ext(71)},
      {"xterm-256color", "\033[4~", Ext(79)},
      {"tmux-256color", "\033OH", Ext(71)},
      {"tmux-256color", "\033OF", Ext(79)},
      {"tmux-256color", "\033Ot", "4"},
      {"tmux-256color", "\033Ox", "8"},
      // screen names no Ctrl key.
      {"screen", "\033[1;5D", Ext(115)},
      {"screen", "\033[6;5~", Ext(118)},
      {"screen-256color", "\033[1;5H", Ext(119)},
      {"screen-256color", "\033Ow", "7"},
      {"linux", "\033[[A", Ext(59)},
      {"linux", "\033[[E", Ext(63)},
      {"linux", "\033OP", Ext(59)},
      {"linux", "\033[15~", Ext(63)},
      {"linux", "\033\t", Ext(15)},
      {"linux", "\033Ov", "6"},
      {"rxvt-unicode", "\033[11~", Ext(59)},
      {"rxvt-unicode", "\033OP", Ext(59)},
      {"rxvt-unicode", "\033[7~", Ext(71)},
      {"rxvt-unicode", "\033[8~", Ext(79)},
      {"rxvt-unicode", "\033Od", Ext(115)},
      {"rxvt-unicode", "\033Oc", Ext(116)},
      {"rxvt-unicode", "\033[7^", Ext(119)},
      {"rxvt-unicode", "\033Ow", "7"},
      {"rxvt-unicode", "\033[1;5D", Ext(115)},
      {"xterm-kitty", "\033[15~", Ext(63)},
      {"xterm-kitty", "\033OF", Ext(79)},
      {"xterm-kitty", "\033Ow", "7"},
      {"xterm-kitty", "\033[1;5H", Ext(119)},
  };
  std::map<std::string, Loaded> loaded;
  for (const Description& description : kDescriptions) {
    loaded[description.term] = Load(description);
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.term) + ": " + Shown(row.typed));
    ASSERT_TRUE(loaded.contains(row.term));
    EXPECT_EQ(KeyTexts(loaded[row.term].keys, row.typed), std::vector<std::string>{row.text});
  }
}

TEST(DescriptionKeys, NoKeyADescriptionNamesIsReadAsAnotherKey) {
  for (const Description& description : kDescriptions) {
    const Loaded loaded = Load(description);
    EXPECT_GE(loaded.capabilities.size(), 10u) << description.term;
    for (const auto& [name, sequence] : loaded.capabilities) {
      const auto key = kKeyCapabilities.find(name);
      if (key == kKeyCapabilities.end()) {
        continue;  // a key of the pad
      }
      SCOPED_TRACE(std::string(description.term) + " " + name + "=" + Shown(sequence));
      EXPECT_EQ(KeyTexts(loaded.keys, sequence), std::vector<std::string>{key->second});
    }
  }
}

TEST(DescriptionKeys, WhatADescriptionLacksComesFromXtermAndTheNumberPad) {
  // What xterm and tmux send, and the number pad in application mode.
  const std::map<std::string, std::string> sent = {
      {"\033OP", Ext(59)},     {"\033OQ", Ext(60)},     {"\033OR", Ext(61)},
      {"\033OS", Ext(62)},     {"\033[15~", Ext(63)},   {"\033[17~", Ext(64)},
      {"\033[18~", Ext(65)},   {"\033[19~", Ext(66)},   {"\033[20~", Ext(67)},
      {"\033[21~", Ext(68)},   {"\033[1~", Ext(71)},    {"\033[H", Ext(71)},
      {"\033OH", Ext(71)},     {"\033[4~", Ext(79)},    {"\033[F", Ext(79)},
      {"\033OF", Ext(79)},     {"\033[A", Ext(72)},     {"\033OA", Ext(72)},
      {"\033[B", Ext(80)},     {"\033OB", Ext(80)},     {"\033[C", Ext(77)},
      {"\033OC", Ext(77)},     {"\033[D", Ext(75)},     {"\033OD", Ext(75)},
      {"\033[5~", Ext(73)},    {"\033[6~", Ext(81)},    {"\033[2~", Ext(82)},
      {"\033[3~", Ext(83)},    {"\033[Z", Ext(15)},     {"\033[1;5D", Ext(115)},
      {"\033[1;5C", Ext(116)}, {"\033[1;5F", Ext(117)}, {"\033[6;5~", Ext(118)},
      {"\033[1;5H", Ext(119)}, {"\033[5;5~", Ext(132)}, {"\033Op", "0"},
      {"\033Oq", "1"},         {"\033Or", "2"},         {"\033Os", "3"},
      {"\033Ot", "4"},         {"\033Ou", "5"},         {"\033Ov", "6"},
      {"\033Ow", "7"},         {"\033Ox", "8"},         {"\033Oy", "9"},
      {"\033On", "."},         {"\033Oj", "*"},         {"\033Ok", "+"},
      {"\033Om", "-"},         {"\033Oo", "/"},         {"\033OM", "\r"},
  };
  for (const Description& description : kDescriptions) {
    const Loaded loaded = Load(description);
    std::map<std::string, std::string> named;  // sequence -> capability
    for (const auto& [name, sequence] : loaded.capabilities) {
      named[sequence] = name;
    }
    for (const auto& [sequence, text] : sent) {
      SCOPED_TRACE(std::string(description.term) + ": " + Shown(sequence));
      if (const auto it = named.find(sequence);
          it != named.end() && kKeyCapabilities.contains(it->second)) {
        continue;  // the description's own key, checked above
      }
      EXPECT_EQ(KeyTexts(loaded.keys, sequence), std::vector<std::string>{text});
    }
  }
}

TEST(DescriptionKeys, LoadingAnotherTypePutsTheOneInUseBack) {
  std::string inner;
  std::string outer;
  ASSERT_TRUE(WithDescription("xterm-256color", [&] {
    ASSERT_TRUE(WithDescription("vt100", [&] { inner = ControlString("kf5"); }));
    EXPECT_FALSE(WithDescription("no-such-terminal-type", [] {}));
    outer = ControlString("kf5");
  }));
  EXPECT_EQ(inner, "\033Ot");
  EXPECT_EQ(outer, "\033[15~");
}

TEST(DescriptionKeys, AnUnknownTerminalTypeLoadsNothing) {
  bool ran = false;
  EXPECT_FALSE(WithDescription("no-such-terminal-type", [&] { ran = true; }));
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace torb::platform

#include "platform/keyboard/key_assembly.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/keyboard/key_sequences.h"

namespace torb::platform {
namespace {

constexpr int kF1Code = KeyCodeOf(NamedKey::kF1);  // as the key sequences give it
constexpr int kUnknown = 0x1FF;                    // a key code without a key

// The terminal's reads from a script: bytes and key codes in order, with
// kNothing where the terminal had nothing for a read.
struct Script {
  std::deque<int> reads;
  std::vector<int> timeouts;
  KeyAssembly::RawRead Reader() {
    return [this](int timeout_ms) {
      timeouts.push_back(timeout_ms);
      if (reads.empty()) {
        return KeyAssembly::kNothing;
      }
      const int r = reads.front();
      reads.pop_front();
      return r;
    };
  }
};

// Every key text the reads give, reading as the terminal does, without
// waiting, until the script has run out.
std::vector<std::string> Keys(Script& script, const std::string& charset = "UTF-8") {
  KeyAssembly assembly(script.Reader(), charset);
  assembly.keys()[kF1Code] = NamedKey::kF1;
  std::vector<std::string> out;
  for (;;) {
    const std::optional<KeyInput> input = assembly.Read(0);
    if (!input) {
      if (script.reads.empty()) {
        break;
      }
      continue;
    }
    const std::string text = assembly.Decode(*input);
    if (!text.empty()) {
      out.push_back(text);
    }
  }
  return out;
}

std::vector<int> Bytes(std::string_view s) {
  std::vector<int> v;
  for (unsigned char c : s) {
    v.push_back(c);
  }
  return v;
}

Script Of(std::initializer_list<std::vector<int>> parts) {
  Script s;
  for (const auto& p : parts) {
    s.reads.insert(s.reads.end(), p.begin(), p.end());
  }
  return s;
}

const std::string kEsc(1, '\x1b');
const std::string kF1Text{'\0', 59};
const std::string kAltX{'\0', 45};

TEST(KeyAssembly, TypedCharactersAreTheirKeys) {
  Script s = Of({Bytes("ab \x7f\r")});
  EXPECT_EQ(Keys(s), (std::vector<std::string>{"a", "b", " ", "\b", "\r"}));
}

TEST(KeyAssembly, AUtf8CharacterIsPutTogetherFromItsBytes) {
  Script s = Of({Bytes("\xc3\xa9x")});  // é, then x
  EXPECT_EQ(Keys(s), (std::vector<std::string>{"\x82", "x"}));
  EXPECT_EQ(s.timeouts[1], KeyAssembly::kCharacterRestMs);  // the rest may take a moment
}

TEST(KeyAssembly, ALoneFirstByteIsDroppedAndTheNextKeyKept) {
  Script s = Of({Bytes("\xc3"), {KeyAssembly::kNothing}, Bytes("x")});
  EXPECT_EQ(Keys(s), std::vector<std::string>{"x"});  // the rest never came
  Script t =
      Of({Bytes("\xff"
                "x")});  // a byte that starts no character
  EXPECT_EQ(Keys(t), std::vector<std::string>{"x"});
}

TEST(KeyAssembly, AKeyCodeCutsACharacterOff) {
  Script s = Of({Bytes("\xc3"), {kF1Code}, Bytes("y")});
  EXPECT_EQ(Keys(s), (std::vector<std::string>{kF1Text, "y"}));
}

TEST(KeyAssembly, KeyCodesAreNamedKeysOrNothing) {
  Script s = Of({{kF1Code, kUnknown, kF1Code}});
  EXPECT_EQ(Keys(s), (std::vector<std::string>{kF1Text, kF1Text}));
}

TEST(KeyAssembly, EscAloneEscWithACharacterIsAlt) {
  Script alone = Of({Bytes("\x1b")});
  EXPECT_EQ(Keys(alone), std::vector<std::string>{kEsc});
  Script alt = Of({Bytes("\x1bxq")});
  EXPECT_EQ(Keys(alt), (std::vector<std::string>{kAltX, "q"}));
  Script upper = Of({Bytes("\x1bX")});
  EXPECT_EQ(Keys(upper), std::vector<std::string>{kAltX});
}

TEST(KeyAssembly, EscBeforeAKeyOrAnotherEscStandsAlone) {
  Script key = Of({Bytes("\x1b"), {kF1Code}});
  EXPECT_EQ(Keys(key), (std::vector<std::string>{kEsc, kF1Text}));
  Script two = Of({Bytes("\x1b\x1b\x1b")});
  EXPECT_EQ(Keys(two), (std::vector<std::string>{kEsc, kEsc, kEsc}));
}

TEST(KeyAssembly, AnUnknownControlSequenceIsDroppedWhole) {
  Script s = Of({Bytes("\x1b[1;5Az")});  // Ctrl-Up, which no key sequence names
  EXPECT_EQ(Keys(s), std::vector<std::string>{"z"});
  Script o = Of({Bytes("\x1bOPz")});  // Esc O and one final character
  EXPECT_EQ(Keys(o), std::vector<std::string>{"z"});
}

TEST(KeyAssembly, WhatCannotBeInASequenceIsAKeyOfItsOwn) {
  Script s = Of({Bytes("\x1b[1\x01z")});  // Ctrl-A breaks off the sequence
  EXPECT_EQ(Keys(s), (std::vector<std::string>{"\x01", "z"}));
  Script k = Of({Bytes("\x1b[1"), {kF1Code}});
  EXPECT_EQ(Keys(k), std::vector<std::string>{kF1Text});
}

TEST(KeyAssembly, EscAndABracketWithNothingAfterIsAltOfTheBracket) {
  // Alt-[ has no key; the z that comes later is no end of a sequence.
  Script s = Of({Bytes("\x1b["), {KeyAssembly::kNothing}, Bytes("z")});
  EXPECT_EQ(Keys(s), std::vector<std::string>{"z"});
  Script o = Of({Bytes("\x1bO")});
  EXPECT_EQ(Keys(o), (std::vector<std::string>{std::string{'\0', 24}}));  // Alt-O
}

TEST(KeyAssembly, KeysComeInTheUsersCharacterSet) {
  Script s = Of({Bytes("\xe9")});  // é in ISO-8859-1
  EXPECT_EQ(Keys(s, "ISO-8859-1"), std::vector<std::string>{"\x82"});
}

}  // namespace
}  // namespace torb::platform

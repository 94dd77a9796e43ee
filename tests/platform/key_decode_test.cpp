/*
 * Checks the step from what a terminal sends to the key texts the program reads: one byte for a
 * character, or a NUL and a scan code for an extended key. Named keys, characters and Alt
 * combinations each have their own function for this. The sequence tables lead from escape
 * sequences to named keys, and ControlSequenceStep finds the end of a sequence that is not known.
 * The tests compare against fixed tables and need no terminal.
 */
#include "platform/keyboard/key_decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>

namespace torb::platform {
namespace {

// Text of an extended key, always two chars long. The braces keep the leading NUL, which would end
// a plain C string. Codes above 127, such as 132, may be negative as char, so reading one back
// takes a cast to unsigned char.
std::string Ext(int scan) { return std::string{'\0', static_cast<char>(scan)}; }

TEST(NamedKeyText, GivesTheScanCodeOfEveryExtendedKey) {
  struct Case {
    NamedKey key;
    std::string text;
  };
  const Case cases[] = {
      {NamedKey::kF1, Ext(59)},        {NamedKey::kF2, Ext(60)},
      {NamedKey::kF5, Ext(63)},        {NamedKey::kF9, Ext(67)},
      {NamedKey::kF10, Ext(68)},       {NamedKey::kHome, Ext(71)},
      {NamedKey::kUp, Ext(72)},        {NamedKey::kPgUp, Ext(73)},
      {NamedKey::kLeft, Ext(75)},      {NamedKey::kRight, Ext(77)},
      {NamedKey::kEnd, Ext(79)},       {NamedKey::kDown, Ext(80)},
      {NamedKey::kPgDn, Ext(81)},      {NamedKey::kIns, Ext(82)},
      {NamedKey::kDel, Ext(83)},       {NamedKey::kShiftTab, Ext(15)},
      {NamedKey::kCtrlLeft, Ext(115)}, {NamedKey::kCtrlRight, Ext(116)},
      {NamedKey::kCtrlEnd, Ext(117)},  {NamedKey::kCtrlPgDn, Ext(118)},
      {NamedKey::kCtrlHome, Ext(119)}, {NamedKey::kCtrlPgUp, Ext(132)},
      {NamedKey::kBackspace, "\x08"},  {NamedKey::kEnter, "\x0d"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    EXPECT_EQ(NamedKeyText(c.key), c.text);
  }
}

// An empty text means that the character gives no key. The others give one byte, which past ASCII
// is not the code point: ä is U+00E4 but gives 0x84. DEL and Ctrl-H both give 8, so later code
// sees a single Backspace.
TEST(CharKeyText, GivesAsciiAsItselfAndOtherCharactersAsCp437) {
  struct Case {
    char32_t ch;
    std::string text;
  };
  const Case cases[] = {
      {U'a', "a"},     {U'Z', "Z"},       {U' ', " "},    {U'\r', "\x0d"},
      {U'\t', "\x09"}, {U'\x1b', "\x1b"}, {0x7F, "\x08"},  // DEL, the Backspace of most terminals
      {0x08, "\x08"},                                      // Ctrl-H
      {U'ä', "\x84"},  {U'Ç', "\x80"},    {U'ß', "\xE1"}, {U'½', "\xAB"},
      {U'█', "\xDB"},  {U'░', "\xB0"},    {U'€', ""},  // no CP437 byte
      {U'日', ""},     {0, ""},                        // NUL would read as an extended key
      {U'←', ""},                                      // its byte 0x1B would act as Esc
      {U'☺', ""},      {U'⌂', ""},                     // bytes 0x01, 0x7F
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(c.ch));
    EXPECT_EQ(CharKeyText(c.ch), c.text);
  }
}

// The codes follow the keys' places on the keyboard, not the alphabet: q is 16, a is 30, z is 44.
// Capitals share the code of their small letter. In the digit row 1 to 9 run from 120 to 128, and
// 0 comes after 9 with 129.
TEST(AltKeyText, GivesTheScanCodeOfTheLettersKey) {
  struct Case {
    char32_t ch;
    std::string text;
  };
  const Case cases[] = {
      {U'r', Ext(19)},  {U'R', Ext(19)},  {U'c', Ext(46)},  {U'C', Ext(46)},  {U'q', Ext(16)},
      {U'p', Ext(25)},  {U'a', Ext(30)},  {U'l', Ext(38)},  {U'z', Ext(44)},  {U'm', Ext(50)},
      {U'x', Ext(45)},  {U'1', Ext(120)}, {U'9', Ext(128)}, {U'0', Ext(129)}, {U'-', Ext(130)},
      {U'=', Ext(131)}, {U';', ""},       {U'ä', ""},       {U'\r', ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<uint32_t>(c.ch));
    EXPECT_EQ(AltKeyText(c.ch), c.text);
  }
}

TEST(AltKeyText, EveryLetterHasItsOwnScanCode) {
  std::set<std::string> seen;
  for (char32_t ch = U'a'; ch <= U'z'; ++ch) {
    const std::string text = AltKeyText(ch);
    // Must stop the test on failure, since text[1] is read below.
    ASSERT_EQ(text.size(), 2u);
    EXPECT_TRUE(seen.insert(text).second) << static_cast<char>(ch);
    // No letter may take the code of an extended key the screens act on.
    const int code = static_cast<unsigned char>(text[1]);
    // The range runs from q (16) to m (50). It leaves out Shift-Tab at 15 just below and the
    // function keys from 59 up.
    EXPECT_TRUE(code >= 16 && code <= 50) << static_cast<char>(ch);
  }
}

TEST(ExtraKeySequences, CoverTheCtrlKeysAndHomeEndOfXterm) {
  // Gives the key of the first entry with this sequence. A sequence not in the table gives
  // nullopt, which fails the comparison instead of ending the lookup in a bad read.
  auto key_of = [](std::string_view seq) -> std::optional<NamedKey> {
    for (const KeySequence& s : ExtraKeySequences()) {
      if (seq == s.sequence) {
        return s.key;
      }
    }
    return std::nullopt;
  };
  // In these sequences the 5 after the semicolon is xterm's modifier for Ctrl, and the last
  // character tells the key: D is Left, C is Right, H is Home, F is End. For the Page keys the
  // first number tells it, 5 or 6, before the "~".
  EXPECT_EQ(key_of("\033[1;5D"), NamedKey::kCtrlLeft);
  EXPECT_EQ(key_of("\033[1;5C"), NamedKey::kCtrlRight);
  EXPECT_EQ(key_of("\033[1;5H"), NamedKey::kCtrlHome);
  EXPECT_EQ(key_of("\033[1;5F"), NamedKey::kCtrlEnd);
  EXPECT_EQ(key_of("\033[5;5~"), NamedKey::kCtrlPgUp);
  EXPECT_EQ(key_of("\033[6;5~"), NamedKey::kCtrlPgDn);
  for (const char* home : {"\033[1~", "\033[H", "\033OH"}) {
    // The + 1 skips the Esc, so that a failure message does not send a live sequence to the
    // terminal showing it.
    EXPECT_EQ(key_of(home), NamedKey::kHome) << home + 1;
  }
  for (const char* end : {"\033[4~", "\033[F", "\033OF"}) {
    EXPECT_EQ(key_of(end), NamedKey::kEnd) << end + 1;
  }
}

TEST(KeypadSequences, TypeWhatTheKeysShow) {
  const struct {
    const char* sequence;
    const char* text;
  } cases[] = {
      {"\033Op", "0"}, {"\033Oq", "1"}, {"\033Or", "2"}, {"\033Os", "3"},
      {"\033Ot", "4"}, {"\033Ou", "5"}, {"\033Ov", "6"}, {"\033Ow", "7"},
      {"\033Ox", "8"}, {"\033Oy", "9"}, {"\033On", "."}, {"\033Oj", "*"},
      {"\033Ok", "+"}, {"\033Om", "-"}, {"\033Oo", "/"}, {"\033OM", "\r"},
  };
  const auto table = KeypadSequences();
  // With equal sizes and each of the distinct rows found below, the table holds these sequences
  // and no others.
  ASSERT_EQ(table.size(), std::size(cases));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sequence + 1);
    const auto it = std::find_if(table.begin(), table.end(), [&](const KeySequence& s) {
      // The string_view makes this compare characters, not the addresses of two literals.
      return std::string_view(s.sequence) == c.sequence;
    });
    ASSERT_NE(it, table.end());
    EXPECT_EQ(NamedKeyText(it->key), c.text);
  }
}

// Parameters and intermediates ask for more, and a final character from "@" to "~" ends the
// sequence. A control character or one outside ASCII can't belong to it, so the result differs
// from kEnd and the caller can treat that character as a key of its own.
TEST(ControlSequenceStep, ReadsAnUnknownSequenceToItsEnd) {
  // Ctrl-Up under many terminals: Esc [ 1 ; 5 A.
  for (char32_t ch : {U'1', U';', U'5'}) {
    EXPECT_EQ(ControlSequenceStep(ch), SequenceStep::kMore);
  }
  EXPECT_EQ(ControlSequenceStep(U'A'), SequenceStep::kEnd);
  EXPECT_EQ(ControlSequenceStep(U'~'), SequenceStep::kEnd);
  EXPECT_EQ(ControlSequenceStep(U' '), SequenceStep::kMore);  // intermediate
  EXPECT_EQ(ControlSequenceStep(U'\r'), SequenceStep::kNotASequence);
  EXPECT_EQ(ControlSequenceStep(U'\x1b'), SequenceStep::kNotASequence);
  EXPECT_EQ(ControlSequenceStep(U'ä'), SequenceStep::kNotASequence);
}

// Collected in a set, so the order of the table does not matter. The 5 that ends each name is the
// same Ctrl modifier as in the sequences above.
TEST(CtrlKeyCapabilities, NameTheSixCtrlKeys) {
  std::set<std::string> names;
  for (const KeyCapability& cap : CtrlKeyCapabilities()) {
    names.insert(cap.terminfo);
  }
  EXPECT_EQ(names, (std::set<std::string>{"kLFT5", "kRIT5", "kHOM5", "kEND5", "kPRV5", "kNXT5"}));
}

}  // namespace
}  // namespace torb::platform

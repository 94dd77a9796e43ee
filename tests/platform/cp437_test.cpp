#include "platform/codepage/cp437.h"

#include <gtest/gtest.h>

namespace torb::platform {
namespace {

TEST(Cp437, GlyphsOfControlCodesBoxLinesAndBlocks) {
  struct Case {
    uint8_t byte;
    char32_t glyph;
  } cases[] = {
      {0x10, U'►'}, {0x11, U'◄'}, {0x18, U'↑'}, {0x19, U'↓'}, {0x1B, U'←'},
      {0xB0, U'░'}, {0xB3, U'│'}, {0xC4, U'─'}, {0xDA, U'┌'}, {0xBC, U'╝'},
      {0xDB, U'█'}, {0x41, U'A'}, {0x00, U' '}, {0x84, U'ä'}, {0xFF, 0x00A0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(Cp437ToUnicode(c.byte), c.glyph);
  }
}

TEST(Cp437, Utf8TextsBecomeCp437BytesAndBack) {
  EXPECT_EQ(Cp437("┌─┐"), "\xDA\xC4\xBF");
  EXPECT_EQ(Cp437("a\x1b\r\n"), "a\x1b\r\n");  // control bytes stand for themselves
  EXPECT_EQ(Cp437("ä€"), "\x84?");             // no CP437 byte for the euro sign
  EXPECT_EQ(Utf8("\xDA\xC4\xBF"), "┌─┐");
  EXPECT_EQ(UnicodeToCp437(U'é'), 0x82);
  EXPECT_EQ(UnicodeToCp437(U'€'), -1);
}

}  // namespace
// Storing text from other programs: a character code page 437 has stays, a
// missing one becomes a close one, and each replacement is told.
TEST(Cp437ClosestTest, KeepsWhatCp437HasAndReplacesTheRestWithAClosestOne) {
  struct Case {
    const char* utf8;
    std::string cp437;
    std::vector<std::string> changes;
  } cases[] = {
      {"Hélène Müller", "H\x82l\x8Ane M\x81ller", {}},
      {"Łucja Wałęsa", "Lucja Walesa", {"Ł as L", "ł as l", "ę as e"}},
      {"O’Brien – “Bob”", "O'Brien - \"Bob\"", {"’ as '", "– as -", "“ as \"", "” as \""}},
      {"Œuvre", "OEuvre", {"Œ as OE"}},
      // e and a combining acute accent are composed into é first.
      {"e\xCC\x81t\xC3\xA9", "\x82t\x82", {}},
      {"snow ☃", "snow ?", {"☃ as ?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::vector<std::string> changes;
    EXPECT_EQ(Cp437Closest(c.utf8, &changes), c.cp437);
    EXPECT_EQ(changes, c.changes);
  }
}

// Text from outside never gives a control byte, which a printer would take
// as a command (← is byte 27, ESC; ♀ is 12, a form feed): the glyph of a
// control code becomes a printable look-alike or is left out, a control
// character a blank, each told.
TEST(Cp437ClosestTest, NeverGivesAControlByte) {
  struct Case {
    const char* utf8;
    std::string cp437;
    std::vector<std::string> changes;
  } cases[] = {
      {"←E←(s3B X", "<-E<-(s3B X", {"← as <-", "← as <-"}},
      {"FORM♀FEED", "FORMFEED", {"♀ left out"}},
      {"◙♪☺♥⌂", "", {"◙ left out", "♪ left out", "☺ left out", "♥ left out", "⌂ left out"}},
      {"• ► ◄ ↑ ↓ → ↔ ▲ ▼ ‼ ○ ▬",
       "* > < ^ v -> <-> ^ v !! o -",
       {"• as *", "► as >", "◄ as <", "↑ as ^", "↓ as v", "→ as ->", "↔ as <->", "▲ as ^", "▼ as v",
        "‼ as !!", "○ as o", "▬ as -"}},
      {"a\x1b"
       "b\x07"
       "c\x7f"
       "d\x0c"
       "e",
       "a b c d e",
       {"control character U+001B as a blank", "control character U+0007 as a blank",
        "control character U+007F as a blank", "control character U+000C as a blank"}},
      {"\xC2\x9B"
       "2J",
       " 2J",
       {"control character U+009B as a blank"}},
      {"\xC0\x9B"
       "x",
       " x",
       {"control character U+001B as a blank"}},  // ESC spelt long
      {"Hélène ░│", "H\x82l\x8Ane \xB0\xB3", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::vector<std::string> changes;
    EXPECT_EQ(Cp437Closest(c.utf8, &changes), c.cp437);
    EXPECT_EQ(changes, c.changes);
  }
  // Every character of the Basic Multilingual Plane on its own.
  for (char32_t cp = 0; cp < 0x10000; ++cp) {
    std::string utf8;
    AppendUtf8(utf8, cp);
    for (char b : Cp437Closest(utf8)) {
      const auto byte = static_cast<uint8_t>(b);
      ASSERT_TRUE(byte >= 0x20 && byte != 0x7F) << "U+" << std::hex << static_cast<int>(cp);
    }
  }
}

}  // namespace torb::platform

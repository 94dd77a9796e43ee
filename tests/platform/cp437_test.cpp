#include "platform/cp437.h"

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
      {"e\xCC\x81t\xC3\xA9", "et\x82", {"accent U+0301 left out"}},
      {"snow ☃", "snow ?", {"☃ as ?"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    std::vector<std::string> changes;
    EXPECT_EQ(Cp437Closest(c.utf8, &changes), c.cp437);
    EXPECT_EQ(changes, c.changes);
  }
}

}  // namespace torb::platform

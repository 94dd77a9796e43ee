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
}  // namespace torb::platform

#include "platform/key.h"

#include <gtest/gtest.h>

namespace torb::platform {
namespace {

using namespace keys;  // NOLINT(google-build-using-namespace)

TEST(KeyTest, TextsOfCharactersAndExtendedKeys) {
  EXPECT_EQ(Key::Char(KeyEsc).Text(), "\x1b");
  EXPECT_EQ(Key::Char('G').Text(), "G");
  EXPECT_EQ(Key::Extended(KeyHome).Text(), std::string("\0G", 2));
  EXPECT_EQ(ExtendedKey(KeyF9), std::string("\0C", 2));
  EXPECT_EQ(Key{}.Text(), "");
}

TEST(KeyTest, AKeyTextReadsBackAsItsKey) {
  EXPECT_EQ(Key::Of("\r"), Key::Char(KeyEnter));
  EXPECT_EQ(Key::Of(std::string("\0I", 2)), Key::Extended(KeyPgUp));
  EXPECT_NE(Key::Of("G"), Key::Of(std::string("\0G", 2)));  // G is not Home
  EXPECT_EQ(Key::Of(""), Key{});
  EXPECT_TRUE(Key::Of(std::string("\0H", 2)).extended);
  EXPECT_FALSE(Key::Of("H").extended);
  EXPECT_EQ(Key::Of(std::string("\0\x84", 2)).code, KeyCtrlPgUp);
  EXPECT_EQ(Key::Of("\xE9").code, 0xE9);  // a CP437 character above 127
  EXPECT_EQ(Key::Of("").code, 0);
}

TEST(KeyTest, AltLettersAreTheScanCodesOfTheirKeys) {
  EXPECT_EQ(KeyAltLetter('A'), 30);
  EXPECT_EQ(KeyAltC, 46);
  EXPECT_EQ(KeyAltR, 19);
  EXPECT_EQ(KeyAltLetter('Z'), 44);
}

}  // namespace
}  // namespace torb::platform

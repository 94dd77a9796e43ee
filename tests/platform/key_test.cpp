/*
 * Checks that a key and its text convert both ways: a character is its own byte, an extended key a
 * zero byte followed by its code.
 */
#include "platform/keyboard/key.h"

#include <gtest/gtest.h>

#include "platform/keyboard/key_decode.h"

namespace torb::platform {
namespace {

using namespace keys;  // NOLINT(google-build-using-namespace)

TEST(KeyTest, TextsOfCharactersAndExtendedKeys) {
  EXPECT_EQ(KeyText(Key::Char(KeyEsc)), "\x1b");
  EXPECT_EQ(KeyText(Key::Char('G')), "G");
  // The length is passed because the text starts with a zero byte, which would end a C string at
  // once.
  EXPECT_EQ(KeyText(Key::Extended(KeyHome)), std::string("\0G", 2));
  EXPECT_EQ(ExtendedKeyText(KeyF9), std::string("\0C", 2));
  EXPECT_EQ(KeyText(Key{}), "");
}

TEST(KeyTest, AKeyTextReadsBackAsItsKey) {
  EXPECT_EQ(KeyOfText("\r"), Key::Char(KeyEnter));
  EXPECT_EQ(KeyOfText(std::string("\0I", 2)), Key::Extended(KeyPgUp));
  EXPECT_NE(KeyOfText("G"), KeyOfText(std::string("\0G", 2)));  // G is not Home
  EXPECT_EQ(KeyOfText(""), Key{});
  EXPECT_TRUE(KeyOfText(std::string("\0H", 2)).extended);
  EXPECT_FALSE(KeyOfText("H").extended);
  EXPECT_EQ(KeyOfText(std::string("\0\x84", 2)).code, KeyCtrlPgUp);
  EXPECT_EQ(KeyOfText("\xE9").code, 0xE9);  // a CP437 character above 127
  EXPECT_EQ(KeyOfText("").code, 0);
}

TEST(KeyTest, AltLettersAreTheScanCodesOfTheirKeys) {
  // Codes follow the keyboard, not the alphabet: A is 30 yet Z is 44, not 55.
  EXPECT_EQ(KeyAltLetter('A'), 30);
  EXPECT_EQ(KeyAltC, 46);
  EXPECT_EQ(KeyAltR, 19);
  EXPECT_EQ(KeyAltLetter('Z'), 44);
}

}  // namespace
}  // namespace torb::platform

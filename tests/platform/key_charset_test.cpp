/*
 * Checks how the character set of typed keys is chosen and how bytes are decoded in it.
 * KeyCharsetName picks a set's name from the locale's name and the codeset the system reports. A
 * KeyCharset built from such a name then sorts the bytes given to Decode into a whole character,
 * the start of one, or neither. ExpectDecodes runs the decoding tables, and each row hands over
 * all the bytes of its case at once, so no row depends on the one before.
 */
#include "platform/keyboard/key_charset.h"

#include <gtest/gtest.h>

#include <string>

namespace torb::platform {
namespace {

// The plain C and POSIX locales report an ASCII codeset, yet give UTF-8. When no codeset is
// reported, the name comes from the locale's text between the dot and any "@":
// "fr_FR.ISO-8859-15@euro" gives ISO-8859-15. With no dot either, UTF-8 is left.
TEST(KeyCharsetName, CAndUtf8LocalesTypeUtf8AndOthersTheirOwnSet) {
  const struct {
    const char* locale;
    const char* codeset;  // as the system reports it once loaded; "" when not loaded
    const char* name;
  } cases[] = {
      {"C.UTF-8", "UTF-8", "UTF-8"},
      {"C", "ANSI_X3.4-1968", "UTF-8"},
      {"POSIX", "ANSI_X3.4-1968", "UTF-8"},
      {"", "ANSI_X3.4-1968", "UTF-8"},
      {"", "", "UTF-8"},
      {"de_DE.ISO-8859-1", "ISO-8859-1", "ISO-8859-1"},
      {"de_DE.ISO-8859-1", "", "ISO-8859-1"},  // the set named, its locale missing
      {"fr_FR.ISO-8859-15@euro", "", "ISO-8859-15"},
      {"en_US.utf8", "", "UTF-8"},
      {"en_US", "", "UTF-8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " / " + c.codeset);
    EXPECT_EQ(KeyCharsetName(c.locale, c.codeset), c.name);
  }
}

using Result = KeyCharset::Result;

struct DecodeCase {
  const char* bytes;
  Result result;
  // Compared only when the result is kChar; the 0 in other rows is a filler.
  char32_t ch;
};

void ExpectDecodes(const KeyCharset& charset, std::initializer_list<DecodeCase> cases) {
  for (const auto& c : cases) {
    // PrintToString escapes bytes such as 0xC3, so a failure message stays readable.
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    const KeyCharset::Step step = charset.Decode(c.bytes);
    EXPECT_EQ(step.result, c.result);
    if (c.result == Result::kChar) {
      EXPECT_EQ(step.ch, c.ch);
    }
  }
}

TEST(KeyCharset, Utf8TellsCharactersStartsAndStrayBytesApart) {
  const KeyCharset utf8("UTF-8");
  EXPECT_EQ(utf8.name(), "UTF-8");
  // 0xE9 opens a character of three bytes, so alone it asks for more. With "c" (0x63) after it,
  // which is no continuation byte (0x80 to 0xBF), it can't become one. That literal is written in
  // two parts because c is a hex digit and would join the escape.
  ExpectDecodes(utf8, {
                          {"a", Result::kChar, U'a'},
                          {"\xc3\xa9", Result::kChar, U'é'},
                          {"\xe2\x82\xac", Result::kChar, U'€'},
                          {"\xc3", Result::kMore, 0},
                          {"\xe2\x82", Result::kMore, 0},
                          {"\xe9", Result::kMore, 0},  // a first byte of three
                          {"\xe9"
                           "c",
                           Result::kInvalid, 0},
                          {"\xc3\x28", Result::kInvalid, 0},
                          {"\xff", Result::kInvalid, 0},
                          {"\x80", Result::kInvalid, 0},
                          {"\xc3\x1b", Result::kInvalid, 0},
                      });
}

// Forms a strict decoder refuses: overlong ones, surrogates, beyond
// U+10FFFF; and the longest characters it takes.
TEST(KeyCharset, Utf8RefusesOverlongFormsAndSurrogates) {
  const KeyCharset utf8("utf8");
  // The refused rows would stand for: C0 AF, "/" in two bytes; ED A0 80, the surrogate U+D800; F4
  // 90 80 80, U+110000, one past the last. "ab" is refused too, since Decode takes the bytes of
  // one character only.
  ExpectDecodes(utf8, {
                          {"\xc0\xaf", Result::kInvalid, 0},
                          {"\xe0\x80\xaf", Result::kInvalid, 0},
                          {"\xed\xa0\x80", Result::kInvalid, 0},
                          {"\xf4\x90\x80\x80", Result::kInvalid, 0},
                          {"\xf5\x80\x80\x80", Result::kInvalid, 0},
                          {"\xf0\x9f\x98\x80", Result::kChar, U'\U0001F600'},
                          {"\xf4\x8f\xbf\xbf", Result::kChar, U'\U0010FFFF'},
                          {"\xed\x9f\xbf", Result::kChar, U'\uD7FF'},
                          {"ab", Result::kInvalid, 0},
                      });
}

TEST(KeyCharset, Latin1TakesEveryByteAsACharacter) {
  const KeyCharset latin1("ISO-8859-1");
  EXPECT_EQ(latin1.name(), "ISO-8859-1");
  ExpectDecodes(latin1, {
                            {"\xe9", Result::kChar, U'é'},
                            {"\xff", Result::kChar, U'ÿ'},
                            {"\xc3", Result::kChar, U'Ã'},
                            {"z", Result::kChar, U'z'},
                        });
}

// name() tells the set really used, not the one asked for. 0xFF being invalid shows that the
// decoding is UTF-8 as well, since Latin-1 would take it as ÿ.
TEST(KeyCharset, ASetTheSystemLacksFallsBackToUtf8) {
  const KeyCharset unknown("NO-SUCH-CHARSET-42");
  EXPECT_EQ(unknown.name(), "UTF-8");
  ExpectDecodes(unknown, {{"\xc3\xa9", Result::kChar, U'é'}, {"\xff", Result::kInvalid, 0}});
}

}  // namespace
}  // namespace torb::platform

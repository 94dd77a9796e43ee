/*
 * Checks how a ZIP code becomes the PCL text of a bar code. Expected codes are written as patterns
 * of 1 and 0, which Bars expands into the same escape sequences that BuildPostnet should give.
 * Lengths and bar counts are compared as well, so a slip shared by pattern and result still shows.
 */
#include "printing/postnet.h"

#include <gtest/gtest.h>

#include "print_rig.h"

namespace torb::printing::test {
namespace {

// A filled rectangle 6 wide and 38 high, then a step of 15 to the right for the next bar.
const std::string kFull = ESC + "*c6A" + ESC + "*c38B" + ESC + "*c0P" + ESC + "*p+15X";
// Starts 21 lower and is 17 high, so it ends at 38, level with a full bar. The move back up by 21
// keeps the next bar at the right height.
const std::string kHalf =
    ESC + "*p+21Y" + ESC + "*c6A" + ESC + "*c17B" + ESC + "*c0P" + ESC + "*p+15X" + ESC + "*p-21Y";

// The PCL text of bars written as "1" (full) and "0" (half); blanks are
// only for reading.
std::string Bars(std::string_view pattern) {
  std::string out;
  for (char c : pattern) {
    if (c == '1') {
      out += kFull;
    } else if (c == '0') {
      out += kHalf;
    }
  }
  return out;
}

// Counts fill commands, of which each bar has exactly one, full or half.
size_t BarCount(std::string_view text) {
  size_t n = 0;
  for (size_t at = text.find("*c0P"); at != std::string_view::npos;
       at = text.find("*c0P", at + 1)) {
    ++n;
  }
  return n;
}

TEST(PostnetTest, DigitPatternsOfThePublishedCode) {
  const char* expected[] = {"11000", "00011", "00101", "00110", "01001",
                            "01010", "01100", "10001", "10010", "10100"};
  for (int d = 0; d <= 9; ++d) {
    EXPECT_EQ(PostnetPattern(d), expected[d]) << d;
  }
}

TEST(PostnetTest, BuildsTheCodes) {
  struct Case {
    const char* zip;
    const char* bars;
    size_t count;
  };
  // Five or ten characters are accepted. The bars are a frame bar at each end and five per digit,
  // check digit included: 2 + 6 * 5 = 32, or 2 + 10 * 5 = 52.
  const Case cases[] = {
      // 1+2+3+4+5 = 15: check digit 5.
      {"12345", "1 00011 00101 00110 01001 01010 01010 1", 32},
      // 1+9 = 10: check digit 0.
      {"19000", "1 00011 10100 11000 11000 11000 11000 1", 32},
      // 45: check digit 5.
      {"12345-6789", "1 00011 00101 00110 01001 01010 01100 10001 10010 10100 01010 1", 52},
      // The second hyphen is the digit 0: 36, check digit 4.
      {"12-34-5678", "1 00011 00101 00110 01001 11000 01010 01100 10001 10010 01001 1", 52},
      // "+" counts 0: 1+2+3+4 = 10.
      {"1234+", "1 00011 00101 00110 01001 11000 11000 1", 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zip);
    const Postnet postnet = BuildPostnet(c.zip);
    EXPECT_EQ(postnet.status, PostnetStatus::kBuilt);
    EXPECT_EQ(Show(postnet.bars), Show(Bars(c.bars)));
    EXPECT_EQ(BarCount(postnet.bars), c.count);
  }
}

TEST(PostnetTest, RefusedZipCodesGiveNoBars) {
  struct Case {
    const char* zip;
    PostnetStatus status;
  };
  using enum PostnetStatus;
  // The last three have an accepted length, so they get past the length test and fail on a
  // character.
  const Case cases[] = {
      {"1234", kBadLength},  {"123456", kBadLength},     {"", kBadLength},
      {"12a45", kNotDigits}, {"12345-678x", kNotDigits}, {"123 5", kNotDigits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zip);
    const Postnet postnet = BuildPostnet(c.zip);
    EXPECT_EQ(postnet.status, c.status);
    EXPECT_EQ(postnet.bars, "");
  }
}

TEST(PostnetTest, ZipPlusFourIsAboutOneAndAHalfKilobytes) {
  const Postnet postnet = BuildPostnet("12345-6789");
  // 22 full bars of 23 bytes, 30 half bars of 37.
  EXPECT_EQ(postnet.bars.size(), 22u * 23 + 30u * 37);
}

}  // namespace
}  // namespace torb::printing::test

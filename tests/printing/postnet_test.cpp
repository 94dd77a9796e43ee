#include "printing/postnet.h"

#include <gtest/gtest.h>

#include "print_rig.h"

namespace torb::printing::test {
namespace {

const std::string kFull = ESC + "*c6A" + ESC + "*c38B" + ESC + "*c0P" + ESC + "*p+15X";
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

size_t BarCount(std::string_view text) {
  size_t n = 0;
  for (size_t at = text.find("*c0P"); at != std::string_view::npos; at = text.find("*c0P", at + 1)) {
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
  const Case cases[] = {
      // 1+2+3+4+5 = 15: check digit 5.
      {"12345", "1 00011 00101 00110 01001 01010 01010 1", 32},
      // 1+9 = 10: check digit 0.
      {"19000", "1 00011 10100 11000 11000 11000 11000 1", 32},
      // 45: check digit 5.
      {"12345-6789",
       "1 00011 00101 00110 01001 01010 01100 10001 10010 10100 01010 1", 52},
      // The second hyphen is the digit 0: 36, check digit 4.
      {"12-34-5678",
       "1 00011 00101 00110 01001 11000 01010 01100 10001 10010 01001 1", 52},
      // "+" counts 0: 1+2+3+4 = 10.
      {"1234+", "1 00011 00101 00110 01001 11000 11000 1", 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zip);
    std::string text;
    int status = -1;
    BuildPostnet(c.zip, text, status);
    EXPECT_EQ(status, kPostnetBuilt);
    EXPECT_EQ(Show(text), Show(Bars(c.bars)));
    EXPECT_EQ(BarCount(text), c.count);
  }
}

TEST(PostnetTest, RefusedZipCodesLeaveTheTextAlone) {
  struct Case {
    const char* zip;
    int status;
  };
  const Case cases[] = {
      {"1234", kPostnetBadLength},       {"123456", kPostnetBadLength},
      {"", kPostnetBadLength},           {"12a45", kPostnetNotDigits},
      {"12345-678x", kPostnetNotDigits}, {"123 5", kPostnetNotDigits},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zip);
    std::string text = "kept";
    int status = -1;
    BuildPostnet(c.zip, text, status);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(text, "kept");
  }
}

TEST(PostnetTest, ZipPlusFourIsAboutOneAndAHalfKilobytes) {
  std::string text;
  int status = -1;
  BuildPostnet("12345-6789", text, status);
  // 22 full bars of 23 bytes, 30 half bars of 37.
  EXPECT_EQ(text.size(), 22u * 23 + 30u * 37);
}

}  // namespace
}  // namespace torb::printing::test

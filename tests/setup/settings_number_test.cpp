/*
 * Checks how a line of text becomes an integer, how a number becomes a line, and how two rounding
 * functions treat halves.
 */
#include "setup/settings_number.h"

#include <gtest/gtest.h>

namespace torb::setup {
namespace {

// Reading stops at the first character that cannot continue the number, and fractions round with
// halves to even: 1.5 and 2.5 both give 2. E and D start an exponent. Results outside -32768 to
// 32767 give 0, not the nearest limit.
TEST(ConvertSettingsNumber, OrdinaryDecimalConversion) {
  struct Case {
    const char* line;
    int value;
  } cases[] = {
      {"10", 10},
      {"257", 257},
      {"  7", 7},
      {"\t5", 5},
      {"", 0},
      {"   ", 0},
      {"abc", 0},
      {"12abc", 12},
      {"4 5", 4},
      {"+4", 4},
      {"-3", -3},
      {"10.6", 11},
      {"1.5", 2},
      {"2.5", 2},
      {"1e2", 100},
      {"1D1", 10},
      {"3e", 3},
      {".", 0},
      {"-", 0},
      {"32767", 32767},
      {"-32768", -32768},
      {"32768", 0},
      {"99999999999999999999", 0},
      {"1e9", 0},
      {"1e999", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ConvertSettingsNumber(c.line), c.value);
  }
}

TEST(SettingsLine, DigitsThenCrLf) {
  EXPECT_EQ(SettingsLine(10), "10\r\n");
  EXPECT_EQ(SettingsLine(257), "257\r\n");
  EXPECT_EQ(SettingsLine(4), "4\r\n");
}

}  // namespace
}  // namespace torb::setup

namespace torb::setup {
namespace {

// 0.49999999999999994 is the largest double below 0.5; adding 0.5 and cutting off the fraction
// would give 1.
TEST(RoundingTest, HalvesGoToEvenOrAwayFromZero) {
  struct Case {
    double value;
    double even;
    double away;
  } cases[] = {
      {2.5, 2, 3},    {3.5, 4, 4},  {-2.5, -2, -3},  {0.49999999999999994, 0, 0},
      {-0.5, -0, -1}, {1.25, 1, 1}, {-1.75, -2, -2}, {1e300, 1e300, 1e300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(RoundHalfEven(c.value), c.even);
    EXPECT_EQ(RoundHalfAway(c.value), c.away);
  }
}

}  // namespace
}  // namespace torb::setup

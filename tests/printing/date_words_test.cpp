/*
 * Checks the spelling of dates in English words, from typed digits as well as from a calendar
 * date. SpellDate hands back two pieces, the month with its day and then the year, which read as
 * one date when joined. Digits of the wrong length or with an impossible month give two empty
 * pieces.
 */
#include "printing/date_words.h"

#include <gtest/gtest.h>

namespace torb::printing {
namespace {

TEST(AlphadatTest, DatesInWords) {
  struct Case {
    const char* text;
    bool century;
    const char* month_day;
    const char* year;
  };
  // With century set, 50 becomes 2050 but 51 becomes 1951; without it the two digits come back
  // bare, with no leading blank.
  const Case cases[] = {
      {"030124", true, "MARCH 1,", " 2024"},
      {"123199", true, "DECEMBER 31,", " 1999"},
      {"012591", true, "JANUARY 25,", " 1991"},
      {"10591", true, "JANUARY 5,", " 1991"},  // a one-digit month
      {" 090500 ", true, "SEPTEMBER 5,", " 2000"},
      {"070450", true, "JULY 4,", " 2050"},
      {"070451", true, "JULY 4,", " 1951"},
      {"021591", false, "FEBRUARY 15,", "91"},
      {"0101 5", true, "JANUARY 1,", " 2005"},  // a blank first year digit is 0
      {"1234", true, "", ""},
      {"1234567", true, "", ""},
      {"000000", true, "", ""},
      {"", true, "", ""},
      {"131599", true, "", ""},  // no thirteenth month
      {"001599", true, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    DateWords words = SpellDate(c.text, c.century);
    EXPECT_EQ(words.month_day, c.month_day);
    EXPECT_EQ(words.year, c.year);
  }
}

TEST(AlphadatTest, TodayInWords) {
  EXPECT_EQ(DateInWords({2024, 3, 1, 5}), "MARCH 1, 2024");
  EXPECT_EQ(DateInWords({1999, 12, 31, 5}), "DECEMBER 31, 1999");
  EXPECT_EQ(DateInWords({2026, 5, 9, 6}), "MAY 9, 2026");
}

}  // namespace
}  // namespace torb::printing

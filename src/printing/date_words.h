// The date in words, as letters and the address listing print it:
// "JANUARY 5, 1991".
#pragma once

#include <string>
#include <string_view>

#include "platform/system/clock.h"

namespace torb::printing {

struct DateWords {
  std::string month_day;  // "JANUARY 5,"
  std::string year;       // " 1991" with the century, "91" without
};

// The date text is six digits, month, day and two-digit year ("010591");
// five digits stand for a one-digit month. A text of another length (blanks
// around it not counted), one that reads as 0, or one whose month is not
// 1..12 gives two empty results. With the century a year above 50 is in
// the 1900s, any other in the 2000s.
DateWords SpellDate(std::string_view date_text, bool with_century);

// SpellDate of the date with the century, both results joined.
std::string DateInWords(const platform::Date& date);

}  // namespace torb::printing

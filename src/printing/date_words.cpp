#include "printing/date_words.h"

#include <array>

#include "entry/text.h"

namespace torb::printing {
namespace {

constexpr std::string_view kMonthSlots =
    "JANUARY  FEBRUARY MARCH    APRIL    MAY      JUNE     "
    "JULY     AUGUST   SEPTEMBEROCTOBER  NOVEMBER DECEMBER ";

// The number at the start of the text, as the decimal conversion of the
// settings files reads it: blanks skipped, an optional sign, digits up to
// the first other character; 0 when there are none.
long LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > 1000000000L) {
      break;
    }
  }
  return negative ? -value : value;
}

}  // namespace

DateWords SpellDate(std::string_view date_text, bool with_century) {
  std::string text = entry::TrimBoth(date_text);
  if (text.size() < 5 || text.size() > 6 || LeadingNumber(text) == 0) {
    return {};
  }
  if (text.size() == 5) {
    text.insert(text.begin(), ' ');
  }
  const long month = LeadingNumber(text.substr(0, 2));
  if (month < 1 || month > 12) {
    return {};  // only the system date comes here; a bad month prints nothing
  }
  std::string_view slot = kMonthSlots.substr(static_cast<size_t>(month - 1) * 9, 9);
  slot = slot.substr(0, slot.find(' '));

  DateWords words;
  words.month_day =
      std::string(slot) + " " + std::to_string(LeadingNumber(text.substr(2, 2))) + ",";
  std::string year = text.substr(4, 2);
  if (year[0] == ' ') {
    year[0] = '0';
  }
  if (with_century) {
    words.year = (LeadingNumber(year) > 50 ? " 19" : " 20") + year;
  } else {
    words.year = year;
  }
  return words;
}

std::string DateInWords(const platform::Date& date) {
  const std::string text = entry::ZeroPad2(date.month) + entry::ZeroPad2(date.day) +
                           entry::ZeroPad2(((date.year % 100) + 100) % 100);
  DateWords words = SpellDate(text, true);
  return words.month_day + words.year;
}

}  // namespace torb::printing

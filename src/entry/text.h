// Small text routines that every part of the program uses.
#pragma once

#include <string>
#include <string_view>

namespace torb::entry {

// The text without leading and trailing blanks (only ' ' counts).
std::string TrimBoth(std::string_view text);
// The column at which the text starts when centred between two columns:
// (right - left + 1) / 2 + left - length / 2.
int CenterColumn(int left, int right, std::string_view text);
// The column that centres the text on an 80-column printed page.
int CenterOnPage(std::string_view text);
// The decimal digits, with a leading "0" below two characters (5 -> "05").
std::string ZeroPad2(int value);
// The trimmed text cut to `width`, or blank-filled on the right to it.
std::string PadRight(std::string_view text, int width);
// The trimmed text cut to its first `width` characters, or blank-filled on
// the left to it (right-justified).
std::string PadLeft(std::string_view text, int width);

}  // namespace torb::entry

// The numbers of the settings files: how a line is turned into a number and
// how a number is written as a line.
#pragma once

#include <string>
#include <string_view>

namespace torb::setup {

// A settings line as a number: leading blanks and tabs are skipped, then a
// sign, digits, a decimal point with more digits and an exponent (E or D)
// are taken as far as they form a number; the value is rounded to the
// nearest integer (halves to even). An empty or non-numeric line gives 0,
// and so does a value outside -32768..32767, which no setting can hold.
int ConvertSettingsNumber(std::string_view line);

// The number in decimal, no blanks, followed by CR LF.
std::string SettingsLine(int value);

}  // namespace torb::setup

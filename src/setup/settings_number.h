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

// `value` rounded to the nearest whole number, a half to the even one (2.5
// gives 2, 3.5 gives 4), as the program's numbers have always been rounded.
// Done here rather than with nearbyint, the one function the interactive
// program would otherwise load the maths library for.
constexpr double RoundHalfEven(double value) {
  constexpr double kWhole = 4503599627370496.0;  // 2^52: from here on every double is whole
  if (!(value > -kWhole && value < kWhole)) {
    return value;  // whole already, or not a number
  }
  // Adding and taking away 2^52 leaves no fraction bits: the addition rounds
  // to the nearest whole number, ties to even.
  return value >= 0 ? (value + kWhole) - kWhole : (value - kWhole) + kWhole;
}

// `value` rounded to the nearest whole number, a half away from zero (2.5
// gives 3, -2.5 gives -3), as lround and round do, without the maths
// library. For values of up to 2^52 in size.
constexpr double RoundHalfAway(double value) {
  constexpr double kWhole = 4503599627370496.0;  // 2^52
  if (!(value > -kWhole && value < kWhole)) {
    return value;
  }
  double whole = static_cast<double>(static_cast<long long>(value));  // toward zero
  const double fraction = value - whole;                              // exact below 2^52
  if (fraction >= 0.5) {
    whole += 1;
  } else if (fraction <= -0.5) {
    whole -= 1;
  }
  return whole;
}

// The number in decimal, no blanks, followed by CR LF.
std::string SettingsLine(int value);

}  // namespace torb::setup

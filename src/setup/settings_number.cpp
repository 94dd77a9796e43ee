/*
 * Turns a line of a settings file into an int and an int back into a line. ConvertSettingsNumber
 * has NumberPrefix copy the usable front of the line into a form strtod accepts, then rounds and
 * range-checks the value. Bad input gives 0 and no error, so a caller can't tell it from a stored
 * 0.
 */
#include "setup/settings_number.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace torb::setup {
namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The longest prefix of `text` that reads as a number; empty when none does.
std::string NumberPrefix(std::string_view text) {
  size_t i = 0;
  std::string out;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    out += text[i++];
  }
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) {
    out += text[i++];
    ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    out += text[i++];
    while (i < text.size() && IsDigit(text[i])) {
      out += text[i++];
      ++digits;
    }
  }
  // A sign or point alone is no number: "-." gives empty, while ".5" and "5." pass.
  if (digits == 0) {
    return {};
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    // strtod knows no D exponent, so it becomes e: "1D2" reads as 100.
    std::string exponent = "e";
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      exponent += text[j++];
    }
    size_t exponent_digits = 0;
    while (j < text.size() && IsDigit(text[j])) {
      exponent += text[j++];
      ++exponent_digits;
    }
    // An exponent without digits is dropped: "12E+" stays 12.
    if (exponent_digits > 0) {
      out += exponent;
    }
  }
  return out;
}

}  // namespace

int ConvertSettingsNumber(std::string_view line) {
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string_view::npos) {
    return 0;
  }
  std::string number = NumberPrefix(line.substr(start));
  if (number.empty()) {
    return 0;
  }
  double value = std::strtod(number.c_str(), nullptr);
  if (!std::isfinite(value)) {
    return 0;
  }
  double rounded = RoundHalfEven(value);
  // Checked after rounding: 32767.5 becomes 32768 and gives 0, but -32768.5 becomes -32768 and is
  // kept.
  if (rounded < -32768.0 || rounded > 32767.0) {
    return 0;
  }
  return static_cast<int>(rounded);
}

std::string SettingsLine(int value) { return std::to_string(value) + "\r\n"; }

}  // namespace torb::setup

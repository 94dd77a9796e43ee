// The POSTNET bar code of a ZIP code, drawn by PCL rectangle commands: a
// frame bar, five bars per digit, five for the check digit, a frame bar.
// Full bars are 38 dots high, half bars 17 with their bottoms level, every
// bar 6 dots wide and 15 dots from the next (dots of 1/300 inch).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torb::printing {

enum class PostnetStatus : uint8_t {
  kBuilt,
  kBadLength,  // neither 5 nor 10 characters
  kNotDigits,  // not a number text after the first "-" goes
};

struct Postnet {
  PostnetStatus status = PostnetStatus::kBuilt;
  std::string bars;  // the PCL commands; empty unless built
};

// The five bars of a digit, "1" full and "0" half (weights 7 4 2 1 0).
std::string_view PostnetPattern(int digit);

// Builds the bar code of the printed ZIP ("12345" or "12345-6789"). "+"
// and a second "-" count as the digit 0.
[[nodiscard]] Postnet BuildPostnet(std::string_view zip);

}  // namespace torb::printing

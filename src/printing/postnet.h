// The POSTNET bar code of a ZIP code, drawn by PCL rectangle commands: a
// frame bar, five bars per digit, five for the check digit, a frame bar.
// Full bars are 38 dots high, half bars 17 with their bottoms level, every
// bar 6 dots wide and 15 dots from the next (dots of 1/300 inch).
#pragma once

#include <string>
#include <string_view>

namespace torb::printing {

inline constexpr int kPostnetBuilt = 0;
inline constexpr int kPostnetBadLength = 1;  // neither 5 nor 10 characters
inline constexpr int kPostnetNotDigits = 2;  // not a number text after the first "-" goes

// The five bars of a digit, "1" full and "0" half (weights 7 4 2 1 0).
std::string_view PostnetPattern(int digit);

// Builds the bar code of the printed ZIP ("12345" or "12345-6789"). Sets
// `status`; `bar_text` is set only when the status is kPostnetBuilt. "+"
// and a second "-" count as the digit 0.
void BuildPostnet(std::string_view zip, std::string& bar_text, int& status);

}  // namespace torb::printing

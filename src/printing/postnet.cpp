/*
 * Turns a printed ZIP code into one string of PCL commands that draws its bars from left to right.
 * BuildPostnet checks the text first, then appends bar after bar, each leaving the cursor where
 * the next one starts.
 */
#include "printing/postnet.h"

#include <array>

#include "address/checks.h"

namespace torb::printing {
namespace {

constexpr std::array<std::string_view, 10> kPatterns = {
    "11000", "00011", "00101", "00110", "01001", "01010", "01100", "10001", "10010", "10100",
};

// A half bar starts 21 dots lower (38 - 17) to stand level with the full ones, and the cursor goes
// back up afterwards.
void AppendBar(std::string& out, bool full) {
  const std::string esc(1, '\x1b');
  if (!full) {
    out += esc + "*p+21Y";
  }
  out += esc + "*c6A";
  out += esc + (full ? "*c38B" : "*c17B");
  out += esc + "*c0P";
  out += esc + "*p+15X";
  if (!full) {
    out += esc + "*p-21Y";
  }
}

void AppendDigit(std::string& out, int digit) {
  for (char bar : PostnetPattern(digit)) {
    AppendBar(out, bar != '0');
  }
}

}  // namespace

std::string_view PostnetPattern(int digit) {
  return kPatterns[static_cast<size_t>(digit >= 0 && digit <= 9 ? digit : 0)];
}

Postnet BuildPostnet(std::string_view zip) {
  if (zip.size() != 5 && zip.size() != 10) {
    return {PostnetStatus::kBadLength, {}};
  }
  std::string digits(zip);
  if (auto hyphen = digits.find('-'); hyphen != std::string::npos) {
    digits.erase(hyphen, 1);
  }
  if (entry::CheckNumberText(digits) != 0) {
    return {PostnetStatus::kNotDigits, {}};
  }
  std::string out;
  AppendBar(out, true);
  int sum = 0;
  for (char c : digits) {
    // Signs (and a leading blank) have the value 0.
    const int d = (c >= '0' && c <= '9') ? c - '0' : 0;
    AppendDigit(out, d);
    sum += d;
  }
  // Brings the digit sum to a multiple of 10: 12345 adds up to 15, giving 5. The outer remainder
  // turns 10 into 0.
  AppendDigit(out, (10 - sum % 10) % 10);
  AppendBar(out, true);
  return {PostnetStatus::kBuilt, std::move(out)};
}

}  // namespace torb::printing

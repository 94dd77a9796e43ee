/*
 * Trims, pads and centres text for fixed-width layouts; PadRight and PadLeft pass their input
 * through TrimBoth first, so blanks around a value do not count towards its width.
 */
#include "entry/text.h"

namespace torb::entry {

std::string TrimBoth(std::string_view text) {
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) {
    return {};
  }
  size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(begin, end - begin + 1));
}

int CenterColumn(int left, int right, std::string_view text) {
  // Each half is rounded down separately: between columns 16 and 62 a four-character text starts
  // at 23 + 16 - 2 = 37.
  return (right - left + 1) / 2 + left - static_cast<int>(text.size()) / 2;
}

int CenterOnPage(std::string_view text) { return 41 - static_cast<int>(text.size()) / 2; }

std::string ZeroPad2(int value) {
  std::string digits = std::to_string(value);
  return digits.size() < 2 ? "0" + digits : digits;
}

std::string PadRight(std::string_view text, int width) {
  std::string t = TrimBoth(text);
  // Without this check a negative width would reach substr as a huge count and return the text
  // uncut.
  if (width <= 0) {
    return {};
  }
  if (static_cast<int>(t.size()) > width) {
    return t.substr(0, width);
  }
  return t + std::string(width - t.size(), ' ');
}

std::string PadLeft(std::string_view text, int width) {
  std::string t = TrimBoth(text);
  if (width <= 0) {
    return {};
  }
  if (static_cast<int>(t.size()) > width) {
    return t.substr(0, width);
  }
  return std::string(width - t.size(), ' ') + t;
}

}  // namespace torb::entry

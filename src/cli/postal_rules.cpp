#include "cli/postal_rules.h"

#include <algorithm>

#include "cli/text_encoding.h"

namespace torb::cli {
namespace {

bool IsDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// What may stand between a ZIP code's five digits and its four: blanks
// (no-break ones too) around at most one dash of any kind, and not
// nothing.
bool IsZipSeparator(std::string_view between) {
  static constexpr std::string_view kDashes[] = {
      "-",
      "\u2010",  // hyphen
      "\u2011",  // non-breaking hyphen
      "\u2012",  // figure dash
      "\u2013",  // en dash
      "\u2014",  // em dash
      "\u2212",  // minus sign
  };
  std::string rest(between);
  for (std::string_view blank : {std::string_view(" "), std::string_view("\t"),
                                 std::string_view("\u00A0")}) {
    for (size_t at = rest.find(blank); at != std::string::npos; at = rest.find(blank)) {
      rest.erase(at, blank.size());
    }
  }
  if (rest.empty()) {
    return !between.empty();
  }
  return std::find(std::begin(kDashes), std::end(kDashes), rest) != std::end(kDashes);
}

// The states whose ZIP codes begin with 0, by the first three digits the
// Postal Service gives each.
struct ZipRange {
  std::string_view state;
  int first;  // the first three digits, from
  int last;   // to
};
constexpr ZipRange kZeroStates[] = {
    {"MA", 10, 27}, {"MA", 55, 55}, {"RI", 28, 29}, {"NH", 30, 38}, {"ME", 39, 49},
    {"VT", 50, 54}, {"VT", 56, 59}, {"CT", 60, 69}, {"NJ", 70, 89},
};

}  // namespace

bool IsUnitedStates(std::string_view country) {
  std::string c = AsciiLower(Trim(country));
  std::erase(c, '.');
  return c.empty() || c == "us" || c == "usa" || c == "united states" ||
         c == "united states of america" || c == "america";
}

std::string ZipOf(std::string_view postcode) {
  std::string zip = Trim(postcode);
  if (zip.size() > 9 && IsDigits(zip.substr(0, 5)) && IsDigits(zip.substr(zip.size() - 4)) &&
      IsZipSeparator(std::string_view(zip).substr(5, zip.size() - 9))) {
    return zip.substr(0, 5) + zip.substr(zip.size() - 4);
  }
  return zip;
}

std::string ZipWithLeadingZero(std::string_view zip, std::string_view state) {
  if ((zip.size() != 4 && zip.size() != 8) || !IsDigits(zip)) {
    return {};
  }
  // The first three digits of the restored code: 0 and the first two.
  const int prefix = (zip[0] - '0') * 10 + (zip[1] - '0');
  for (const ZipRange& range : kZeroStates) {
    if (range.state == state && prefix >= range.first && prefix <= range.last) {
      return "0" + std::string(zip);
    }
  }
  return {};
}

}  // namespace torb::cli

#include "contacts/postal_rules.h"

#include <algorithm>
#include <cstdint>

#include "contacts/text_encoding.h"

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
  for (std::string_view blank :
       {std::string_view(" "), std::string_view("\t"), std::string_view("\u00A0")}) {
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

// A country name as it is compared: its letters in lower case without
// their accents (composed or not), without blanks, dots, hyphens, commas
// and apostrophes, so that "États-Unis" and "etats unis" are one.
std::string CountryKey(std::string_view text) {
  // U+00C0 to U+00FF by their base letters; '*' for the two signs.
  static constexpr std::string_view kLatin1 =
      "aaaaaaaceeeeiiiidnooooo*ouuuuytsaaaaaaaceeeeiiiidnooooo*ouuuuyty";
  std::string key;
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<uint8_t>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<uint8_t>(text[i + 1]) : 0;
    if (b == 0xC3 && next >= 0x80 && next <= 0xBF) {
      key += kLatin1[next - 0x80];
      ++i;
    } else if ((b == 0xCC && next >= 0x80) || (b == 0xCD && next >= 0x80 && next <= 0xAF)) {
      ++i;  // a combining accent, U+0300 to U+036F
    } else if (text.substr(i).starts_with("\u2019")) {
      i += 2;  // a typographic apostrophe
    } else if (std::string_view(" .-,'\t").find(text[i]) == std::string_view::npos) {
      key += AsciiLower(text.substr(i, 1));
    }
  }
  return key;
}

// The names of the United States as CountryKey gives them: in English,
// Spanish, Portuguese, French, German, Italian, Dutch and Polish, with
// the abbreviations people write (U.S.A., EE. UU., EUA).
constexpr std::string_view kUnitedStates[] = {
    "us",
    "usa",
    "america",
    "unitedstates",
    "unitedstatesofamerica",
    "theunitedstates",
    "theunitedstatesofamerica",
    "estadosunidos",
    "estadosunidosdeamerica",
    "eeuu",
    "eua",
    "estadosunidosdaamerica",
    "etatsunis",
    "etatsunisdamerique",
    "vereinigtestaaten",
    "vereinigtestaatenvonamerika",
    "statiuniti",
    "statiunitidamerica",
    "verenigdestaten",
    "verenigdestatenvanamerika",
    "stanyzjednoczone",
    "stanyzjednoczoneameryki",
};

}  // namespace

bool IsUnitedStates(std::string_view country) {
  const std::string key = CountryKey(country);
  return key.empty() || std::find(std::begin(kUnitedStates), std::end(kUnitedStates), key) !=
                            std::end(kUnitedStates);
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

#include "address/checks.h"

#include <algorithm>

namespace torb::entry {
namespace {

// The text without leading and trailing blanks (only ' ' counts), as
// entry::TrimBoth gives it: the address rules need nothing else of the
// form entry's text routines.
std::string TrimBlanks(std::string_view text) {
  const size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) {
    return {};
  }
  const size_t end = text.find_last_not_of(' ');
  return std::string(text.substr(begin, end - begin + 1));
}

// Every code enclosed in '%' signs, so that a code is on the list exactly
// when "%" + code + "%" occurs in it.
constexpr std::string_view kStateCodes =
    "%AL%AK%AZ%AR%CA%CO%CT%DE%DC%FL%GA%HI%ID%IL%IN%IA%KS%KY%LA%ME%MD%MA%MI%MN%MS%MO%MT%NE%NV%NH%"
    "NJ%NM%NY%NC%ND%OH%OK%OR%PA%RI%SC%SD%TN%TX%UT%VT%VA%WA%WV%WI%WY%";

// The names of the states and DC with their codes, for addresses written
// out in full by other programs.
struct StateName {
  std::string_view name;
  std::string_view code;
};
constexpr StateName kStateNames[] = {
    {"Alabama", "AL"},        {"Alaska", "AK"},         {"Arizona", "AZ"},
    {"Arkansas", "AR"},       {"California", "CA"},     {"Colorado", "CO"},
    {"Connecticut", "CT"},    {"Delaware", "DE"},       {"District of Columbia", "DC"},
    {"Florida", "FL"},        {"Georgia", "GA"},        {"Hawaii", "HI"},
    {"Idaho", "ID"},          {"Illinois", "IL"},       {"Indiana", "IN"},
    {"Iowa", "IA"},           {"Kansas", "KS"},         {"Kentucky", "KY"},
    {"Louisiana", "LA"},      {"Maine", "ME"},          {"Maryland", "MD"},
    {"Massachusetts", "MA"},  {"Michigan", "MI"},       {"Minnesota", "MN"},
    {"Mississippi", "MS"},    {"Missouri", "MO"},       {"Montana", "MT"},
    {"Nebraska", "NE"},       {"Nevada", "NV"},         {"New Hampshire", "NH"},
    {"New Jersey", "NJ"},     {"New Mexico", "NM"},     {"New York", "NY"},
    {"North Carolina", "NC"}, {"North Dakota", "ND"},   {"Ohio", "OH"},
    {"Oklahoma", "OK"},       {"Oregon", "OR"},         {"Pennsylvania", "PA"},
    {"Rhode Island", "RI"},   {"South Carolina", "SC"}, {"South Dakota", "SD"},
    {"Tennessee", "TN"},      {"Texas", "TX"},          {"Utah", "UT"},
    {"Vermont", "VT"},        {"Virginia", "VA"},       {"Washington", "WA"},
    {"West Virginia", "WV"},  {"Wisconsin", "WI"},      {"Wyoming", "WY"},
    {"Washington DC", "DC"},  {"Washington, DC", "DC"}, {"Washington D.C.", "DC"},
};

// The traditional abbreviations, as addresses were written before the
// two-letter codes: the list of the U.S. Government Printing Office Style
// Manual (2008 edition, rule 9.13), the Associated Press Stylebook's forms
// where they differ (Kan., Neb., N.M., N.D., Ore., S.D.), and the older
// Penn. and Penna. The states that list writes out in full (Alaska,
// Hawaii, Idaho, Iowa, Maine, Ohio, Utah) are among the names above.
constexpr StateName kStateAbbreviations[] = {
    {"Ala.", "AL"},  {"Ariz.", "AZ"}, {"Ark.", "AR"},    {"Calif.", "CA"},  {"Colo.", "CO"},
    {"Conn.", "CT"}, {"Del.", "DE"},  {"D.C.", "DC"},    {"Fla.", "FL"},    {"Ga.", "GA"},
    {"Ill.", "IL"},  {"Ind.", "IN"},  {"Kans.", "KS"},   {"Kan.", "KS"},    {"Ky.", "KY"},
    {"La.", "LA"},   {"Md.", "MD"},   {"Mass.", "MA"},   {"Mich.", "MI"},   {"Minn.", "MN"},
    {"Miss.", "MS"}, {"Mo.", "MO"},   {"Mont.", "MT"},   {"Nebr.", "NE"},   {"Neb.", "NE"},
    {"Nev.", "NV"},  {"N.H.", "NH"},  {"N.J.", "NJ"},    {"N. Mex.", "NM"}, {"N.M.", "NM"},
    {"N.Y.", "NY"},  {"N.C.", "NC"},  {"N. Dak.", "ND"}, {"N.D.", "ND"},    {"Okla.", "OK"},
    {"Oreg.", "OR"}, {"Ore.", "OR"},  {"Pa.", "PA"},     {"Penn.", "PA"},   {"Penna.", "PA"},
    {"R.I.", "RI"},  {"S.C.", "SC"},  {"S. Dak.", "SD"}, {"S.D.", "SD"},    {"Tenn.", "TN"},
    {"Tex.", "TX"},  {"Vt.", "VT"},   {"Va.", "VA"},     {"Wash.", "WA"},   {"W. Va.", "WV"},
    {"Wis.", "WI"},  {"Wyo.", "WY"},
};

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// An abbreviation as it is compared: upper case, without its dots and
// blanks, so that "N. Mex.", "N.Mex" and "n mex" are one.
std::string AbbreviationKey(std::string_view text) {
  std::string key;
  for (char c : text) {
    if (c != '.' && c != ' ') {
      key += Upper(c);
    }
  }
  return key;
}

bool IsDroppedControl(char c) {
  switch (static_cast<unsigned char>(c)) {
    case 0:
    case 10:
    case 12:
    case 13:
    case 27:
    case 127:
      return true;
    default:
      return false;
  }
}

}  // namespace

int CheckStateCode(std::string_view text) {
  if (text.empty()) {
    return 0;
  }
  std::string code = TrimBlanks(text);
  // A '%' inside the text could match across two codes of the list ("AL%AK").
  if (code.find('%') != std::string::npos) {
    return 1;
  }
  std::transform(code.begin(), code.end(), code.begin(), Upper);
  return kStateCodes.find("%" + code + "%") == std::string_view::npos ? 1 : 0;
}

int CheckNumberText(std::string_view text) {
  if (text.empty()) {
    return 0;
  }
  bool seen = false;
  for (char c : text) {
    if (c == ' ') {
      if (seen) {
        return 1;  // a blank inside or after the number
      }
    } else if ((c >= '0' && c <= '9') || c == '+' || c == '-') {
      seen = true;
    } else {
      return 1;
    }
  }
  return seen ? 0 : 1;
}

int CheckZip(std::string_view text) {
  if (CheckNumberText(text) != 0) {
    return 1;
  }
  size_t n = text.size();
  return (n == 0 || n == 5 || n == 9) ? 0 : 1;
}

std::string FormatZip(std::string_view text) {
  std::string t = TrimBlanks(text);
  if (t.size() > 5) {
    return t.substr(0, 5) + "-" + t.substr(t.size() - 4);
  }
  return t;
}

std::string FormatPhone(std::string_view text) {
  std::string t(text);
  switch (t.size()) {
    case 7:
      return t.substr(0, 3) + "-" + t.substr(3);
    case 10:
      return "(" + t.substr(0, 3) + ") " + t.substr(3, 3) + "-" + t.substr(6);
    case 11:
      return t.substr(0, 1) + " (" + t.substr(1, 3) + ") " + t.substr(4, 3) + "-" + t.substr(7);
    default:
      return t;  // empty stays empty; other lengths unchanged
  }
}

std::string CleanText(std::string_view source, const CleanRules& rules, size_t room) {
  const auto [drop_blanks, drop_controls, drop_leading, squeeze, upper, drop_trailing] = rules;
  if (!drop_blanks && !drop_controls && !drop_leading && !squeeze && !upper && !drop_trailing) {
    return std::string(source.substr(0, room));
  }

  std::string out;
  size_t trailing_from = 0;  // where the run of blanks and tabs at the end begins
  for (size_t i = 0; i < source.size() && out.size() < room; ++i) {
    char c = source[i];
    if (IsBlankOrTab(c)) {
      if (drop_blanks || (drop_leading && out.empty())) {
        continue;
      }
      if (squeeze) {
        if (!out.empty() && IsBlankOrTab(out.back())) {
          continue;
        }
        c = ' ';
      }
      out += c;
      continue;
    }
    if (upper) {
      c = Upper(c);
    }
    if (drop_controls && IsDroppedControl(c)) {
      continue;
    }
    out += c;
    trailing_from = out.size();
  }
  if (drop_trailing) {
    out.resize(trailing_from);
  }
  return out;
}

std::string StateCodeOfName(std::string_view text) {
  std::string trimmed = TrimBlanks(text);
  for (const StateName& state : kStateNames) {
    if (state.name.size() == trimmed.size() &&
        std::equal(trimmed.begin(), trimmed.end(), state.name.begin(),
                   [](char a, char b) { return Upper(a) == Upper(b); })) {
      return std::string(state.code);
    }
  }
  if (trimmed.size() == 2 && CheckStateCode(trimmed) == 0) {
    return AbbreviationKey(trimmed);  // "wa" is WA
  }
  const std::string key = AbbreviationKey(trimmed);
  for (const StateName& state : kStateAbbreviations) {
    if (AbbreviationKey(state.name) == key) {
      return std::string(state.code);
    }
  }
  return trimmed;
}

}  // namespace torb::entry

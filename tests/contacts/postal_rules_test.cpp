// The parts of US addresses as other programs write them: ZIP codes and
// the countries that are the US.
#include "contacts/postal_rules.h"

#include <gtest/gtest.h>

namespace torb::cli {
namespace {

TEST(IsUnitedStatesTest, NamesInSeveralLanguagesAndForms) {
  const char* us[] = {
      "",
      "US",
      "us",
      "U.S.",
      "USA",
      "U.S.A.",
      "U. S. A.",
      "United States",
      "UNITED STATES OF AMERICA",
      "the United States",
      "America",
      "Estados Unidos",
      "Estados Unidos de América",
      "EE. UU.",
      "EEUU",
      "EUA",
      "Estados Unidos da América",
      "États-Unis",
      "Etats-Unis",
      "ÉTATS-UNIS",
      "États-Unis d'Amérique",
      "E\u0301tats-Unis",  // a decomposed É
      "Vereinigte Staaten",
      "Vereinigte Staaten von Amerika",
      "Stati Uniti",
      "Stati Uniti d\u2019America",
      "Verenigde Staten",
      "Stany Zjednoczone",
  };
  for (const char* country : us) {
    EXPECT_TRUE(IsUnitedStates(country)) << country;
  }
  const char* others[] = {
      "Canada",         "Mexico",         "Estados Unidos Mexicanos",
      "United Kingdom", "American Samoa", "South America",
      "Deutschland",    "USSR",           "U",
      "Unis",
  };
  for (const char* country : others) {
    EXPECT_FALSE(IsUnitedStates(country)) << country;
  }
}

TEST(ZipOfTest, ZipPlusFourWithAnySeparatorIsNineDigits) {
  struct Case {
    const char* text;
    const char* zip;
  } cases[] = {
      {"02108", "02108"},
      {" 02108 ", "02108"},
      {"021081234", "021081234"},
      {"02108-1234", "021081234"},
      {"02108 1234", "021081234"},
      {"02108  1234", "021081234"},
      {"02108\u20131234", "021081234"},    // en dash
      {"02108 \u2013 1234", "021081234"},  // en dash between blanks
      {"02108\u20141234", "021081234"},    // em dash
      {"02108\u22121234", "021081234"},    // minus sign
      {"02108\u00A01234", "021081234"},    // no-break space
      // Not a ZIP+4: as it is, for the ZIP check to refuse.
      {"02108--1234", "02108--1234"},
      {"02108-123", "02108-123"},
      {"0210-81234", "0210-81234"},
      {"02108 1234 5", "02108 1234 5"},
      {"02108x1234", "02108x1234"},
      {"SW1A 1AA", "SW1A 1AA"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ZipOf(c.text), c.zip);
  }
}

// A spreadsheet that read a ZIP code as a number dropped its leading 0;
// only the states whose ZIP codes begin with 0 get it back, and only where
// the result is one of that state's.
TEST(ZipWithLeadingZeroTest, OnlyTheStatesWhoseCodesBeginWithZero) {
  struct Case {
    const char* zip;
    const char* state;
    const char* restored;
  } cases[] = {
      {"5401", "VT", "05401"},
      {"54011234", "VT", "054011234"},
      {"2108", "MA", "02108"},
      {"5501", "MA", "05501"},
      {"2903", "RI", "02903"},
      {"3301", "NH", "03301"},
      {"4101", "ME", "04101"},
      {"3901", "ME", "03901"},
      {"6103", "CT", "06103"},
      {"7102", "NJ", "07102"},
      {"8901", "NJ", "08901"},
      // Not the state's, not 4 or 8 digits, or a state whose codes do not
      // begin with 0.
      {"5501", "VT", ""},
      {"6103", "VT", ""},
      {"2108", "CT", ""},
      {"9401", "NJ", ""},
      {"7701", "TX", ""},
      {"05401", "VT", ""},
      {"540", "VT", ""},
      {"540112", "VT", ""},
      {"54a1", "VT", ""},
      {"5401", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zip) + " " + c.state);
    EXPECT_EQ(ZipWithLeadingZero(c.zip, c.state), c.restored);
  }
}

}  // namespace
}  // namespace torb::cli

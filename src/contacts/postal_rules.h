// How other programs write the parts of a US address, in the terms of the
// address form: which countries are the US, the ZIP code as the form takes
// it, and a ZIP code whose leading 0 was lost. The State and ZIP checks
// themselves are the form's (address/checks.h).
#pragma once

#include <string>
#include <string_view>

namespace torb::cli {

// Whether the country of an address means the United States: an empty one
// does.
bool IsUnitedStates(std::string_view country);

// The ZIP code as typed into the form: ZIP+4 written with a dash, a blank,
// an en or em dash or a minus sign between its parts ("80202-1234",
// "80202 1234", "80202 – 1234") is its nine digits; any other text
// trimmed, as it is.
std::string ZipOf(std::string_view postcode);

// A ZIP code of 4 (or 8) digits in a state whose ZIP codes begin with 0,
// as a spreadsheet leaves it after reading it as a number: the ZIP code
// with its 0 when that is one of the state's ("5401" in VT is 05401), ""
// otherwise. `state` is a two-letter code.
std::string ZipWithLeadingZero(std::string_view zip, std::string_view state);

}  // namespace torb::cli

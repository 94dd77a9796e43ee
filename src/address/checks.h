// Checks of typed values and display formats of stored ones: state codes,
// number texts and ZIP codes, the ZIP and phone formats, and the switchable
// clean-up of names read from files. None of them keeps state.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace torb::entry {

// The checks return an error switch: 0 accepted, 1 refused.

// Empty, or (trimmed, any case) one of the 50 state codes or DC.
int CheckStateCode(std::string_view text);
// Empty, or digits and signs (+ -) anywhere, blanks only before the first
// of them, and at least one of them.
int CheckNumberText(std::string_view text);
// The two-letter code of a state as other programs' addresses write it:
// the code in any case ("wa" gives "WA"), the name in full ("new york"
// gives "NY"), or a traditional abbreviation with or without its dots
// ("Calif.", "calif" and "N. Mex." give "CA", "CA" and "NM"); any other
// text trimmed, as it is.
std::string StateCodeOfName(std::string_view text);
// A number text of length 0, 5 or 9.
int CheckZip(std::string_view text);

// The trimmed ZIP; longer than 5 characters: its first 5, "-", its last 4.
std::string FormatZip(std::string_view text);
// A phone number by its length: 7 "555-1234", 10 "(303) 555-1234",
// 11 "1 (303) 555-1234", empty stays empty, any other length unchanged.
std::string FormatPhone(std::string_view text);

// What CleanText does to a text; none set copies it unchanged.
struct CleanRules {
  bool drop_blanks = false;     // every blank and tab
  bool drop_controls = false;   // NUL LF FF CR Esc DEL
  bool drop_leading = false;    // blanks and tabs before the first copied character
  bool squeeze_blanks = false;  // a run of blanks and tabs becomes one blank
  bool upper_case = false;      // a-z to A-Z
  bool drop_trailing = false;   // blanks and tabs after the last other character
};
// The two sets the program uses.
// No blank, tab or control character; upper case.
inline constexpr CleanRules kCleanAll{true, true, true, true, true, true};
// No blank, tab or control character.
inline constexpr CleanRules kCleanFileName{
    .drop_blanks = true, .drop_controls = true, .drop_leading = true, .drop_trailing = true};

// `source` cleaned by the rules, never longer than `room` characters: the
// cleaning stops when the room is full, and drop_trailing applies to what
// fitted, so "ab  cd" in a room of 4 gives "ab".
[[nodiscard]] std::string CleanText(std::string_view source, const CleanRules& rules,
                                    size_t room = std::string_view::npos);

}  // namespace torb::entry

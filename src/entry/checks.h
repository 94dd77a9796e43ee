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
// The two-letter code of a state written out in full ("new york", "New
// York" give "NY"); any other text trimmed, as it is.
std::string StateCodeOfName(std::string_view text);
// A number text of length 0, 5 or 9.
int CheckZip(std::string_view text);

// The trimmed ZIP; longer than 5 characters: its first 5, "-", its last 4.
std::string FormatZip(std::string_view text);
// A phone number by its length: 7 "555-1234", 10 "(303) 555-1234",
// 11 "1 (303) 555-1234", empty stays empty, any other length unchanged.
std::string FormatPhone(std::string_view text);

// Switches of CleanText (bits; more than one may be set).
inline constexpr int kCleanDropBlanks = 2;      // every blank and tab
inline constexpr int kCleanDropControls = 4;    // NUL LF FF CR Esc DEL
inline constexpr int kCleanDropLeading = 8;     // blanks and tabs before the first copied character
inline constexpr int kCleanSqueezeBlanks = 16;  // a run of blanks and tabs becomes one blank
inline constexpr int kCleanUpperCase = 32;      // a-z to A-Z
inline constexpr int kCleanDropTrailing = 128;  // blanks and tabs after the last other character
// The two combinations the program uses.
inline constexpr int kCleanAll = -1;        // no blank, tab or control character; upper case
inline constexpr int kCleanFileName = 142;  // 2 + 4 + 8 + 128: no blank, tab or control

// `source` cleaned by the switches (switches 0 copy it unchanged), never
// longer than `room` characters: the cleaning stops when the room is full,
// and kCleanDropTrailing applies to what fitted, so "ab  cd" in a room of 4
// gives "ab".
[[nodiscard]] std::string CleanText(std::string_view source, int switches,
                                    size_t room = std::string_view::npos);

}  // namespace torb::entry

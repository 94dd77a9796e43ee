// How a merged letter line is broken into printed lines of at most the
// printable width (75 characters between the margins at 5 and 80).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace torb::letters {

inline constexpr int kPrintLeftMargin = 5;
inline constexpr int kPrintRightMargin = 80;
inline constexpr int kPrintWidth = kPrintRightMargin - kPrintLeftMargin;  // 75

// The printed pieces of one line, in order. A line of at most `width`
// characters is one piece (an empty line too). A longer one breaks after
// its last blank within the first `width` characters, the blank staying on
// the piece; the rest loses its leading blanks and is broken again unless
// it is shorter than `width`. A rest of blanks only ends the line. A piece
// with no blank within the width is cut at `width` characters.
std::vector<std::string> WrapForPrint(std::string_view line, int width = kPrintWidth);

}  // namespace torb::letters

#include "letters/print_wrap.h"

namespace torb::letters {

std::vector<std::string> WrapForPrint(std::string_view line, int width) {
  std::vector<std::string> pieces;
  const size_t w = width > 0 ? static_cast<size_t>(width) : 1;
  if (line.size() <= w) {
    pieces.emplace_back(line);
    return pieces;
  }
  std::string_view rest = line;
  while (true) {
    // The last blank at a position up to the width; none: cut at the width.
    size_t blank = rest.substr(0, w).find_last_of(' ');
    size_t cut = blank == std::string_view::npos ? w : blank + 1;
    pieces.emplace_back(rest.substr(0, cut));
    rest.remove_prefix(cut);
    size_t text = rest.find_first_not_of(' ');
    if (text == std::string_view::npos) {
      return pieces;
    }
    rest.remove_prefix(text);
    if (rest.size() < w) {
      pieces.emplace_back(rest);
      return pieces;
    }
  }
}

}  // namespace torb::letters

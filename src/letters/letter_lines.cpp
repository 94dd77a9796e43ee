#include "letters/letter_lines.h"

#include <algorithm>
#include <utility>

#include "platform/terminal/console.h"

namespace torb::letters {

void RemoveLine(std::span<std::string> list, int k, int n) {
  const int ub = static_cast<int>(list.size());
  if (k < 1 || k > ub || n < 1) {
    return;
  }
  n = std::min(n, ub - k);
  // Rotating keeps every text: the old line k ends up at k + n.
  std::rotate(list.begin() + (k - 1), list.begin() + k, list.begin() + k + n);
}

void InsertLine(std::span<std::string> list, int k, std::string text, int n) {
  const int ub = static_cast<int>(list.size());
  if (k < 1 || k > ub) {
    return;
  }
  n = std::clamp(n, 0, ub - k);
  for (int i = k + n; i > k; --i) {
    list[i - 1] = std::move(list[i - 2]);
  }
  list[k - 1] = std::move(text);
}

int LastUsedLine(std::span<const std::string> list, int ub) {
  for (int k = std::min(ub, static_cast<int>(list.size())); k >= 1; --k) {
    if (!list[k - 1].empty()) {
      return k;
    }
  }
  return 0;
}

void ShowLines(screen::Screen& screen, std::span<const std::string> list, const LinesShown& shown,
               std::optional<screen::Attr> attribute) {
  const auto [first_line, count, start_column, width] = shown;
  platform::CellGrid& grid = screen.console().Cells();
  auto [row, column] = screen.GetCursorPos();
  const int ub = static_cast<int>(list.size());
  const size_t from = static_cast<size_t>(std::max(start_column, 1) - 1);
  // Cells are written one after another like PutText, so a row wider than
  // the rest of the screen line goes on at the start of the next one; the
  // writing stops at the end of the screen.
  constexpr int kCells = platform::kRows * platform::kColumns;
  for (int i = 0; i < count; ++i, ++row) {
    const int k = first_line + i;
    std::string_view text;
    if (k >= 1 && k <= ub && from < list[k - 1].size()) {
      text = std::string_view(list[k - 1]).substr(from);
    }
    int index = (row - 1) * platform::kColumns + (column - 1);  // cells from the top left
    for (int c = 0; c < width; ++c, ++index) {
      if (index < 0 || index >= kCells) {
        return;
      }
      platform::Cell& cell =
          grid.At(index / platform::kColumns + 1, index % platform::kColumns + 1);
      cell.glyph = static_cast<uint8_t>(c < static_cast<int>(text.size()) ? text[c] : ' ');
      if (attribute) {
        cell.attr = *attribute;
      }
    }
  }
}

}  // namespace torb::letters

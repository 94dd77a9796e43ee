/*
 * Draws into the console's grid of cells and passes cursor, key and tone calls on to the same
 * console, so what is drawn lives there and not in the Screen. Text and attribute runs walk a cell
 * index counted from 0, while rectangles go by row and column; both drop what falls off the
 * screen. The colour scheme holds its defaults until InitColors picks one by what DetectAdapter
 * finds.
 */
#include "screen/screen.h"

#include <algorithm>

namespace torb::screen {

namespace {

// Cells counted row by row from the top left one (0): a run of cells goes
// on from column 80 to column 1 of the next row.
constexpr int kCells = platform::kRows * platform::kColumns;
// Row 2, column 1 is cell 80, and CellNumbered turns 80 back into row 80 / 80 + 1 = 2 and column
// 80 % 80 + 1 = 1.
int CellIndex(int row, int column) { return (row - 1) * platform::kColumns + (column - 1); }
platform::Cell& CellNumbered(platform::CellGrid& grid, int index) {
  return grid.At(index / platform::kColumns + 1, index % platform::kColumns + 1);
}

}  // namespace

void Screen::PutText(std::string_view text, int row, int column, Attr attr) {
  platform::CellGrid& grid = console_.Cells();
  int index = CellIndex(row, column);
  for (char c : text) {
    // The index does not move before this check, so a text that starts above the screen draws
    // nothing, not even a part that would reach it.
    if (index < 0 || index >= kCells) {
      break;  // off the screen
    }
    CellNumbered(grid, index++) = {static_cast<uint8_t>(c), attr};
  }
}

void Screen::PaintAttr(CellRun cells, Attr attr) {
  platform::CellGrid& grid = console_.Cells();
  int index = CellIndex(cells.row, cells.column);
  for (int i = 0; i < cells.count && index >= 0 && index < kCells; ++i) {
    CellNumbered(grid, index++).attr = attr;
  }
}

void Screen::ClearWindow(const Rect& rect, Attr attr) {
  const auto [top, left, bottom, right] = rect;
  if (top > bottom || left > right) {
    return;
  }
  platform::CellGrid& grid = console_.Cells();
  // Clipped to the screen because At is given real rows and columns: a top of -2 starts at row 1,
  // and a rectangle wholly outside runs no loop.
  for (int r = std::max(top, 1); r <= std::min(bottom, platform::kRows); ++r) {
    for (int c = std::max(left, 1); c <= std::min(right, platform::kColumns); ++c) {
      grid.At(r, c) = {' ', attr};
    }
  }
}

void Screen::SetCursorPos(int row, int column) {
  if (row == 0 && column == 0) {
    return;
  }
  console_.SetCursor(row, column);
}

Screen::CursorPos Screen::GetCursorPos() const {
  return {console_.CursorRow() & 0xFF, console_.CursorColumn() & 0xFF};
}

void Screen::SetCursorShape(bool block) { console_.SetCursorShape(block); }

void Screen::ShowCursor(bool on) {
  // Showing the cursor also takes away the block shape, so a caller that wants a block sets it
  // after this call.
  if (on) {
    console_.SetCursorShape(false);
  }
  console_.SetCursorVisible(on);
}

Adapter Screen::DetectAdapter() {
  return console_.HasColors() ? Adapter::kColor : Adapter::kMonochrome;
}

Adapter Screen::InitColors() {
  const Adapter adapter = DetectAdapter();
  if (adapter == Adapter::kColor) {
    colors_ = ColorScheme{Attr::Of(0), Attr::Of(11), Attr::Of(15), Attr::Of(14), Attr::Of(48)};
  } else {
    colors_ = ColorScheme{Attr::Of(0), Attr::Of(7), Attr::Of(7), Attr::Of(15), Attr::Of(112)};
  }
  return adapter;
}

std::optional<platform::Key> Screen::PollKey() { return console_.PollKey(); }

platform::Key Screen::WaitKey() { return console_.WaitKey(); }

void Screen::WaitForEsc() {
  while (WaitKey() != platform::Key::Char(platform::keys::KeyEsc)) {
  }
}

void Screen::ShowProgress() { console_.ShowProgress(); }

void Screen::FlushKeys() {
  while (console_.PollKey()) {
  }
}

void Screen::SoundTone(int ticks, int divisor) {
  if (ticks < 1 || divisor < 1) {
    return;
  }
  console_.Tone(ticks, divisor);
}

}  // namespace torb::screen

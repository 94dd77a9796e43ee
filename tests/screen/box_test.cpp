/*
 * Draws boxes and grids on a fake console and reads the cells back as text rows and attributes. A
 * test gives DrawBox or DrawGrid a Screen that wraps its own FakeConsole, then looks at corners,
 * edges, junctions and interior. Rows and columns count from 1, and both ends of a rectangle
 * belong to the box.
 */
#include "screen/box.h"

#include <gtest/gtest.h>

#include "fake_console.h"

namespace torb::screen {
namespace {

using testing::AttrAt;
using testing::FakeConsole;
using testing::RowText;

TEST(DrawBox, SingleLineFrameWithBlankInterior) {
  FakeConsole console;
  // Fills the cells beforehand, so that the blanks found inside the frame must come from DrawBox
  // and not from an untouched console.
  testing::FillPattern(console);
  Screen screen(console);
  // The rectangle is top, left, bottom, right: rows 2-5 and columns 3-8, so each row read below is
  // 8 - 3 + 1 = 6 cells wide.
  DrawBox(screen, {2, 3, 5, 8},
          {.style = BoxSingle, .frame = platform::Attr::Of(11), .fill = platform::Attr::Of(0)});
  EXPECT_EQ(RowText(console, 2, 3, 6), "┌────┐");
  EXPECT_EQ(RowText(console, 3, 3, 6), "│    │");
  EXPECT_EQ(RowText(console, 4, 3, 6), "│    │");
  EXPECT_EQ(RowText(console, 5, 3, 6), "└────┘");
  EXPECT_EQ(AttrAt(console, 2, 3), 11);
  EXPECT_EQ(AttrAt(console, 3, 3), 11);
  EXPECT_EQ(AttrAt(console, 3, 4), 0);
}

TEST(DrawBox, StylesTable) {
  struct Case {
    // 3 has double horizontals with single verticals and 4 the reverse. 219 is the CP437 code of
    // the full block, which then draws the whole frame.
    int style;
    const char* top;
    const char* middle;
    const char* bottom;
  } cases[] = {
      {2, "╔══╗", "║  ║", "╚══╝"},
      {3, "╒══╕", "│  │", "╘══╛"},
      {4, "╓──╖", "║  ║", "╙──╜"},
      {219, "████", "█  █", "████"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    FakeConsole console;
    Screen screen(console);
    DrawBox(screen, {1, 1, 3, 4},
            {.style = c.style, .frame = platform::Attr::Of(7), .fill = platform::Attr::Of(0)});
    EXPECT_EQ(RowText(console, 1, 1, 4), c.top);
    EXPECT_EQ(RowText(console, 2, 1, 4), c.middle);
    EXPECT_EQ(RowText(console, 3, 1, 4), c.bottom);
  }
}

TEST(DrawBox, SwappedCornersDrawTheSameBox) {
  FakeConsole a;
  FakeConsole b;
  Screen sa(a);
  Screen sb(b);
  DrawBox(sa, {4, 10, 8, 20},
          {.style = 1, .frame = platform::Attr::Of(11), .fill = platform::Attr::Of(0)});
  DrawBox(sb, {8, 20, 4, 10},
          {.style = 1, .frame = platform::Attr::Of(11), .fill = platform::Attr::Of(0)});
  EXPECT_EQ(a.cells, b.cells);
}

// With bottom = top + 1 the lower edge must follow the upper one directly; a middle row drawn
// regardless would overwrite one of them.
TEST(DrawBox, TwoRowsHaveNoMiddle) {
  FakeConsole console;
  Screen screen(console);
  DrawBox(screen, {5, 1, 6, 4},
          {.style = 1, .frame = platform::Attr::Of(11), .fill = platform::Attr::Of(0)});
  EXPECT_EQ(RowText(console, 5, 1, 4), "┌──┐");
  EXPECT_EQ(RowText(console, 6, 1, 4), "└──┘");
}

TEST(DrawGrid, MixedStyleJunctions) {
  FakeConsole console;
  Screen screen(console);
  // The column list comes before the row list, the reverse of the row-first order of rectangles
  // and of RowText. Column 20 and row 6 are the inner lines here, the others form the outer
  // border.
  DrawGrid(screen, "///", std::vector{5, 20, 75}, std::vector{3, 6, 10}, platform::Attr::Of(11));
  auto at = [&](int r, int c) { return RowText(console, r, c, 1); };
  EXPECT_EQ(at(3, 5), "╔");
  EXPECT_EQ(at(3, 20), "╤");
  EXPECT_EQ(at(3, 75), "╗");
  EXPECT_EQ(at(6, 5), "╟");
  EXPECT_EQ(at(6, 20), "┼");
  EXPECT_EQ(at(6, 75), "╢");
  EXPECT_EQ(at(10, 5), "╚");
  EXPECT_EQ(at(10, 20), "╧");
  EXPECT_EQ(at(10, 75), "╝");
  EXPECT_EQ(at(3, 6), "═");   // outer rows double
  EXPECT_EQ(at(6, 6), "─");   // inner row single
  EXPECT_EQ(at(4, 5), "║");   // outer columns double
  EXPECT_EQ(at(4, 20), "│");  // inner column single
  EXPECT_EQ(AttrAt(console, 6, 20), 11);
  EXPECT_EQ(console.cursor_row, 10);  // the cursor rests on the last junction
  EXPECT_EQ(console.cursor_column, 75);
}

TEST(DrawGrid, SingleAndDoubleStyles) {
  struct Case {
    const char* style;
    const char* top;
    const char* middle;
    const char* inner;
    const char* bottom;
  } cases[] = {
      {"/", "┌──┬──┐", "│  │  │", "├──┼──┤", "└──┴──┘"},
      {"//", "╔══╦══╗", "║  ║  ║", "╠══╬══╣", "╚══╩══╝"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    FakeConsole console;
    Screen screen(console);
    // Columns 1, 4 and 7 give a grid 7 cells wide with two blanks per compartment. Rows 3 and 5
    // are inner rules; row 3 stands for both in the checks.
    DrawGrid(screen, c.style, std::vector{1, 4, 7}, std::vector{1, 3, 5, 7}, platform::Attr::Of(7));
    EXPECT_EQ(RowText(console, 1, 1, 7), c.top);
    EXPECT_EQ(RowText(console, 2, 1, 7), c.middle);
    EXPECT_EQ(RowText(console, 3, 1, 7), c.inner);
    EXPECT_EQ(RowText(console, 7, 1, 7), c.bottom);
  }
}

TEST(DrawGrid, CustomCharacterDrawsEveryLineWithIt) {
  FakeConsole console;
  Screen screen(console);
  DrawGrid(screen, "*", std::vector{1, 4}, std::vector{1, 3}, platform::Attr::Of(7));
  EXPECT_EQ(RowText(console, 1, 1, 4), "****");
  EXPECT_EQ(RowText(console, 2, 1, 4), "*  *");
  EXPECT_EQ(RowText(console, 3, 1, 4), "****");
}

}  // namespace
}  // namespace torb::screen

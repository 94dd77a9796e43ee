/*
 * Checks cursor moves by word, page and screen, and the scrolling that goes with them. The table
 * runs each move and then KeepCursorVisible, so the expected top line is the result of both; the
 * second test calls KeepCursorVisible alone.
 */
#include "letters/text_moves.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "letters/letter_lines.h"

namespace torb::letters {
namespace {

using Lines = std::vector<std::string>;

constexpr TextView kView{10, 3, 10};

TEST(TextMovesTest, MovesStayInsideTheListAndTheView) {
  struct Case {
    const char* name;
    std::function<void(TextState&, const TextView&)> move;
    Lines lines;
    int line, column, top;
    int expected_line, expected_column, expected_top;
  };
  const Case cases[] = {
      {"Ctrl-Right at a line's end goes to the next line's first word",
       WordRight,
       {"abc", "def"},
       1,
       2,
       1,
       2,
       1,
       1},
      {"Ctrl-Right passes the blanks at the start of the next line",
       WordRight,
       {"abc", "  def", "x"},
       1,
       1,
       1,
       2,
       3,
       1},
      {"Ctrl-Left above the first row scrolls the view up",
       WordLeft,
       {"abc def", "x", "", "", ""},
       2,
       1,
       2,
       1,
       5,
       1},
      {"PgDn on the last page keeps the cursor's row",
       PageDown,
       {"a", "b", "c", "d", "e"},
       2,
       1,
       1,
       4,
       1,
       3},
      {"PgDn in a list shorter than the view", PageDown, {"a", "b"}, 2, 1, 1, 2, 1, 1},
      {"Ctrl-End in a list shorter than the view", ScreenBottom, {"a", "b"}, 1, 1, 1, 2, 1, 1},
      {"Ctrl-PgDn on the last page does nothing",
       LastPage,
       {"a", "", "", "", ""},
       5,
       1,
       3,
       5,
       1,
       3},
      {"Ctrl-PgDn with no text does nothing", LastPage, {"", "", "", "", ""}, 2, 1, 1, 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lines lines = c.lines;
    TextState s;
    s.lines = lines;
    s.last_line = LastUsedLine(lines, static_cast<int>(lines.size()));
    s.cursor_line = c.line;
    s.cursor_column = c.column;
    s.top_line = c.top;
    c.move(s, kView);
    KeepCursorVisible(s, kView);
    EXPECT_EQ(s.cursor_line, c.expected_line);
    EXPECT_EQ(s.cursor_column, c.expected_column);
    EXPECT_EQ(s.top_line, c.expected_top);
  }
}

TEST(TextMovesTest, KeepCursorVisibleScrollsToACursorOutsideTheView) {
  Lines lines(10);
  TextState s;
  s.lines = lines;
  s.cursor_line = 9;
  s.cursor_column = 25;
  // Scrolls just far enough to put the cursor on the last row and column: 9 - 3 + 1 = 7 and 25 -
  // 10 + 1 = 16.
  KeepCursorVisible(s, kView);
  EXPECT_EQ(s.top_line, 7);
  EXPECT_EQ(s.left_column, 16);
  EXPECT_TRUE(s.needs_redraw);

  s.needs_redraw = false;
  s.cursor_line = 8;
  s.cursor_column = 20;
  KeepCursorVisible(s, kView);  // inside: nothing moves
  EXPECT_EQ(s.top_line, 7);
  EXPECT_EQ(s.left_column, 16);
  EXPECT_FALSE(s.needs_redraw);
}

}  // namespace
}  // namespace torb::letters

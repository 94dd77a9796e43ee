/*
 * Tests the two halves of word wrap: BreakLongLines carries words past the margin down, and
 * FillShortLines pulls words up from the lines below. RunCase gives either one a fresh TextState
 * and checks text, cursor, top line, refusal and last used line. The list keeps its number of
 * lines throughout, so a break needs a spare line at the end.
 */
#include "letters/word_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "letters/letter_lines.h"

namespace torb::letters {
namespace {

using Lines = std::vector<std::string>;

// A narrow window so that the cases can be read at a glance.
constexpr TextView kView{10, 3, 10};

struct Case {
  const char* name;
  Lines lines;
  int cursor_line, cursor_column;
  Lines expected;
  int expected_line, expected_column;
  int expected_top = 1;
  bool refused = false;
};

struct Result {
  Lines lines;
  TextState state;
};

// Leaves top_line and left_column at their defaults and does not check left_column; a test that
// needs another start builds its own state.
void RunCase(const Case& c, void (*operation)(TextState&, const TextView&),
             const TextView& view = kView) {
  SCOPED_TRACE(c.name);
  // The operation edits this copy in place through s.lines, so the case itself stays as written.
  Lines lines = c.lines;
  TextState s;
  s.lines = lines;
  s.cursor_line = c.cursor_line;
  s.cursor_column = c.cursor_column;
  s.last_line = LastUsedLine(lines, static_cast<int>(lines.size()));
  operation(s, view);
  EXPECT_EQ(lines, c.expected);
  EXPECT_EQ(s.cursor_line, c.expected_line);
  EXPECT_EQ(s.cursor_column, c.expected_column);
  EXPECT_EQ(s.top_line, c.expected_top);
  EXPECT_EQ(s.refused, c.refused);
  // Lines after the last one in use stay empty.
  EXPECT_EQ(s.last_line, LastUsedLine(lines, static_cast<int>(lines.size())));
}

// With the margin at 10, "aaa bbb ccc" has 11 characters and breaks after its last blank, at
// column 8; a cursor at 11 lands at 11 - 8 = 3 on the next line. The carried text gets a line of
// its own and the lines below move down. If that would push out a line with text, the break is
// refused and nothing changes. With six words the cursor goes down twice, from column 23 to 15 to
// 7.
TEST(BreakLongLinesTest, CarriesTheWordsPastTheMargin) {
  const Case cases[] = {
      {"the word being typed goes down with the cursor",
       {"aaa bbb ccc", "", ""},
       1,
       11,
       {"aaa bbb ", "ccc", ""},
       2,
       3},
      {"an empty line below moves down and keeps the paragraph break",
       {"aaa bbb ccc", "", "next", ""},
       1,
       2,
       {"aaa bbb ", "ccc", "", "next"},
       1,
       2},
      {"before a line of text the carried word stands alone",
       {"aaa bbb ccc", "ddd", ""},
       1,
       2,
       {"aaa bbb ", "ccc", "ddd"},
       1,
       2},
      {"a blank just past the margin is the break",
       {"aaaa bbbbb cc", ""},
       1,
       1,
       {"aaaa bbbbb ", "cc"},
       1,
       1},
      {"the carried text is broken again on the next line",
       {"aaa bbb ccc ddd eee fff", "", ""},
       1,
       23,
       {"aaa bbb ", "ccc ddd ", "eee fff"},
       3,
       7},
      {"a word longer than the margin stays",
       {"abcdefghijkl", ""},
       1,
       12,
       {"abcdefghijkl", ""},
       1,
       12},
      {"blanks past the margin are not carried",
       {"aaaaaaaaa     ", ""},
       1,
       3,
       {"aaaaaaaaa     ", ""},
       1,
       3},
      {"the last line has no line below",
       {"", "", "aaa bbb ccc"},
       3,
       11,
       {"", "", "aaa bbb ccc"},
       3,
       11},
      {"the view scrolls down with the cursor",
       {"a", "b", "aaa bbb ccc", "", ""},
       3,
       11,
       {"a", "b", "aaa bbb ", "ccc", ""},
       4,
       3,
       2},
      {"a full list keeps its last line and the long line",
       {"aaa bbb ccc", "y", "z"},
       1,
       11,
       {"aaa bbb ccc", "y", "z"},
       1,
       11,
       1,
       true},
      {"a last line of blanks only may be pushed out",
       {"aaa bbb ccc", "y", "   "},
       1,
       11,
       {"aaa bbb ", "ccc", "y"},
       2,
       3},
  };
  for (const Case& c : cases) {
    RunCase(c, BreakLongLines);
  }
}

TEST(BreakLongLinesTest, CursorCarriedFarRightScrollsTheViewByWholeWidths) {
  Lines lines{"a " + std::string(20, 'b'), ""};
  TextState s;
  s.lines = lines;
  s.last_line = 1;
  s.cursor_column = 22;
  s.left_column = 13;
  BreakLongLines(s, kView);
  // The twenty b's pass the margin as well, but they hold no blank to break at.
  EXPECT_EQ(lines, (Lines{"a ", std::string(20, 'b')}));
  EXPECT_EQ(s.cursor_line, 2);
  EXPECT_EQ(s.cursor_column, 20);
  EXPECT_EQ(s.left_column, 21);  // (20 div 10) x 10 + 1
  EXPECT_TRUE(s.needs_redraw);
}

TEST(BreakLongLinesTest, NothingWithWrapOff) {
  const Case c{"wrap off", {"aaa bbb ccc", ""}, 1, 11, {"aaa bbb ccc", ""}, 1, 11};
  // A margin of 0 turns wrapping off, so the line that breaks in the table above stays whole.
  RunCase(c, BreakLongLines, TextView{10, 3, 0});
}

// A word is pulled up if its last letter ends by column 10; its blank may take column 11. After
// "aaaaaaa " there is room for "bc ", whose c lands on 10, but not for "bcd", whose d would land
// on 11. A line emptied this way is removed, the lines below move up and an empty one is added at
// the end. The cursor stays where it was.
TEST(FillShortLinesTest, PullsWholeWordsUpToTheMargin) {
  const Case cases[] = {
      {"a short next line joins whole", {"aaa ", "bbb ", ""}, 1, 1, {"aaa bbb ", "", ""}, 1, 1},
      {"a chunk ending on a blank at the room's end",
       {"aaa bbb ", "cc dddd eee"},
       1,
       1,
       {"aaa bbb cc ", "dddd eee"},
       1,
       1},
      {"a cut at the last blank before the room's end",
       {"aa ", "bb ccc dddd"},
       1,
       1,
       {"aa bb ccc ", "dddd"},
       1,
       1},
      {"no word fits", {"aaaaaaa ", "bbbbbbb"}, 1, 1, {"aaaaaaa ", "bbbbbbb"}, 1, 1},
      {"a full line takes nothing", {"aaaaaaaaaa", "bb"}, 1, 1, {"aaaaaaaaaa", "bb"}, 1, 1},
      {"an empty line ends the paragraph", {"aa ", "", "bb"}, 1, 1, {"aa ", "", "bb"}, 1, 1},
      {"a line of blanks ends the paragraph",
       {"aa ", "     ", "bb"},
       1,
       1,
       {"aa ", "     ", "bb"},
       1,
       1},
      {"nothing is pulled onto a line of blanks",
       {"aa ", "   ", "bb"},
       2,
       1,
       {"aa ", "   ", "bb"},
       2,
       1},
      {"several lines gather up to the paragraph's end",
       {"aa ", "bb ", "cc ", "", "dd"},
       1,
       1,
       {"aa bb cc ", "", "dd", "", ""},
       1,
       1},
      {"the filling goes on over the following lines",
       {"aaaaaa ", "bb ccc ", "dd"},
       1,
       1,
       {"aaaaaa bb ", "ccc dd", ""},
       1,
       1},
      {"a word whose last letter would pass the margin stays",
       {"aaaaaaa ", "bcd"},
       1,
       1,
       {"aaaaaaa ", "bcd"},
       1,
       1},
      {"a word and its blank may end one past the margin",
       {"aaaaaaa ", "bc "},
       1,
       1,
       {"aaaaaaa bc ", ""},
       1,
       1},
      {"from the cursor's line on", {"aa ", "bb ", "cc "}, 2, 1, {"aa ", "bb cc ", ""}, 2, 1},
  };
  for (const Case& c : cases) {
    // Lines above the cursor are left alone: in the last case "aa " keeps its line although "bb "
    // would fit beside it.
    RunCase(c, FillShortLines);
  }
}

TEST(FillShortLinesTest, NothingWithWrapOff) {
  // With the margin at 10 these two lines would join to "aa bb".
  const Case c{"wrap off", {"aa ", "bb"}, 1, 1, {"aa ", "bb"}, 1, 1};
  RunCase(c, FillShortLines, TextView{10, 3, 0});
}

}  // namespace
}  // namespace torb::letters

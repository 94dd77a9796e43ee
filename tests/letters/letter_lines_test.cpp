/*
 * Checks the helpers that edit, measure and draw a letter held as a list of strings. The two
 * editing tests run a table of cases, each on a fresh five-line list changed in place, and compare
 * the whole list so that lines outside the range are checked too. The drawing tests place the
 * cursor first, because ShowLines starts at the cursor, and then read text and attributes back
 * from a fake console. Line numbers, rows and columns count from 1.
 */
#include "letters/letter_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_console.h"
#include "platform/codepage/cp437.h"

namespace torb::letters {
namespace {

using Lines = std::vector<std::string>;

TEST(RemoveLineTest, MovesTheRangeUpAndRotatesTheLineToItsEnd) {
  struct Case {
    int k, n;
    Lines expected;
  };
  // With k=2 and n=2, "c" and "d" each move up one place and "b" lands at k+n = 4, while "e" stays
  // put. A k of 0 or 6 lies outside the five lines and must change nothing.
  const Case cases[] = {
      {2, 2, {"a", "c", "d", "b", "e"}},
      {1, 4, {"b", "c", "d", "e", "a"}},
      {3, 0, {"a", "b", "c", "d", "e"}},
      {4, 9, {"a", "b", "c", "e", "d"}},  // cut at the end of the list
      {5, 1, {"a", "b", "c", "d", "e"}},  // nothing after the last line
      {0, 2, {"a", "b", "c", "d", "e"}},
      {6, 1, {"a", "b", "c", "d", "e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "k=" << c.k << " n=" << c.n);
    Lines lines{"a", "b", "c", "d", "e"};
    RemoveLine(lines, c.k, c.n);
    EXPECT_EQ(lines, c.expected);
  }
}

TEST(InsertLineTest, MovesTheRangeDownAndDropsTheLineAfterIt) {
  struct Case {
    int k, n;
    Lines expected;
  };
  // The list keeps its length, so each insertion costs one line: with k=2 and n=2, "b" and "c"
  // move down and "d", at k+n = 4, is lost. With n=0 nothing moves and line k itself is
  // overwritten.
  const Case cases[] = {
      {2, 2, {"a", "X", "b", "c", "e"}},                                     // old line 4 dropped
      {1, 4, {"X", "a", "b", "c", "d"}}, {3, 0, {"a", "b", "X", "d", "e"}},  // only replaced
      {4, 9, {"a", "b", "c", "X", "d"}},  // cut at the end of the list
      {5, 3, {"a", "b", "c", "d", "X"}}, {0, 1, {"a", "b", "c", "d", "e"}},
      {6, 1, {"a", "b", "c", "d", "e"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "k=" << c.k << " n=" << c.n);
    Lines lines{"a", "b", "c", "d", "e"};
    InsertLine(lines, c.k, "X", c.n);
    EXPECT_EQ(lines, c.expected);
  }
}

TEST(LastUsedLineTest, FindsTheLastNonEmptyLineFromTheUpperBound) {
  const Lines lines{"a", "", " ", "", ""};
  EXPECT_EQ(LastUsedLine(lines, 5), 3);  // a line of blanks is not empty
  EXPECT_EQ(LastUsedLine(lines, 2), 1);
  // A bound beyond the list is cut to its size, so callers may pass one that is too large.
  EXPECT_EQ(LastUsedLine(lines, 99), 3);
  // 0 means no line is used, which cannot be confused with a real line number.
  EXPECT_EQ(LastUsedLine(Lines(68), 68), 0);
}

TEST(ShowLinesTest, WritesEachLineFromTheStartColumnBlankFilledToTheWidth) {
  testing::FakeConsole console;
  testing::FillPattern(console);
  screen::Screen screen(console);
  const Lines lines{"Hello world", "", "abc"};
  screen.SetCursorPos(5, 10);
  ShowLines(screen, lines, {1, 4, 7, 6}, screen::Attr::Of(0x1E));
  EXPECT_EQ(testing::RowText(console, 5, 10, 6), "world ");
  EXPECT_EQ(testing::RowText(console, 6, 10, 6), "      ");
  EXPECT_EQ(testing::RowText(console, 7, 10, 6), "      ");  // shorter than the start
  EXPECT_EQ(testing::RowText(console, 8, 10, 6), "      ");  // past the list
  for (int row = 5; row <= 8; ++row) {
    for (int column = 10; column < 16; ++column) {
      EXPECT_EQ(testing::AttrAt(console, row, column), 0x1E) << row << "," << column;
    }
  }
  // The cells around are untouched.
  testing::FakeConsole pattern;
  // A second console with the same fill, never drawn on, supplies the expected surroundings.
  testing::FillPattern(pattern);
  EXPECT_EQ(testing::RowText(console, 5, 1, 9), testing::RowText(pattern, 5, 1, 9));
  EXPECT_EQ(testing::RowText(console, 5, 16), testing::RowText(pattern, 5, 16));
  EXPECT_EQ(testing::RowText(console, 9), testing::RowText(pattern, 9));
}

TEST(ShowLinesTest, Attribute255KeepsTheAttributesOnTheScreen) {
  testing::FakeConsole console;
  testing::FillPattern(console);
  testing::FakeConsole pattern;
  testing::FillPattern(pattern);
  screen::Screen screen(console);
  const Lines lines{"xyz"};
  screen.SetCursorPos(3, 1);
  ShowLines(screen, lines, {1, 1, 1, 5}, std::nullopt);  // the attributes kept
  EXPECT_EQ(testing::RowText(console, 3, 1, 5), "xyz  ");
  for (int column = 1; column <= 5; ++column) {
    // Only the characters may change, including in the two cells blank-filled after "xyz".
    EXPECT_EQ(testing::AttrAt(console, 3, column), testing::AttrAt(pattern, 3, column));
  }
}

TEST(ShowLinesTest, StopsAtTheBottomOfTheScreen) {
  testing::FakeConsole console;
  screen::Screen screen(console);
  const Lines lines{"a", "b", "c"};
  // From row 24 only two of the three lines fit.
  screen.SetCursorPos(24, 1);
  ShowLines(screen, lines, {1, 3, 1, 80}, screen::Attr::Of(7));
  EXPECT_EQ(testing::CharAt(console, 24, 1), 'a');
  EXPECT_EQ(testing::CharAt(console, 25, 1), 'b');
  EXPECT_EQ(testing::CharAt(console, 1, 3), 0);  // "c" went nowhere, not back to the top
}

}  // namespace
}  // namespace torb::letters

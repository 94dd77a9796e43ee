/*
 * Runs the editing keys of the letter text on small lists of lines. RunCases builds a TextState
 * for each case, calls the edit and compares the whole list, since an edit may join or break lines
 * beyond the one it starts on. The lambdas supply the view, so that each edit fits the
 * one-argument signature in Case.
 */
#include "letters/text_edits.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "letters/letter_lines.h"

namespace torb::letters {
namespace {

using Lines = std::vector<std::string>;

// Ten columns by three rows, with the wrap margin at column 10.
constexpr TextView kView{10, 3, 10};

// Lines and columns count from 1, and a column may lie past the end of its line. A refused edit
// leaves text and cursor as they were.
struct Case {
  const char* name;
  std::function<void(TextState&)> edit;
  bool insert_mode;
  Lines lines;
  int cursor_line, cursor_column;
  Lines expected;
  int expected_line, expected_column;
  bool refused = false;
};

void RunCases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lines lines = c.lines;
    TextState s;
    s.lines = lines;
    s.insert_mode = c.insert_mode;
    s.cursor_line = c.cursor_line;
    s.cursor_column = c.cursor_column;
    s.last_line = LastUsedLine(lines, static_cast<int>(lines.size()));
    c.edit(s);
    EXPECT_EQ(lines, c.expected);
    EXPECT_EQ(s.cursor_line, c.expected_line);
    EXPECT_EQ(s.cursor_column, c.expected_column);
    EXPECT_EQ(s.refused, c.refused);
    // The edit must keep last_line up to date itself; here it is worked out afresh from the text.
    EXPECT_EQ(s.last_line, LastUsedLine(lines, static_cast<int>(lines.size())));
  }
}

const auto kDel = [](TextState& s) { DeleteAtCursor(s, kView); };
const auto kTab = [](TextState& s) { Tab(s, kView); };
const auto kEnter = [](TextState& s) { Enter(s, kView); };
const auto kCtrlN = [](TextState& s) { InsertEmptyLine(s, kView); };
const auto kBackspace = [](TextState& s) { Backspace(s, kView); };

// Past the end, the line is first filled with blanks up to the cursor: "ab" at column 5 grows to
// four characters, "cd" follows, and the refill brings up "ef". In the last case the joined text
// has 13 characters and breaks after the blank at column 11, one past the margin.
TEST(DeleteAtCursorTest, DeletesAndJoinsTheNextLineAtTheEnd) {
  RunCases({
      {"on the last character the next line comes up to the cursor",
       kDel,
       false,
       {"abc", "def", ""},
       1,
       3,
       {"abdef", "", ""},
       1,
       3},
      {"past the end blanks lead up to the joined line, then the paragraph refills",
       kDel,
       false,
       {"ab", "cd", "ef"},
       1,
       5,
       {"ab  cdef", "", ""},
       1,
       5},
      {"on the last line only the character goes",
       kDel,
       false,
       {"", "", "abc"},
       3,
       3,
       {"", "", "ab"},
       3,
       3},
      {"inside the line", kDel, false, {"abc"}, 1, 2, {"ac"}, 1, 2},
      {"a joined line too long is broken again",
       kDel,
       false,
       {"aaaa bbb", "cc dd"},
       1,
       9,
       {"aaaa bbbcc ", "dd"},
       1,
       9},
  });
}

TEST(TabTest, InsertsOrAppendsFiveBlanks) {
  RunCases({
      {"insert mode inside the line: the cursor stays with its character",
       kTab,
       true,
       {"abcdef", ""},
       1,
       2,
       {"a     ", "bcdef"},
       2,
       1},
      {"overstrike: the blanks go at the end", kTab, false, {"abc"}, 1, 2, {"abc     "}, 1, 7},
      {"on an empty line past the text",
       kTab,
       false,
       {"a", "", ""},
       3,
       1,
       {"a", "", "     "},
       3,
       6},
  });
}

// A split needs a spare line at the end of the list; with "y" in the last one it is refused.
TEST(EnterTest, SplitsInInsertModeOnly) {
  RunCases({
      {"insert mode splits at the cursor",
       kEnter,
       true,
       {"abc def", "", ""},
       1,
       5,
       {"abc ", "def", ""},
       2,
       1},
      {"overstrike only moves",
       kEnter,
       false,
       {"abc def", "", ""},
       1,
       5,
       {"abc def", "", ""},
       2,
       1},
      {"the last line has no line below to split into",
       kEnter,
       true,
       {"", "", "abc def"},
       3,
       4,
       {"", "", "abc def"},
       3,
       1},
      {"a full list keeps its last line",
       kEnter,
       true,
       {"abc def", "x", "y"},
       1,
       5,
       {"abc def", "x", "y"},
       1,
       5,
       true},
  });
}

// Moving the lines down pushes the last one out, so the insert is refused if that line holds text,
// but not if it holds only blanks. With the cursor on the last line nothing has to move, and
// nothing is refused.
TEST(InsertEmptyLineTest, MovesTheLinesDownWithoutLosingText) {
  RunCases({
      {"at the first line", kCtrlN, false, {"a", "b", ""}, 1, 1, {"", "a", "b"}, 1, 1},
      {"below the text nothing", kCtrlN, false, {"a", "", ""}, 2, 1, {"a", "", ""}, 2, 1},
      {"a full list is refused", kCtrlN, false, {"a", "b", "c"}, 1, 1, {"a", "b", "c"}, 1, 1, true},
      {"a last line of blanks only may go",
       kCtrlN,
       false,
       {"a", "b", "  "},
       1,
       1,
       {"", "a", "b"},
       1,
       1},
      {"on the last line of a full list nothing",
       kCtrlN,
       false,
       {"a", "b", "c"},
       3,
       1,
       {"a", "b", "c"},
       3,
       1},
  });
}

TEST(BackspaceTest, InColumn1JoinsAndBreaksTheJoinedLine) {
  RunCases({
      {"joined and broken again",
       kBackspace,
       false,
       {"aaaa bbb", "cc dd"},
       2,
       1,
       {"aaaa bbbcc ", "dd"},
       1,
       9},
      {"on line 1 nothing", kBackspace, true, {"abc"}, 1, 1, {"abc"}, 1, 1},
  });
}

}  // namespace
}  // namespace torb::letters

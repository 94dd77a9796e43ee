/*
 * Queues keys on a fake console, runs EditText over a letter of 68 lines and checks the text, the
 * screen, the cursor and the tones it leaves. A run ends in one of two ways: F10 or Esc makes
 * EditText return its key, or the queue runs dry and the console throws OutOfKeys, which leaves
 * the editor's window on the screen to be read. After such a cut-off run the window depth must be
 * set back to 0 before the same fixture runs the editor again. Until the view scrolls, line n,
 * column c of the text is at screen row n + 2, column c + 2.
 */
#include "letters/editor.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fake_console.h"
#include "platform/codepage/cp437.h"
#include "screen/keys.h"
#include "screen/window_store.h"

namespace torb::letters {
namespace {

using screen::KeyF10;
using testing::CharAt;
using testing::RowText;

// Literal attributes, compared with what the editor draws in the colours InitColors sets; a change
// to that scheme has to be made here as well.
constexpr int kText = 15;   // colour scheme: text
constexpr int kFrame = 11;  // frame
constexpr int kBar = 48;    // bar

// 72 cells, for screen columns 2 to 73. The mode field starts at the 56th cell, screen column 57,
// where the Ins tests read it.
const std::string kStatusRow =
    "│[F1]=Help│[F2]=Definitions│[F10]=Exit&Save│[ESC]=Exit││Mode=OverStrike│";
// 70 cells, one for each text column: the arrows mark columns 1 and 70, a digit stands at each
// full ten and a cross at each five between.
const std::string kRulerAtColumn1 =
    "►┬┬┬┼┬┬┬┬1┬┬┬┬┼┬┬┬┬2┬┬┬┬┼┬┬┬┬3┬┬┬┬┼┬┬┬┬4┬┬┬┬┼┬┬┬┬5┬┬┬┬┼┬┬┬┬6┬┬┬┬┼┬┬┬┬◄";
const std::string kBlankLine(70, ' ');

// Holds the console, the screen and the letter for one test. Most tests queue their keys first and
// then call one of the two run helpers, since the editor takes its input from the queue alone.
class EditTextTest : public ::testing::Test {
 protected:
  // 68 empty lines are a new letter; tests that need stored text fill in lines before the run.
  EditTextTest() : lines(68) {
    (void)screen.InitColors();
    // Starts from window depth 0, which the F10 and Esc tests expect to find again once the editor
    // has closed its window.
    screen::ResetWindows(screen);
    // A pattern rather than blanks, so that a cell the editor wrongly overwrites or fails to
    // restore shows up in a comparison.
    testing::FillPattern(console);
  }

  // Runs the editor as the letters do and returns the key it ended with.
  screen::Key Edit() { return EditText(screen, lines, {}); }

  // Runs the editor over the queued keys and stops it at the next key wait,
  // leaving the screen as the user sees it then.
  void EditUntilKeysRunOut() { EXPECT_THROW(Edit(), testing::OutOfKeys); }

  // The text area row of a screen row, columns 3 to 72.
  std::string TextRow(int row) { return RowText(console, row, 3, 70); }

  void ExpectCursorAt(int row, int column) {
    EXPECT_EQ(console.cursor_row, row);
    EXPECT_EQ(console.cursor_column, column);
    EXPECT_TRUE(console.cursor_visible);
  }

  // A text blank-filled to the 70 columns of the text area.
  static std::string Shown(const std::string& utf8) {
    // resize counts bytes, so the text must be plain ASCII: a box-drawing character takes three
    // bytes for one column. Text longer than 70 is cut to fit.
    std::string shown = utf8;
    shown.resize(70, ' ');
    return shown;
  }

  // Declared before screen, which is built over it: members are initialised in the order of their
  // declaration and destroyed in reverse.
  testing::FakeConsole console;
  screen::Screen screen{console};
  // Edited in place, so the text can still be checked after OutOfKeys has thrown the run out of
  // EditText.
  std::vector<std::string> lines;
};

TEST_F(EditTextTest, ANewLetterOpensFramedWithRulerStatusLineAndOverstrike) {
  // With no key queued the run stops at the first key wait, when the opening screen has been drawn
  // and nothing typed.
  EditUntilKeysRunOut();

  EXPECT_EQ(RowText(console, 2, 2, 72), "┌" + kRulerAtColumn1 + "┐");
  EXPECT_EQ(RowText(console, 3, 2, 72), "│" + kBlankLine + "│");
  EXPECT_EQ(RowText(console, 22, 2, 72), "│" + kBlankLine + "│");
  EXPECT_EQ(RowText(console, 23, 2, 72), kStatusRow);
  for (int column = 3; column <= 72; ++column) {
    EXPECT_EQ(testing::AttrAt(console, 2, column), kBar) << column;
    EXPECT_EQ(testing::AttrAt(console, 12, column), kText) << column;
  }
  // The bar colour covers the whole status row, both ends included, while the ruler row is checked
  // only between its corners.
  for (int column = 2; column <= 73; ++column) {
    EXPECT_EQ(testing::AttrAt(console, 23, column), kBar) << column;
  }
  EXPECT_EQ(testing::AttrAt(console, 12, 2), kFrame);
  EXPECT_EQ(testing::AttrAt(console, 12, 73), kFrame);
  // The cells outside the frame keep what was there.
  testing::FakeConsole before;
  // A second console with the same pattern gives the expected contents of the cells around the
  // frame.
  testing::FillPattern(before);
  EXPECT_EQ(RowText(console, 1), RowText(before, 1));
  EXPECT_EQ(RowText(console, 24), RowText(before, 24));
  EXPECT_EQ(RowText(console, 12, 74), RowText(before, 12, 74));
  EXPECT_EQ(RowText(console, 23, 1, 1), RowText(before, 23, 1, 1));

  ExpectCursorAt(3, 3);
  EXPECT_FALSE(console.cursor_block);  // underline for overstrike
  // Opening an empty letter adds no blanks to it: the lines are still empty strings, not 70
  // blanks.
  EXPECT_EQ(lines, std::vector<std::string>(68));
}

TEST_F(EditTextTest, ParagraphTypedAfterTheSalutationWrapsAtColumn70) {
  // Type and Key queue character codes, Press queues extended keys by scan code. 13 is Enter.
  console.Type("Dear ^to_name^,");
  console.Key(13);
  console.Type(
      "Thank you for your letter of the tenth. We are glad to tell you that your order has "
      "been shipped today.");
  EditUntilKeysRunOut();

  EXPECT_EQ(lines[0], "Dear ^to_name^,");
  // The words up to "that" and the blank after it take 69 columns, so "your" would run from 70 to
  // 73 and moves down whole. The blank at the break stays in the text, though on the screen it
  // looks like fill.
  EXPECT_EQ(lines[1], "Thank you for your letter of the tenth. We are glad to tell you that ");
  EXPECT_EQ(lines[2], "your order has been shipped today.");
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(TextRow(3), Shown("Dear ^to_name^,"));
  EXPECT_EQ(TextRow(4),
            Shown("Thank you for your letter of the tenth. We are glad to tell you that"));
  EXPECT_EQ(TextRow(5), Shown("your order has been shipped today."));
  EXPECT_EQ(RowText(console, 2, 3, 70), kRulerAtColumn1);  // the view is back at column 1
  ExpectCursorAt(5, 37);
}

TEST_F(EditTextTest, TheWordBeingTypedFollowsTheCursorToTheNextLine) {
  console.Type(std::string(66, 'a') + " bbbbbb");
  EditUntilKeysRunOut();
  EXPECT_EQ(lines[0], std::string(66, 'a') + " ");
  EXPECT_EQ(lines[1], "bbbbbb");
  ExpectCursorAt(4, 9);
}

TEST_F(EditTextTest, InsertingInAFullLineCarriesItsLastWord) {
  lines[0] = "Thank you for your letter of the tenth. We are glad to tell you that";
  console.Press({screen::KeyIns});
  console.Type("Dear ");
  EditUntilKeysRunOut();
  EXPECT_EQ(lines[0], "Dear Thank you for your letter of the tenth. We are glad to tell you ");
  EXPECT_EQ(lines[1], "that  ");
  EXPECT_EQ(TextRow(4), Shown("that"));
  ExpectCursorAt(3, 8);
}

TEST_F(EditTextTest, ALineWithoutBlanksScrollsAndTheRulerScrollsWithIt) {
  console.Type(std::string(75, 'x'));
  EditUntilKeysRunOut();
  EXPECT_EQ(lines[0], std::string(75, 'x'));
  // The cursor is in text column 76 and must stay visible, so the view starts at 76 - 69 = 7: 69
  // x's, then the empty cell under the cursor. The ruler starts at column 7 too, which puts its
  // first digit, at column 10, in the fourth cell.
  EXPECT_EQ(TextRow(3), std::string(69, 'x') + " ");  // text columns 7 to 76
  EXPECT_EQ(RowText(console, 2, 3, 70),
            "┬┬┬1┬┬┬┬┼┬┬┬┬2┬┬┬┬┼┬┬┬┬3┬┬┬┬┼┬┬┬┬4┬┬┬┬┼┬┬┬┬5┬┬┬┬┼┬┬┬┬6┬┬┬┬┼┬┬┬┬◄┬┬┬┬┼┬");
  ExpectCursorAt(3, 72);
}

TEST_F(EditTextTest, DelPullsWordsUpFromTheNextLineOfTheParagraph) {
  console.Type("Dear ^to_name^,");
  console.Key(13);
  console.Type(
      "Thank you for your letter of the tenth. We are glad to tell you that your order has "
      "been shipped today.");
  console.Press({screen::KeyUp, screen::KeyHome});
  for (int i = 0; i < 6; ++i) {
    console.Press({screen::KeyDel});
  }
  EditUntilKeysRunOut();
  // Without "Thank " the line is 63 characters long. "your " fits and makes it 68, but "order"
  // would reach column 73 and stays below.
  EXPECT_EQ(lines[1], "you for your letter of the tenth. We are glad to tell you that your ");
  EXPECT_EQ(lines[2], "order has been shipped today.");
  EXPECT_EQ(TextRow(4),
            Shown("you for your letter of the tenth. We are glad to tell you that your"));
  EXPECT_EQ(TextRow(5), Shown("order has been shipped today."));
  ExpectCursorAt(4, 3);
}

TEST_F(EditTextTest, EnterInInsertModeSplitsTheLineAndRefillsTheParagraph) {
  console.Type(
      "Thank you for your letter of the tenth. We are glad to tell you that your order has "
      "been shipped today.");
  console.Press({screen::KeyUp, screen::KeyHome, screen::KeyIns});
  for (int i = 0; i < 8; ++i) {
    console.Press({screen::KeyCtrlRight});  // to "We", column 41
  }
  console.Key(13);
  EditUntilKeysRunOut();
  EXPECT_EQ(lines[0], "Thank you for your letter of the tenth. ");
  EXPECT_EQ(lines[1], "We are glad to tell you that your order has been shipped today.");
  EXPECT_EQ(lines[2], "");
  ExpectCursorAt(4, 3);
}

TEST_F(EditTextTest, ParagraphsOfAStoredLetterStayApartWhenTheBlankLineShrinks) {
  lines[0] = "First paragraph.";
  lines[2] = "Second one.";
  console.Press({screen::KeyDown});
  for (int i = 0; i < 10; ++i) {
    console.Press({screen::KeyDel});
  }
  EditUntilKeysRunOut();
  // The empty line was filled to 70 blanks on opening, as it lies above the last line used, and
  // ten Dels leave 60. There is room for "Second one.", yet it is not pulled up: a blank line
  // separates paragraphs.
  EXPECT_EQ(lines[1], std::string(60, ' '));
  EXPECT_EQ(lines[2], Shown("Second one."));
  EXPECT_EQ(TextRow(4), kBlankLine);
  EXPECT_EQ(TextRow(5), Shown("Second one."));
}

TEST_F(EditTextTest, EnterInOverstrikeModeOnlyMovesToTheNextLine) {
  lines[0] = "abc def";
  console.Press({screen::KeyRight, screen::KeyRight});
  console.Key(13);
  EditUntilKeysRunOut();
  // The cursor was in column 3, inside "abc"; in insert mode Enter would have split the line
  // there.
  EXPECT_EQ(lines[0], Shown("abc def"));
  EXPECT_EQ(lines[1], "");
  ExpectCursorAt(4, 3);
}

TEST_F(EditTextTest, InsTogglesTheModeIndicatorAndTheCursorShape) {
  lines[0] = "abcdef";
  console.Press({screen::KeyIns});
  console.Type("XY");
  console.Press({screen::KeyIns});
  console.Type("Z");
  console.Press({screen::KeyIns});
  EditUntilKeysRunOut();
  // The line was filled to 70 and two insertions make it 72. Only blanks pass the margin, so no
  // word moves to the next line.
  EXPECT_EQ(lines[0], "XYZbcdef" + std::string(64, ' '));  // X, Y inserted; Z over the a
  EXPECT_EQ(TextRow(3), Shown("XYZbcdef"));
  EXPECT_EQ(RowText(console, 23, 57, 17), "│Mode=Insert    │");
  EXPECT_TRUE(console.cursor_block);
  ExpectCursorAt(3, 6);
}

TEST_F(EditTextTest, OverstrikeTypingWritesOverTheText) {
  lines[0] = "abcdef";
  console.Type("XY");
  EditUntilKeysRunOut();
  EXPECT_EQ(lines[0], Shown("XYcdef"));
  EXPECT_EQ(RowText(console, 23, 57, 17), "│Mode=OverStrike│");
  EXPECT_FALSE(console.cursor_block);
}

TEST_F(EditTextTest, BackspaceDeletesInInsertModeAndBlanksInOverstrike) {
  lines[0] = "abcdef";
  lines[1] = "abcdef";
  console.Press({screen::KeyRight, screen::KeyRight, screen::KeyRight});
  console.Key(8);
  console.Press({screen::KeyDown, screen::KeyIns});
  console.Key(8);
  EditUntilKeysRunOut();
  EXPECT_EQ(lines[0], Shown("ab def"));
  EXPECT_EQ(lines[1], Shown("acdef").substr(0, 69));
  EXPECT_EQ(TextRow(3), Shown("ab def"));
  EXPECT_EQ(TextRow(4), Shown("acdef"));
  ExpectCursorAt(4, 4);
}

TEST_F(EditTextTest, BackspaceInColumn1JoinsTheLineToAnEmptyLineAbove) {
  console.Press({screen::KeyDown});
  console.Type("abc");
  console.Press({screen::KeyHome});
  console.Key(8);
  EditUntilKeysRunOut();
  EXPECT_EQ(lines[0], "abc");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(TextRow(3), Shown("abc"));
  EXPECT_EQ(TextRow(4), kBlankLine);
  ExpectCursorAt(3, 4);  // column 2
}

TEST_F(EditTextTest, CtrlNAndCtrlYInsertAndDeleteWholeLines) {
  lines[0] = "one";
  lines[1] = "two";
  lines[2] = "three";
  console.Press({screen::KeyDown});
  console.Key(14);  // Ctrl-N: an empty line 2, "two" moves to line 3
  console.Press({screen::KeyDown});
  console.Key(25);  // Ctrl-Y: "two" goes, "three" moves up
  console.Press({screen::KeyDown, screen::KeyDown});
  console.Key(25);  // below the last line of text: nothing
  EditUntilKeysRunOut();
  EXPECT_EQ(lines[0], Shown("one"));
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], Shown("three"));
  EXPECT_EQ(lines[3], "");
  EXPECT_EQ(TextRow(3), Shown("one"));
  EXPECT_EQ(TextRow(4), kBlankLine);
  EXPECT_EQ(TextRow(5), Shown("three"));
  EXPECT_EQ(TextRow(6), kBlankLine);
}

TEST_F(EditTextTest, CtrlYOnTheLastLineOfTextEmptiesIt) {
  lines[0] = "one";
  lines[1] = "two";
  console.Press({screen::KeyDown});
  console.Key(25);
  EditUntilKeysRunOut();
  EXPECT_EQ(lines[0], Shown("one"));
  // With nothing below to move up, the line becomes an empty string and not a row of blanks.
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(TextRow(4), kBlankLine);
}

TEST_F(EditTextTest, CtrlLeftPassesEmptyLinesUpToColumn1OfLine1) {
  console.Press({screen::KeyDown, screen::KeyDown});
  console.Type("abc");
  console.Press({screen::KeyHome, screen::KeyCtrlLeft});
  EditUntilKeysRunOut();
  ExpectCursorAt(3, 3);
}

TEST_F(EditTextTest, ANewLineInAFullListIsRefusedWithTheErrorTone) {
  // All 68 lines hold text, so a new line would push the last one out of the letter.
  for (int k = 0; k < 68; ++k) {
    lines[k] = "line " + std::to_string(k + 1);
  }
  const std::vector<std::string> full = lines;
  console.Press({screen::KeyIns});
  console.Key(14);  // Ctrl-N
  console.Key(13);  // Enter splitting line 1
  EditUntilKeysRunOut();
  for (int k = 0; k < 68; ++k) {
    // The refused keys change no text; the lines have only been filled with blanks to 70.
    EXPECT_EQ(lines[k], Shown(full[k])) << k;
  }
  // One tone for each of the two refused keys.
  EXPECT_EQ(console.tones, (std::vector<std::pair<int, int>>{{3, 5000}, {3, 5000}}));
}

TEST_F(EditTextTest, KeysMoveTheCursor) {
  struct Case {
    const char* name;
    std::vector<std::string> text;  // the first lines of the letter
    std::vector<int> scan_codes;
    int row, column;  // where the cursor is on the screen
  };
  const Case cases[] = {
      {"Down and Up", {"a", "b", "c"}, {screen::KeyDown, screen::KeyDown, screen::KeyUp}, 4, 3},
      {"Right past the margin goes to the next line",
       {"a"},
       std::vector<int>(70, screen::KeyRight),
       4,
       3},
      {"Left in column 1 goes to the margin of the line above",
       {"a", "b"},
       {screen::KeyDown, screen::KeyLeft},
       3,
       72},
      {"Home goes to the first letter", {"   abc"}, {screen::KeyRight, screen::KeyHome}, 3, 6},
      {"End on a blank-filled line scrolls one column", {"abc"}, {screen::KeyEnd}, 3, 72},
      {"Ctrl-Right to the next word", {"abc def"}, {screen::KeyCtrlRight}, 3, 7},
      {"Ctrl-Left to the start of the word",
       {"abc def"},
       {screen::KeyCtrlRight, screen::KeyRight, screen::KeyCtrlLeft},
       3,
       7},
      {"Ctrl-Left stops on a blank-filled line",
       {"abc def", "", "x"},
       {screen::KeyDown, screen::KeyDown, screen::KeyCtrlLeft},
       4,
       3},
      {"Ctrl-Left on to the last word of the line above",
       {"abc def", "", "x"},
       {screen::KeyDown, screen::KeyDown, screen::KeyCtrlLeft, screen::KeyCtrlLeft},
       3,
       7},
      {"Ctrl-End", {"a"}, {screen::KeyCtrlEnd}, 22, 3},
      {"Ctrl-Home", {"a"}, {screen::KeyDown, screen::KeyDown, screen::KeyCtrlHome}, 3, 3},
      {"PgUp", {"a"}, {screen::KeyDown, screen::KeyPgDn, screen::KeyPgDn, screen::KeyPgUp}, 4, 3},
      {"Ctrl-PgUp", {"a", "bc"}, {screen::KeyPgDn, screen::KeyRight, screen::KeyCtrlPgUp}, 3, 3},
      {"Ctrl-PgDn to the last line of text on the last row",
       std::vector<std::string>(30, "t"),
       {screen::KeyCtrlPgDn},
       22,
       3},
      {"F5 and Shift-Tab do nothing", {"a"}, {screen::KeyF5, screen::KeyShiftTab}, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The editor fills and changes the lines, so each case needs a fresh letter.
    lines.assign(68, "");
    std::copy(c.text.begin(), c.text.end(), lines.begin());
    for (int code : c.scan_codes) {
      console.keys.push_back(screen::Key::Extended(code));
    }
    EditUntilKeysRunOut();
    ExpectCursorAt(c.row, c.column);
    screen.windows.depth = 0;  // the run was cut off inside its window
  }
}

TEST_F(EditTextTest, PgDnShowsLines21To40Then41To60Then49To68) {
  for (int k = 0; k < 68; ++k) {
    lines[k] = "line " + std::to_string(k + 1);
  }
  const struct { int presses, first, last; } pages[] = {{1, 21, 40}, {2, 41, 60}, {3, 49, 68}};
  for (const auto& page : pages) {
    SCOPED_TRACE(page.presses);
    for (int i = 0; i < page.presses; ++i) {
      console.Press({screen::KeyPgDn});
    }
    EditUntilKeysRunOut();
    EXPECT_EQ(TextRow(3), Shown("line " + std::to_string(page.first)));
    EXPECT_EQ(TextRow(22), Shown("line " + std::to_string(page.last)));
    ExpectCursorAt(3, 3);
    screen.windows.depth = 0;
  }
}

TEST_F(EditTextTest, F1ShowsTheKeyHelpUntilEscAndRestoresTheScreen) {
  lines[0] = "Dear ^to_name^,";
  console.Press({screen::KeyDown, screen::KeyEnd});
  EditUntilKeysRunOut();
  // The screen as it is with no box open, kept as the reference for the two runs that follow.
  const platform::CellGrid editing = console.cells;
  const int row = console.cursor_row;
  const int column = console.cursor_column;

  // Depth, pattern and the keys before F1 are the same as in the first run, so any difference from
  // the kept screen comes from the help box.
  screen.windows.depth = 0;
  testing::FillPattern(console);
  console.Press({screen::KeyDown, screen::KeyEnd, screen::KeyF1});
  EditUntilKeysRunOut();  // waiting in the help box
  EXPECT_EQ(RowText(console, 2, 22, 57),
            "╔══════════════════════╡ Help ╞════════════════════════╗ ");
  EXPECT_EQ(RowText(console, 3, 22, 57),
            "║                                                      ║ ");
  EXPECT_EQ(RowText(console, 11, 22, 57),
            "║ Del            - Deletes character at cursor position║ ");
  EXPECT_EQ(RowText(console, 15, 22, 57),
            "╚════════════╡ Press Escape to exit help ╞═════════════╝ ");
  EXPECT_EQ(testing::AttrAt(console, 2, 22), 31);
  EXPECT_EQ(testing::AttrAt(console, 15, 78), 31);
  // The cells just below and just left of the box still show the editor.
  EXPECT_EQ(CharAt(console, 16, 22), editing.At(16, 22).glyph);
  EXPECT_EQ(CharAt(console, 2, 21), editing.At(2, 21).glyph);

  screen.windows.depth = 0;
  testing::FillPattern(console);
  console.keys.clear();
  console.Press({screen::KeyDown, screen::KeyEnd, screen::KeyF1});
  console.Type("x");  // other keys leave the box open
  console.Key(27);
  // Esc closes only the box: the run ends by running out of keys, so the editor was still waiting
  // for input.
  EditUntilKeysRunOut();
  EXPECT_EQ(console.cells, editing);
  ExpectCursorAt(row, column);
  EXPECT_EQ(lines[1], "");
}

TEST_F(EditTextTest, F2ShowsTheVariablesUntilEscAndRestoresTheScreen) {
  EditUntilKeysRunOut();
  const platform::CellGrid editing = console.cells;

  screen.windows.depth = 0;
  testing::FillPattern(console);
  console.Press({screen::KeyF2});
  EditUntilKeysRunOut();
  EXPECT_EQ(RowText(console, 2, 25, 45), "┌───────────────────────────────────────────┐");
  EXPECT_EQ(RowText(console, 13, 25, 45), "│^TO_NAME^      │Name of Addressee          │");
  EXPECT_EQ(RowText(console, 24, 25, 45), "│          PRESS [ESC] TO EXIT              │");
  // The box reaches row 25, below the editor's frame, so closing it has to bring back the pattern
  // there as well as the editor's own cells.
  EXPECT_EQ(RowText(console, 25, 25, 45), "└───────────────────────────────────────────┘");
  EXPECT_EQ(testing::AttrAt(console, 25, 69), 31);
  EXPECT_EQ(CharAt(console, 25, 70), editing.At(25, 70).glyph);

  screen.windows.depth = 0;
  testing::FillPattern(console);
  console.keys.clear();
  console.Press({screen::KeyF2});
  console.Key(27);
  EditUntilKeysRunOut();
  EXPECT_EQ(console.cells, editing);
}

TEST_F(EditTextTest, F10KeepsTheTextAndRestoresTheScreen) {
  const platform::CellGrid before = console.cells;
  lines[2] = "text";
  console.Type("Hi");
  console.Press({KeyF10});
  // Edit is called directly, as F10 makes EditText return; an OutOfKeys here would fail the test.
  EXPECT_EQ(Edit(), screen::Key::Extended(KeyF10));
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(screen.windows.depth, 0);
  EXPECT_EQ(lines[0], Shown("Hi"));  // lines up to the last one used come back blank-filled
  EXPECT_EQ(lines[2], Shown("text"));
  EXPECT_EQ(lines[3], "");
  EXPECT_FALSE(console.cursor_visible);
}

TEST_F(EditTextTest, EscEndsWithKey27AndRestoresTheScreen) {
  const platform::CellGrid before = console.cells;
  console.Type("Hi");
  console.Key(27);
  // The returned key is how a caller tells Esc from F10; what lines holds after Esc is not checked
  // here.
  EXPECT_EQ(Edit(), screen::Key::Char(27));
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(screen.windows.depth, 0);
  EXPECT_EQ(console.KeysLeft(), 0u);
}

}  // namespace
}  // namespace torb::letters

namespace torb::letters {
namespace {

// A letter line holds 80 characters: a word with no blank to break at stops
// growing there, with the error tone, instead of losing its end on saving.
TEST(EditTextLineLimit, AWordWithNoBlankStopsAtTheLineLength) {
  testing::FakeConsole console;
  screen::Screen screen(console);
  (void)screen.InitColors();
  screen::ResetWindows(screen);
  std::vector<std::string> lines(68);
  // Five more than the limit of 80: the first 80 are taken, and each of the other five is refused
  // with a tone.
  console.Type(std::string(85, 'x'));
  console.Press({screen::KeyF10});
  EXPECT_EQ(EditText(screen, lines, {.max_line_length = 80}),
            screen::Key::Extended(screen::KeyF10));
  EXPECT_EQ(lines[0].substr(0, 80), std::string(80, 'x'));
  // Index 79 is column 80. Blanks may follow, so the last character that is not blank is looked
  // for instead of comparing the length.
  EXPECT_EQ(lines[0].find_last_not_of(' '), 79u);
  EXPECT_EQ(lines[1].find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(console.tones.size(), 5u);
}

}  // namespace
}  // namespace torb::letters

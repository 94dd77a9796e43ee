/*
 * Feeds queued keys to the one-line field editor and checks the returned text, end code and
 * content length, or the screen in the middle of editing. Edit is for key sequences that finish
 * the editing. EditUntilKeysRunOut is for sequences that do not: the fake console throws when its
 * queue is empty, so the cells and the cursor stay as they were at that moment. Console and screen
 * live for one whole test, so a test may edit several times in a row, and state carried from one
 * call to the next would show.
 */
#include "entry/field_editor.h"

#include <gtest/gtest.h>

#include "fake_console.h"
#include "screen/keys.h"

namespace torb::entry {
namespace {

using namespace torb::screen;
using testing::AttrAt;
using testing::Ch;
using testing::Ext;
using testing::FakeConsole;
using testing::OutOfKeys;
using testing::RowText;

constexpr int kRow = 5;
constexpr int kColumn = 10;
// Two different attributes, so a cell tells whether its field is being edited or already finished.
constexpr int kNormal = 14;
constexpr int kEdit = 48;

// The end codes as numbers, as the form has always numbered them.
int Code(const FieldResult& r) { return static_cast<int>(r.end); }

class FieldEditorTest : public ::testing::Test {
 protected:
  // Edits `text` with the queued keys; the keys must end the editing.
  static FieldOptions Options(FieldInput input, bool upper, bool clear_mode) {
    return FieldOptions{.row = kRow,
                        .column = kColumn,
                        .input = input,
                        .upper_case = upper,
                        .clear_mode = clear_mode,
                        .normal_attr = kNormal,
                        .edit_attr = kEdit};
  }
  FieldResult Edit(const std::string& text, FieldInput input = FieldInput::kText,
                   bool upper = false, bool clear_mode = false) {
    FieldResult r = EditField(screen, text, Options(input, upper, clear_mode));
    // Catches an earlier key ending the editing too soon, which the returned text alone might not
    // show.
    EXPECT_EQ(console.KeysLeft(), 0u) << "keys left after the editing ended";
    return r;
  }
  // Edits with the queued keys, which do not end the editing, and leaves
  // the screen as it is in the middle of editing.
  void EditUntilKeysRunOut(const std::string& text, FieldInput input = FieldInput::kText,
                           bool upper = false, bool clear_mode = false) {
    // The exception leaves no FieldResult, so callers can check the console and nothing else.
    EXPECT_THROW((void)EditField(screen, text, Options(input, upper, clear_mode)), OutOfKeys);
  }
  std::string Cells(int width) { return RowText(console, kRow, kColumn, width); }

  FakeConsole console;
  // Declared after console because it is constructed from it.
  Screen screen{console};
};

TEST_F(FieldEditorTest, EndingKeysGiveTheirCodesAndKeepTheText) {
  struct Case {
    const char* name;
    Key key;
    int code;
  };
  // Plus shares code 0 with Enter. The function keys here give 10 plus their number, so F5 is 15
  // and F10 is 20.
  const Case cases[] = {
      {"Enter", Ch('\r'), 0},    {"plus", Ch('+'), 0},   {"Up", Ext(KeyUp), 1},
      {"Down", Ext(KeyDown), 3}, {"Tab", Ch('\t'), 4},   {"PgUp", Ext(KeyPgUp), 6},
      {"PgDn", Ext(KeyPgDn), 7}, {"Esc", Ch('\x1b'), 8}, {"F1", Ext(KeyF1), 11},
      {"F5", Ext(KeyF5), 15},    {"F9", Ext(KeyF9), 19}, {"F10", Ext(KeyF10), 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console.keys.push_back(c.key);
    FieldResult r = Edit("ab d ");
    EXPECT_EQ(Code(r), c.code);
    // The text comes back at full field width with its trailing blank. The length of 4 counts the
    // blank between 'b' and 'd' but not the one at the end.
    EXPECT_EQ(r.text, "ab d ");
    EXPECT_EQ(r.content_length, 4);
  }
}

TEST_F(FieldEditorTest, ShowsTheTextInTheEditAttributeWhileEditing) {
  EditUntilKeysRunOut("abc  ");
  EXPECT_EQ(Cells(5), "abc  ");
  for (int c = kColumn; c < kColumn + 5; ++c) {
    EXPECT_EQ(AttrAt(console, kRow, c), kEdit) << "column " << c;
  }
  // The first cell after the five-cell field must not be painted.
  EXPECT_EQ(AttrAt(console, kRow, kColumn + 5), 0);
  EXPECT_EQ(console.cursor_row, kRow);
  EXPECT_EQ(console.cursor_column, kColumn);
  EXPECT_TRUE(console.cursor_visible);
  EXPECT_FALSE(console.cursor_block);  // overstrike: underline
}

TEST_F(FieldEditorTest, TypedTextIsReadBackWithNormalAttributeAndHiddenCursor) {
  console.Type("abc\r");
  FieldResult r = Edit("     ");
  EXPECT_EQ(r.text, "abc  ");
  EXPECT_EQ(r.content_length, 3);
  EXPECT_EQ(Cells(5), "abc  ");
  for (int c = kColumn; c < kColumn + 5; ++c) {
    EXPECT_EQ(AttrAt(console, kRow, c), kNormal) << "column " << c;
  }
  EXPECT_FALSE(console.cursor_visible);
}

TEST_F(FieldEditorTest, OverstrikeReplacesAndTheLastCellTakesOneCharacter) {
  // The first three characters fill the field and leave the cursor past its end, so 'q' has no
  // cell to go to and is refused with a tone.
  console.Type("xyzq\r");
  FieldResult r = Edit("abc");
  EXPECT_EQ(r.text, "xyz");
  ASSERT_EQ(console.tones.size(), 1u);  // only the fourth character
  EXPECT_EQ(console.tones[0], std::make_pair(3, 5000));
}

TEST_F(FieldEditorTest, InsertShiftsRightAndLosesTheLastCharacter) {
  // With insert on, 'X' pushes 'a' and 'b' to the right and 'c' falls off the end. This makes no
  // sound, although the field was full.
  console.Press({KeyIns});
  console.Type("X\r");
  FieldResult r = Edit("abc");
  EXPECT_EQ(r.text, "Xab");
  EXPECT_TRUE(console.tones.empty());
}

TEST_F(FieldEditorTest, InsertShowsABlockCursorAndInsToggleBack) {
  console.Press({KeyIns});
  EditUntilKeysRunOut("abc");
  EXPECT_TRUE(console.cursor_block);
  // The first call was left with insert on. Two presses end in overstrike only if the new call
  // starts with insert off; a carried-over state would end as a block.
  console.Press({KeyIns, KeyIns});
  EditUntilKeysRunOut("abc");
  EXPECT_FALSE(console.cursor_block);
}

TEST_F(FieldEditorTest, InsertStartsOffAtEveryCall) {
  console.Press({KeyIns});
  console.Key(KeyEnter);
  Edit("abc");
  // Overstrike replaces 'a' and gives "Xbc". Had insert stayed on from the first call, the result
  // would be "Xab".
  console.Type("X\r");
  EXPECT_EQ(Edit("abc").text, "Xbc");
}

TEST_F(FieldEditorTest, MinusEndsOnTheFirstCellOfANormalField) {
  // No Enter is queued: the minus itself must end the editing.
  console.Type("-");
  FieldResult r = Edit("     ");
  EXPECT_EQ(r.end, FieldEnd::kMinus);
  EXPECT_EQ(r.text, "     ");
  EXPECT_EQ(r.content_length, 0);
}

TEST_F(FieldEditorTest, MinusLaterInTheFieldIsTyped) {
  console.Type("a-b\r");
  FieldResult r = Edit("     ");
  EXPECT_EQ(r.end, FieldEnd::kEnter);
  EXPECT_EQ(r.text, "a-b  ");
}

TEST_F(FieldEditorTest, MinusIsAlwaysTypedInADigitsOnlyField) {
  console.Type("-1\r");
  FieldResult r = Edit("   ", FieldInput::kNumber);
  EXPECT_EQ(r.end, FieldEnd::kEnter);
  EXPECT_EQ(r.text, "-1 ");
  console.Type("-1\r");
  r = Edit("   ", FieldInput::kNumber, false, true);  // also in clear mode
  EXPECT_EQ(r.text, "-1 ");
}

TEST_F(FieldEditorTest, MinusInClearModeBlanksTheFieldAnywhere) {
  // End moves to the blank fourth cell, so the minus is not on the first cell, where it would end
  // a field in normal mode too.
  console.Press({KeyEnd});
  console.Type("-");
  FieldResult r = Edit("abc ", FieldInput::kText, false, true);
  EXPECT_EQ(r.end, FieldEnd::kMinus);
  EXPECT_EQ(r.text, "    ");
  EXPECT_EQ(r.content_length, 0);
  EXPECT_EQ(Cells(4), "    ");
}

TEST_F(FieldEditorTest, ClearModeKeepsTheCursorHidden) {
  EditUntilKeysRunOut("abc", FieldInput::kText, false, true);
  EXPECT_FALSE(console.cursor_visible);
  // Switching insert on changes the cursor shape elsewhere; here it must not bring the cursor into
  // view.
  console.Press({KeyIns});
  EditUntilKeysRunOut("abc", FieldInput::kText, false, true);
  EXPECT_FALSE(console.cursor_visible);
}

TEST_F(FieldEditorTest, DigitsOnlyIgnoresOtherCharacters) {
  // The letters 'a' and 'x' are dropped without a sound, while digits, 'E', 'e', '.' and '*' are
  // kept, which leaves "12E.*e" and four blanks.
  console.Type("1a2E.x*e+");
  FieldResult r = Edit("          ", FieldInput::kNumber);
  EXPECT_EQ(r.text, "12E.*e    ");
  EXPECT_EQ(r.end, FieldEnd::kEnter);  // '+' ends like Enter, it is never typed
  EXPECT_TRUE(console.tones.empty());
}

TEST_F(FieldEditorTest, TextAndMinusTakesEveryCharacter) {
  console.Type("a\r");
  EXPECT_EQ(Edit(" ", FieldInput::kTextAndMinus).text, "a");
}

// Only a plain text field lets '-' end the editing; a text-and-minus field
// types it, on the first cell and in clear mode alike.
TEST_F(FieldEditorTest, MinusEndsOnlyAPlainTextField) {
  for (bool clear_mode : {false, true}) {
    SCOPED_TRACE(clear_mode);
    console.Type("-a\r");
    FieldResult r = Edit("   ", FieldInput::kTextAndMinus, false, clear_mode);
    EXPECT_EQ(r.end, FieldEnd::kEnter);
    EXPECT_EQ(r.text, "-a ");
  }
}

TEST_F(FieldEditorTest, UpperCaseAppliesToInitialTypedAndRestoredText) {
  EditUntilKeysRunOut("ab  ", FieldInput::kText, true);
  EXPECT_EQ(Cells(4), "AB  ");
  console.Press({KeyEnd});
  // Traced: "AB  " becomes "ABC ", Alt-R brings back "AB  " in upper case, End goes to the third
  // cell again and 'd' is stored as 'D'. Restoring the text as it was passed in would give "abD ".
  console.Type("c");
  console.Press({KeyAltR});
  console.Press({KeyEnd});
  console.Type("d\r");
  FieldResult r = Edit("ab  ", FieldInput::kText, true);
  EXPECT_EQ(r.text, "ABD ");
}

TEST_F(FieldEditorTest, ControlCharactersAreTyped) {
  // Code 1 has no editing function, so it is stored as a character like a letter.
  console.Key(1);
  console.Key(KeyEnter);
  EXPECT_EQ(Edit("  ").text, std::string("\x01 "));
}

TEST_F(FieldEditorTest, BackspaceDeletesLeftAndDoesNothingOnTheFirstCell) {
  // On the first cell there is nothing to the left, so the text comes back unchanged.
  console.Key(KeyBackspace);
  console.Key(KeyEnter);
  EXPECT_EQ(Edit("abc").text, "abc");
  // From the second cell Backspace removes 'a', the rest moves left and a blank fills the last
  // cell.
  console.Press({KeyRight});
  console.Key(KeyBackspace);
  console.Key(KeyEnter);
  EXPECT_EQ(Edit("abcd").text, "bcd ");
}

TEST_F(FieldEditorTest, DelPullsTheRestLeft) {
  // Del removes the character under the cursor, here 'b', and a blank comes in at the right end.
  console.Press({KeyRight, KeyDel});
  console.Key(KeyEnter);
  EXPECT_EQ(Edit("abcd").text, "acd ");
}

TEST_F(FieldEditorTest, DelOnTheLastCellBlanksIt) {
  console.Press({KeyEnd, KeyDel});  // End stays on a non-blank last cell
  console.Key(KeyEnter);
  EXPECT_EQ(Edit("abc").text, "ab ");
}

TEST_F(FieldEditorTest, DelPastTheLastCellBlanksTheLastCell) {
  console.Type("wxyz");  // the cursor is one past the last cell now
  // There is no character under the cursor here, so Del acts on the last cell and removes the 'z'
  // just typed.
  console.Press({KeyDel});
  console.Key(KeyEnter);
  EXPECT_EQ(Edit("    ").text, "wxy ");
}

TEST_F(FieldEditorTest, CursorKeysMoveWithinTheField) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<int> keys;
    int column;  // hardware cursor column afterwards
  };
  // End goes to the cell after the last character, but no further than the last cell of a full
  // field and back to the first cell of a blank one. Code 200 stands for an extended key the
  // editor does not use.
  const Case cases[] = {
      {"End after text", "ab   ", {KeyEnd}, kColumn + 2},
      {"End on a full field", "abcde", {KeyEnd}, kColumn + 4},
      {"End on a blank field", "     ", {KeyRight, KeyEnd}, kColumn},
      {"Home", "abc  ", {KeyEnd, KeyHome}, kColumn},
      {"Left stops at the first cell", "abc", {KeyLeft, KeyLeft}, kColumn},
      {"Right stops at the last cell",
       "abc",
       {KeyRight, KeyRight, KeyRight, KeyRight},
       kColumn + 2},
      {"Left then Right", "abc", {KeyRight, KeyRight, KeyLeft}, kColumn + 1},
      {"other extended keys ignored", "abc", {KeyCtrlEnd, KeyShiftTab, 200}, kColumn},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int k : c.keys) {
      console.keys.push_back(Ext(k));
    }
    EditUntilKeysRunOut(c.text);
    EXPECT_EQ(console.cursor_column, c.column);
    // Moving the cursor must not change the text.
    EXPECT_EQ(Cells(static_cast<int>(c.text.size())), c.text);
  }
}

TEST_F(FieldEditorTest, RightStopsOnTheLastCellWhereTheNextKeyIsTyped) {
  // Unlike typing, Right never goes past the last cell. The 'z' therefore replaces 'c' instead of
  // being refused.
  console.Press({KeyRight, KeyRight, KeyRight, KeyRight});
  console.Type("z\r");
  FieldResult r = Edit("abc");
  EXPECT_EQ(r.text, "abz");
  EXPECT_EQ(r.content_length, 3);
}

TEST_F(FieldEditorTest, TypingPastTheEndKeepsTheCursorOnTheLastCell) {
  console.Type("abc");
  EditUntilKeysRunOut("   ");
  // The editing position is one past the field now, but the hardware cursor is shown on the last
  // cell.
  EXPECT_EQ(console.cursor_column, kColumn + 2);
}

TEST_F(FieldEditorTest, AltCBlanksAndGoesToTheFirstCell) {
  // End first moves the cursor away, so 'z' in the first cell shows that Alt-C moved it back.
  console.Press({KeyEnd, KeyAltC});
  console.Type("z\r");
  FieldResult r = Edit("abc ");
  EXPECT_EQ(r.text, "z   ");
  EXPECT_EQ(r.content_length, 1);
}

TEST_F(FieldEditorTest, AltRBringsBackTheTextOfTheCallAndKeepsTheCursor) {
  // Traced: "xy" gives "xycd", Del "xyd ", the inserted 'q' "xyqd". Alt-C then blanks the field
  // and goes to the first cell, two Rights reach the third, and Alt-R restores "abcd" without
  // moving the cursor.
  console.Type("xy");
  console.Press({KeyDel, KeyIns});
  console.Type("q");
  console.Press({KeyAltC, KeyRight, KeyRight, KeyAltR});
  EditUntilKeysRunOut("abcd");
  EXPECT_EQ(Cells(4), "abcd");
  EXPECT_EQ(console.cursor_column, kColumn + 2);
}

TEST_F(FieldEditorTest, ContentLengthCountsUpToTheLastNonBlankCell) {
  struct Case {
    std::string text;
    int length;
  };
  // Leading and inner blanks count, trailing ones do not: " a  " has length 2. A field of no width
  // has length 0.
  const Case cases[] = {{"    ", 0}, {"a   ", 1}, {" a  ", 2}, {"a  b", 4}, {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("'" + c.text + "'");
    console.Key(KeyEnter);
    FieldResult r = Edit(c.text);
    EXPECT_EQ(r.content_length, c.length);
    EXPECT_EQ(r.text, c.text);
  }
}

TEST_F(FieldEditorTest, AnEmptyFieldTakesNoCharacter) {
  // The one tone below comes from the refused 'a'; Del, End and Right do nothing and stay silent.
  console.Type("a");
  console.Press({KeyDel, KeyEnd, KeyRight});
  console.Key(KeyEnter);
  FieldResult r = Edit("");
  EXPECT_EQ(r.text, "");
  EXPECT_EQ(r.end, FieldEnd::kEnter);
  EXPECT_EQ(console.tones.size(), 1u);
}

TEST(ErrorToneTest, SoundsThreeTicksAtDivisor5000) {
  FakeConsole console;
  Screen screen{console};
  ErrorTone(screen);
  ASSERT_EQ(console.tones.size(), 1u);
  EXPECT_EQ(console.tones[0], std::make_pair(3, 5000));
}

}  // namespace
}  // namespace torb::entry

/*
 * Runs a whole form over a table of fields and checks the stored values, the cells shown and the
 * key reported to the caller. The form draws all fields, edits them one after another and writes
 * accepted text back into the caller's values; a refused value sounds a tone and keeps its field
 * open. Stored and shown text can differ, as with ZIP codes and phone numbers, so many tests check
 * both. The fixture keeps its values and console between runs, so loops reset what an earlier
 * round changed. Keys are queued in full before each run, and their order is the path through the
 * form.
 */
#include "entry/form_entry.h"

#include <gtest/gtest.h>

#include <array>

#include "fake_console.h"
#include "screen/keys.h"

namespace torb::entry {
namespace {

using namespace torb::screen;
using testing::AttrAt;
using testing::FakeConsole;
using testing::OutOfKeys;
using testing::RowText;

// The attributes expected of a field at rest and of the field being edited.
constexpr int kBright = 14;
constexpr int kBar = 48;

// Five fields on rows 2 to 6, all starting at column 10.
const FieldTable kTable{
    {10, 2, 8, kFieldText},  {10, 3, 2, kFieldState},  {10, 4, 10, kFieldZip},
    {10, 5, 2, kFieldYesNo}, {10, 6, 16, kFieldPhone},
};
// These are indexes into kTable, values and defaults, so their order must follow the rows of the
// table.
enum { kName, kState, kZip, kYes, kPhone };

class FormEntryTest : public ::testing::Test {
 protected:
  // Runs the form over `values`; the queued keys must end it.
  void Run() {
    // The form changes values in place; the key that ended it is the part of the result kept here.
    last_key = RunFormEntry(screen, kTable, values, defaults).last_key;
    EXPECT_EQ(console.KeysLeft(), 0u) << "keys left after the form ended";
  }
  void RunUntilKeysRunOut() {
    EXPECT_THROW((void)RunFormEntry(screen, kTable, values, defaults), OutOfKeys);
  }
  std::string Shown(int field) {
    const FieldSpec& f = kTable[field];
    return RowText(console, f.row, f.column, f.width);
  }
  // Looks at the first cell of the field and takes it for the whole.
  int AttrOf(int field) { return AttrAt(console, kTable[field].row, kTable[field].column); }
  // Field 1 to the ZIP field with Enter.
  void EnterTo(int field) {
    // Each Enter also submits its field, so the values on the way must pass their checks; an empty
    // ZIP does. On the yes/no field Enter means yes, so going on to the phone field sets that
    // value to "XX".
    for (int i = 0; i < field; ++i) {
      console.Key(KeyEnter);
    }
  }

  FakeConsole console;
  Screen screen{console};
  std::array<std::string, 5> values{"Ann", "CO", "803011234", "", "5551234"};
  std::array<std::string, 5> defaults{};
  Key last_key = Key::Extended(0xFF);  // what the last Run() returned; none of its keys
};

TEST_F(FormEntryTest, ShowsEveryValueFirstWithTheZipFormatted) {
  RunUntilKeysRunOut();
  EXPECT_EQ(Shown(kName), "Ann     ");
  EXPECT_EQ(Shown(kState), "CO");
  // The dash is added for display; the value holds the nine digits alone.
  EXPECT_EQ(Shown(kZip), "80301-1234");
  EXPECT_EQ(Shown(kYes), "  ");
  EXPECT_EQ(Shown(kPhone), "5551234         ");  // unformatted until passed through
  EXPECT_EQ(AttrOf(kName), kBar);                // being edited
  for (int f : {kState, kZip, kYes, kPhone}) {
    EXPECT_EQ(AttrOf(f), kBright) << "field " << f;
  }
}

TEST_F(FormEntryTest, EnterThroughEveryFieldAcceptsAndFormats) {
  values = {" Bob ", "", "", "", ""};
  console.Key(KeyEnter);
  console.Type("ny\r80301\r");
  // The yes/no field takes its answer from a single key, so no Enter follows.
  console.Type("y");
  console.Type("3035551234\r");
  Run();
  EXPECT_EQ(last_key, screen::Key::Char(KeyEnter));
  // Blanks around the name are trimmed from the stored value, while the field on the screen keeps
  // them as typed.
  EXPECT_EQ(values, (std::array<std::string, 5>{"Bob", "ny", "80301", "XX", "3035551234"}));
  EXPECT_EQ(Shown(kName), " Bob    ");
  EXPECT_EQ(Shown(kState), "ny");
  EXPECT_EQ(Shown(kZip), "80301     ");
  EXPECT_EQ(Shown(kYes), "XX");
  EXPECT_EQ(AttrOf(kYes), kBright);
  EXPECT_EQ(Shown(kPhone), "(303) 555-1234  ");
  EXPECT_TRUE(console.tones.empty());
}

TEST_F(FormEntryTest, NineDigitZipIsShownWithItsDash) {
  values[kZip] = "";
  EnterTo(2);
  console.Type("803011234\r");
  // This refusal is the one tone expected below; the nine-digit ZIP itself is accepted in silence.
  console.Key(KeyEsc);  // on the yes/no field: refused
  console.Press({KeyPgDn});
  Run();
  EXPECT_EQ(values[kZip], "803011234");
  EXPECT_EQ(Shown(kZip), "80301-1234");
  EXPECT_EQ(last_key, screen::Key::Extended(KeyPgDn));
  EXPECT_EQ(console.tones.size(), 1u);
}

TEST_F(FormEntryTest, FormattedValuesCoverTheWholeField) {
  // A longer ZIP from an earlier address is still on the screen.
  screen.PutText("99999-8888", 4, 10, platform::Attr::Of(kBright));
  values[kZip] = "80301";
  RunUntilKeysRunOut();
  // Five digits are padded to all ten cells; otherwise "-8888" would still stand behind them.
  EXPECT_EQ(Shown(kZip), "80301     ");

  // The first run ended in an exception, so this one starts again at the name field.
  EnterTo(4);
  console.Type("  5551234\r");  // typed with leading blanks
  Run();
  EXPECT_EQ(values[kPhone], "5551234");
  EXPECT_EQ(Shown(kPhone), "555-1234        ");
  EXPECT_EQ(last_key, screen::Key::Char(KeyEnter));
}

TEST_F(FormEntryTest, ARefusedValueStaysOpenAsTyped) {
  values[kZip] = "";
  EnterTo(2);
  console.Type("123 45\r");
  RunUntilKeysRunOut();
  EXPECT_EQ(console.tones.size(), 1u);
  // The text is not trimmed, formatted or cleared, and the last check shows that it did not reach
  // values either.
  EXPECT_EQ(Shown(kZip), "123 45    ");
  EXPECT_EQ(AttrOf(kZip), kBar);
  EXPECT_EQ(console.cursor_column, 10);  // editing again from the first cell
  EXPECT_EQ(values[kZip], "");
}

TEST_F(FormEntryTest, ABadZipIsRefusedAndEditedAgain) {
  // Six, seven and eight digits, an inner blank, a typed dash and a letter O. The dash is refused
  // although the form itself shows one.
  const char* bad[] = {"803011", "8030112", "80301123", "8030 1234", "80301-1234", "8O301"};
  for (const char* zip : bad) {
    SCOPED_TRACE(zip);
    values = {"Ann", "CO", "", "", ""};
    // The console outlives the round, so old tones would spoil the count of one.
    console.tones.clear();
    EnterTo(2);
    console.Type(zip);
    console.Key(KeyEnter);
    // Still on the ZIP field: clear it and type a good one.
    console.Press({KeyAltC});
    console.Type("80301\r");
    console.Press({KeyPgUp});
    Run();
    // The refusal sounds once, and the good ZIP adds nothing.
    EXPECT_EQ(console.tones.size(), 1u);
    EXPECT_EQ(values[kZip], "80301");
    EXPECT_EQ(last_key, screen::Key::Extended(KeyPgUp));
  }
}

TEST_F(FormEntryTest, StateCheckIgnoresCaseAndRefusesUnknownCodes) {
  console.Key(KeyEnter);
  console.Press({KeyAltC});
  console.Type("pr\r");  // refused
  console.Press({KeyAltC});
  console.Type("wy\r");
  console.Press({KeyPgDn});
  Run();
  // The tone is for "pr". "wy" passes the check in lower case and is not converted.
  EXPECT_EQ(console.tones.size(), 1u);
  EXPECT_EQ(values[kState], "wy");  // stored as typed
}

TEST_F(FormEntryTest, TabStaysOnTheField) {
  // Tab ends the field editor, but the form opens the same field again. The 'X' typed between the
  // two Tabs replaces 'A' and survives the second one.
  console.Type("\tX\t");
  console.Press({KeyPgDn});
  Run();
  EXPECT_EQ(values[kName], "Xnn");
  EXPECT_EQ(last_key, screen::Key::Extended(KeyPgDn));
}

TEST_F(FormEntryTest, KeysThatLeaveTheFormAcceptUnchecked) {
  struct Case {
    const char* name;
    Key key;
    Key last_key;
  };
  const Case cases[] = {
      {"Esc", Key::Char(KeyEsc), Key::Char(KeyEsc)},
      {"PgUp", Key::Extended(KeyPgUp), Key::Extended(KeyPgUp)},
      {"PgDn", Key::Extended(KeyPgDn), Key::Extended(KeyPgDn)},
      {"F1", Key::Extended(KeyF1), Key::Extended(KeyF1)},
      {"F2", Key::Extended(KeyF2), Key::Extended(KeyF2)},
      {"F5", Key::Extended(KeyF5), Key::Extended(KeyF5)},
      {"F8", Key::Extended(KeyF8), Key::Extended(KeyF8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    values = {"Ann", "CO", "", "", ""};
    console.Key(KeyEnter);
    console.Press({KeyAltC});
    console.Type("zz");  // not a state code, and not checked
    console.keys.push_back(c.key);
    Run();
    EXPECT_EQ(last_key, c.last_key);
    // The open field is stored although "zz" would fail the check, and the fields after it are
    // left alone.
    EXPECT_EQ(values[kState], "zz");
    EXPECT_EQ(values[kZip], "");
    EXPECT_TRUE(console.tones.empty());
  }
}

TEST_F(FormEntryTest, UpAndF9OnTheFirstFieldEndTheForm) {
  for (int key : {KeyUp, KeyF9}) {
    SCOPED_TRACE(key);
    console.Type("Z");
    console.Press({key});
    // Set anew for each key, since the round before left "Znn".
    values[kName] = "Ann";
    Run();
    // Up is reported as F9, so the caller sees one key for going back past the first field.
    EXPECT_EQ(last_key, screen::Key::Extended(KeyF9));
    EXPECT_EQ(values[kName], "Znn");
  }
}

TEST_F(FormEntryTest, UpAndF9OnALaterFieldGoBackOne) {
  for (int key : {KeyUp, KeyF9}) {
    SCOPED_TRACE(key);
    values = {"Ann", "CO", "", "", ""};
    console.Key(KeyEnter);
    console.Press({key});  // back on Name
    // The field opens with the cursor on its first cell, so 'B' replaces 'A'.
    console.Type("B");
    console.Press({KeyPgDn});
    Run();
    EXPECT_EQ(values[kName], "Bnn");
    EXPECT_EQ(last_key, screen::Key::Extended(KeyPgDn));
  }
}

TEST_F(FormEntryTest, DownAndF10MoveOnAndEndAfterTheLastField) {
  // Down, F10 and Down go from the name to the yes/no field. There 'y' answers and moves on, and
  // F10 leaves the last field.
  console.Press({KeyDown, KeyF10, KeyDown});
  console.Type("y");
  console.Press({KeyF10});
  Run();
  EXPECT_EQ(last_key, screen::Key::Extended(KeyF10));
  EXPECT_EQ(values[kYes], "XX");
  // F10 formats the phone number as it passes through, as Enter does.
  EXPECT_EQ(Shown(kPhone), "555-1234        ");
}

TEST_F(FormEntryTest, EnterOnTheLastFieldEndsWithEnter) {
  EnterTo(3);
  // The 'n' moves on to the phone field by itself, and the Enter ends the form there.
  console.Type("n\r");
  Run();
  EXPECT_EQ(last_key, screen::Key::Char(KeyEnter));
}

TEST_F(FormEntryTest, MinusOnTheFirstCellOfATextFieldEndsAndKeepsTheValue) {
  // Home is needed because a minus further into the field would be typed as text.
  console.Type("Zo");
  console.Press({KeyHome});
  console.Type("-");
  Run();
  EXPECT_EQ(last_key, screen::Key::Char(KeyMinus));
  // A text field without a default drops the edit, so "Zo" is not stored.
  EXPECT_EQ(values[kName], "Ann");
}

TEST_F(FormEntryTest, MinusTakesTheDefaultAndMovesOn) {
  defaults[kName] = " Dflt ";
  console.Type("-");
  console.Press({KeyPgDn});  // now on the state field
  Run();
  EXPECT_EQ(values[kName], "Dflt");
  // The default is trimmed for the screen as well as for the value, unlike typed text.
  EXPECT_EQ(Shown(kName), "Dflt    ");
  EXPECT_EQ(last_key, screen::Key::Extended(KeyPgDn));
}

TEST_F(FormEntryTest, MinusOnACheckedFieldWithoutDefaultEmptiesItAndMovesOn) {
  console.Key(KeyEnter);
  // On a state field the minus does not end the form, as it would on a text field without a
  // default.
  console.Type("-");
  console.Press({KeyPgUp});  // on the ZIP field
  Run();
  EXPECT_EQ(values[kState], "");
  EXPECT_EQ(Shown(kState), "  ");
  EXPECT_EQ(last_key, screen::Key::Extended(KeyPgUp));
}

TEST_F(FormEntryTest, YesNoShowsABlinkingMarkWhateverTheValue) {
  values[kYes] = "";
  EnterTo(3);
  RunUntilKeysRunOut();
  EXPECT_EQ(Shown(kYes), "XX");
  // Adding 128 to the bar attribute sets its blink bit. The mark is there although the value is
  // empty.
  EXPECT_EQ(AttrOf(kYes), kBar + 128);
}

TEST_F(FormEntryTest, YesNoTakesYesAndNo) {
  struct Case {
    std::string key;
    std::string before;
    std::string after;
    Key last_key;
    std::string shown;
    int attr;
  };
  const Key enter = Key::Char(KeyEnter);
  const Key minus = Key::Char(KeyMinus);
  const Case cases[] = {
      {"y", "", "XX", enter, "XX", kBright}, {"Y", "", "XX", enter, "XX", kBright},
      {"+", "", "XX", enter, "XX", kBright}, {"\r", "", "XX", enter, "XX", kBright},
      {"n", "XX", "", minus, "  ", 0},       {"N", "XX", "", minus, "  ", 0},
      {"-", "XX", "", minus, "  ", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("key '" + c.key + "'");
    values = {"Ann", "CO", "", c.before, ""};
    EnterTo(3);
    // The key answers and moves on at once. A yes stores "XX" and stops the blinking; a no empties
    // the value and wipes both cells to attribute 0.
    console.Type(c.key);
    console.Press({KeyPgDn});  // on the phone field
    Run();
    EXPECT_EQ(values[kYes], c.after);
    EXPECT_EQ(last_key, screen::Key::Extended(KeyPgDn));
    EXPECT_EQ(Shown(kYes), c.shown);
    EXPECT_EQ(AttrOf(kYes), c.attr);
  }
}

TEST_F(FormEntryTest, YesNoLastKeyAfterItsAnswer) {
  // The form without the phone field: the yes/no answer ends it.
  const FieldTable table(kTable.begin(), kTable.begin() + kPhone);
  // kPhone is 4, so the table has four rows while values still holds five strings.
  EnterTo(3);
  console.Type("n");
  // The 'n' is reported as a minus, not as the letter typed.
  EXPECT_EQ(RunFormEntry(screen, table, values, defaults).last_key, screen::Key::Char(KeyMinus));
  EXPECT_EQ(console.KeysLeft(), 0u);
}

TEST_F(FormEntryTest, YesNoRefusesOtherKeys) {
  values[kYes] = "XX";
  EnterTo(3);
  console.Key(KeyEsc);
  console.Press({KeyDown, KeyF1, KeyHome, KeyF10});
  console.Type("cqx ");  // 'C' and 'Q' share codes with F9 and PgDn
  console.Press({KeyPgUp});
  Run();
  // One tone for Esc, four for the extended keys and four for 'c', 'q', 'x' and the blank. PgUp is
  // accepted and leaves the form.
  EXPECT_EQ(console.tones.size(), 9u);
  EXPECT_EQ(last_key, screen::Key::Extended(KeyPgUp));
  EXPECT_EQ(values[kYes], "XX");
  // Leaving without an answer wipes the mark from the screen but keeps the stored "XX".
  EXPECT_EQ(Shown(kYes), "  ");
  EXPECT_EQ(AttrOf(kYes), 0);
}

TEST_F(FormEntryTest, YesNoUpGoesBackAndKeepsTheValue) {
  for (int key : {KeyUp, KeyF9}) {
    SCOPED_TRACE(key);
    values = {"Ann", "CO", "", "XX", ""};
    EnterTo(3);
    console.Press({key});  // back to the ZIP field
    // A one-digit ZIP would be refused on Enter; PgDn leaves the form without checking it, so it
    // is stored.
    console.Type("1");
    console.Press({KeyPgDn});
    Run();
    EXPECT_EQ(values[kYes], "XX");
    EXPECT_EQ(values[kZip], "1");
    EXPECT_EQ(Shown(kYes), "  ");
    EXPECT_EQ(AttrOf(kYes), 0);
  }
}

TEST(FormEntryFirstFieldTest, YesNoUpOnTheFirstFieldEndsTheForm) {
  FakeConsole console;
  Screen screen{console};
  // With the yes/no field first there is nothing to go back to, so Up must end the form as it does
  // on a text field.
  FieldTable table{{5, 5, 2, kFieldYesNo}, {5, 6, 4, kFieldText}};
  std::array<std::string, 2> values{"", "ab"};
  console.Press({KeyUp});
  EXPECT_EQ(RunFormEntry(screen, table, values, {}).last_key, screen::Key::Extended(KeyF9));
  EXPECT_EQ(console.KeysLeft(), 0u);
}

TEST(FormEntryFirstFieldTest, AStoredValueLongerThanTheFieldIsShownCut) {
  FakeConsole console;
  Screen screen{console};
  FieldTable table{{5, 5, 4, kFieldText}, {5, 6, 4, kFieldText}};
  std::array<std::string, 2> values{"abcdefgh", "1"};
  // Down accepts the cut first field and PgDn leaves from the second.
  console.Press({KeyDown, KeyPgDn});
  const FormResult result = RunFormEntry(screen, table, values, {});
  // Five cells are read for a field of four, to show that nothing runs over its right edge.
  EXPECT_EQ(RowText(console, 5, 5, 5), "abcd ");
  EXPECT_EQ(values[0], "abcd");  // passed through: the field's cells
  EXPECT_EQ(result.last_key, screen::Key::Extended(KeyPgDn));
}

TEST(FormEntryFirstFieldTest, AFormWithNoFieldsEndsAtOnceWithNoKey) {
  FakeConsole console;
  Screen screen{console};
  console.Press({KeyPgDn});
  std::array<std::string, 1> values{"a"};
  // First a table without fields, then a field without a value to edit: both return a default key
  // before reading one, so the queued PgDn is still there.
  EXPECT_EQ(RunFormEntry(screen, {}, values, {}).last_key, Key{});
  EXPECT_EQ(RunFormEntry(screen, {{5, 5, 4, kFieldText}}, {}, {}).last_key, Key{});
  EXPECT_EQ(console.KeysLeft(), 1u);
  EXPECT_EQ(values[0], "a");
}

}  // namespace
}  // namespace torb::entry

/*
 * Checks the address form, the return address window and the help box by the cells they draw and
 * the values they store. Keys are queued before a call; when they run out, OutOfKeys leaves the
 * screen as it stood, so an open window can be read. Both forms edit a draft in place and return
 * the key that ended them. The return address and the help box are windows over the screen: once
 * closed, they must give back the cells beneath and the former window depth, while the address
 * form itself stays drawn.
 */
#include "shell/address_screen.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "fake_console.h"
#include "platform/codepage/cp437.h"
#include "screen/keys.h"
#include "screen/window_store.h"

namespace torb::shell {
namespace {

using namespace torb::screen;
using testing::AttrAt;
using testing::CharAt;
using testing::FakeConsole;
using testing::OutOfKeys;
using testing::RowText;

// The expected attributes are fixed numbers, not taken from the screen's colour scheme, so a
// changed default colour makes these tests fail.
constexpr int kText = 15;
constexpr int kBright = 14;
constexpr int kBar = 48;
constexpr int kFrame = 11;

// Row and column count from 1, and the column is that of the first letter.
struct Label {
  const char* text;
  int row;
  int column;
};

class AddressScreenTest : public ::testing::Test {
 protected:
  // Each test starts with an empty window store, which the later checks for a depth of 0 or 1
  // count on.
  void SetUp() override { ResetWindows(screen); }
  // Returns a copy, so a snapshot keeps its values while the console changes.
  platform::CellGrid Cells() { return console.cells; }
  void ExpectLabels(const std::vector<Label>& labels) {
    for (const Label& l : labels) {
      SCOPED_TRACE(l.text);
      // The length in bytes equals the number of cells because the labels are plain ASCII;
      // line-drawing characters would make it too large.
      int n = static_cast<int>(std::string(l.text).size());
      EXPECT_EQ(RowText(console, l.row, l.column, n), l.text);
      for (int c = l.column; c < l.column + n; ++c) {
        EXPECT_EQ(AttrAt(console, l.row, c), kText) << "column " << c;
      }
    }
  }

  // Declared before screen, which is built from it: members are initialised in the order of their
  // declaration.
  FakeConsole console;
  Screen screen{console};
  entry::AddressDraft draft;
  int frame_style = 1;  // of the RETURN ADDRESS window
};

TEST_F(AddressScreenTest, LabelsStandAtTheirCells) {
  // Esc ends the form at once but takes nothing off the screen, so the labels can be read after
  // the call.
  console.Key(KeyEsc);
  const entry::FormResult result = EditAddressScreen(screen, draft);
  ExpectLabels({
      {"Name:", 9, 24},
      {"Street (1):", 10, 18},
      {"Street (2):", 11, 18},
      {"City:", 12, 24},
      {"State:", 13, 23},
      {"Zip Code:", 13, 41},
      {"Attention:", 15, 19},
      {"Return Addr:", 16, 17},
      {"Phone #:", 17, 20},
      {"Comments 1:", 19, 17},
      {"Comments 2:", 20, 17},
  });
  EXPECT_EQ(result.last_key, screen::Key::Char(KeyEsc));
}

TEST_F(AddressScreenTest, ShowsTheValuesAtTheirFields) {
  // Element 0 stays empty, and fields 1 to 11 follow the order on the screen. Zip and phone are
  // stored as bare digits: nine zip digits are shown with a dash, while a phone number of seven
  // digits is shown as it is.
  draft.address = {"",          "Ann Lee", "1 Main St", "",        "Boulder", "CO",
                   "803011234", "Bob",     "XX",        "5551234", "c1",      "c2"};
  EXPECT_THROW((void)EditAddressScreen(screen, draft), OutOfKeys);
  EXPECT_EQ(RowText(console, 9, 30, 31), "Ann Lee" + std::string(24, ' '));
  EXPECT_EQ(AttrAt(console, 9, 30), kBar);  // Name is being edited
  EXPECT_EQ(RowText(console, 10, 30, 10), "1 Main St ");
  EXPECT_EQ(RowText(console, 12, 30, 8), "Boulder ");
  EXPECT_EQ(RowText(console, 13, 30, 2), "CO");
  EXPECT_EQ(RowText(console, 13, 51, 10), "80301-1234");
  EXPECT_EQ(RowText(console, 15, 30, 3), "Bob");
  EXPECT_EQ(RowText(console, 16, 30, 2), "XX");
  EXPECT_EQ(RowText(console, 17, 30, 8), "5551234 ");
  EXPECT_EQ(RowText(console, 19, 30, 2), "c1");
  EXPECT_EQ(RowText(console, 20, 30, 2), "c2");
  // Column 30 is where the first field of each row starts. Row 9 is left out because the bar
  // stands on it.
  for (int row : {10, 11, 12, 13, 15, 16, 17, 19, 20}) {
    EXPECT_EQ(AttrAt(console, row, 30), kBright) << "row " << row;
  }
  EXPECT_EQ(AttrAt(console, 13, 51), kBright);
}

TEST_F(AddressScreenTest, AStoredValueIsShownCutToItsField) {
  testing::FillPattern(console);
  // The name field is 31 cells wide, columns 30 to 60, so column 61 is the first cell that the 40
  // letters could spill into. Its character is noted before the form is drawn.
  uint8_t beyond = CharAt(console, 9, 61);
  draft.address[entry::kName] = std::string(40, 'N');
  EXPECT_THROW((void)EditAddressScreen(screen, draft), OutOfKeys);
  EXPECT_EQ(RowText(console, 9, 30, 31), std::string(31, 'N'));
  EXPECT_EQ(CharAt(console, 9, 61), beyond);
}

TEST_F(AddressScreenTest, TypedValuesAreStoredTrimmed) {
  console.Type("  Ann Lee\r");  // Name
  console.Key(KeyEnter);        // Street (1)
  console.Key(KeyEnter);        // Street (2)
  console.Type("Boulder\rco\r803011234\r");
  console.Key(KeyEnter);  // Attention
  // One key answers Return Addr: the field takes y without an Enter, and the form moves on to the
  // phone number.
  console.Type("y");
  console.Type("3035551234\r");
  console.Type("first\r");
  console.Type(" last \r");
  const entry::FormResult result = EditAddressScreen(screen, draft);
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(result.last_key, screen::Key::Char(KeyEnter));
  // Blanks at both ends are gone, co keeps its small letters, y is stored as XX, and zip and phone
  // hold digits without the punctuation shown on the screen.
  const std::array<std::string, 12> expected{
      "", "Ann Lee", "", "", "Boulder", "co", "803011234", "", "XX", "3035551234", "first", "last"};
  EXPECT_EQ(draft.address, expected);
  EXPECT_EQ(RowText(console, 13, 51, 10), "80301-1234");
  EXPECT_EQ(RowText(console, 17, 30, 16), "(303) 555-1234  ");
}

TEST_F(AddressScreenTest, MinusOnTheNameEndsTheFormAndKeepsTheName) {
  draft.address[entry::kName] = "Ann";
  // On the name, minus is a command and not text, so it must not end up in the value.
  console.Type("-");
  const entry::FormResult result = EditAddressScreen(screen, draft);
  EXPECT_EQ(result.last_key, screen::Key::Char(KeyMinus));
  EXPECT_EQ(draft.address[entry::kName], "Ann");
}

TEST_F(AddressScreenTest, FunctionKeyLeavesTheForm) {
  // No Enter follows the text: the function key has to store the field being edited before the
  // form ends.
  console.Type("Zed");
  console.Press({KeyF2});
  const entry::FormResult result = EditAddressScreen(screen, draft);
  EXPECT_EQ(result.last_key, screen::Key::Extended(KeyF2));
  EXPECT_EQ(draft.address[entry::kName], "Zed");
}

class HelpBoxTest : public AddressScreenTest {};

TEST_F(HelpBoxTest, ShowsItsLinesInHelpColourAndLeavesTheRestOfTheWindow) {
  testing::FillPattern(console);
  const platform::CellGrid before = Cells();
  // Enter does not close the box, so the next wait throws while the box is still drawn.
  console.Key(KeyEnter);
  EXPECT_THROW(ShowHelpBox(screen), OutOfKeys);  // still open
  const char* lines[] = {
      "┌───────────────────────────────────────────────┐",
      "│            [F1] HELP key pressed              │",
      "├───────────────────────────────────────────────┤",
      "│[F1]  = Display this screen.                   │",
      "│[F2]  = Choose a name existing in the database │",
      "│        base.                                  │",
      "│[F3]  = Delete a name existing in the database │",
      "│[F4]  = Modify a name existing in the database │",
      "│[F5]  = Change Printer type.                   │",
      "│[F6]  = Clean Up data file (permanently elimi- │",
      "│        nates deleted records).                │",
      "│[F7]  = Correspondence (w/mail merge).         │",
      "│[F8]  = Print database listing.                │",
      "│[F9]  = Setup Envelope type (size)             │",
      "│[ESC] = Exits program.                         │",
      "├───────────────────────────────────────────────┤",
      "│              PRESS [ESC] TO EXIT              │",
      "└───────────────────────────────────────────────┘",
  };
  for (int i = 0; i < 18; ++i) {
    // 18 lines from row 4 end on row 21, and 49 cells from column 10 end on column 58. The check
    // of the surroundings further down leaves out the same rectangle, so both change together if
    // the box moves.
    int row = 4 + i;
    SCOPED_TRACE(row);
    EXPECT_EQ(RowText(console, row, 10, 49), lines[i]);
    for (int c = 10; c <= 58; ++c) {
      EXPECT_EQ(AttrAt(console, row, c), 31) << "column " << c;
    }
  }
  // Everything else, the uncovered part of the window included, is untouched.
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) {
      if (r >= 4 && r <= 21 && c >= 10 && c <= 58) {
        continue;
      }
      // ASSERT stops at the first wrong cell; EXPECT could report up to 1118 of them, the 2000
      // cells of the screen less the 882 of the box.
      ASSERT_EQ(console.cells.At(r, c).glyph, before.At(r, c).glyph) << r << "," << c;
      ASSERT_EQ(console.cells.At(r, c).attr, before.At(r, c).attr) << r << "," << c;
    }
  }
  EXPECT_EQ(screen.windows.depth, 1);
}

TEST_F(HelpBoxTest, OnlyEscClosesItAndTheScreenComesBack) {
  testing::FillPattern(console);
  const platform::CellGrid before = Cells();
  console.Key(KeyEnter);
  // F1 is among the keys, so help must not open a second box over itself. That no key is left
  // afterwards shows that the box read and passed over them until Esc.
  console.Press({KeyF1, KeyUp, KeyDown, KeyLeft, KeyPgUp, KeyF10});
  console.Type("x ");
  console.Key(KeyEsc);
  ShowHelpBox(screen);
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(Cells(), before);
  EXPECT_EQ(screen.windows.depth, 0);
}

TEST_F(HelpBoxTest, AfterHelpTheAddressScreenShowsTheSameValues) {
  console.Type("Ann");
  console.Press({KeyF1});
  const entry::FormResult result = EditAddressScreen(screen, draft);
  ASSERT_EQ(result.last_key, screen::Key::Extended(KeyF1));
  // The box covers columns 10 to 58 of this row, part of the name field included, so the
  // comparison after Esc shows that the covered cells came back.
  const std::string row9 = RowText(console, 9);
  console.Key(KeyEsc);
  ShowHelpBox(screen);
  EXPECT_EQ(RowText(console, 9), row9);
  EXPECT_THROW((void)EditAddressScreen(screen, draft), OutOfKeys);
  EXPECT_EQ(RowText(console, 9, 30, 4), "Ann ");
  EXPECT_EQ(draft.address[entry::kName], "Ann");
}

class ReturnAddressTest : public AddressScreenTest {};

TEST_F(ReturnAddressTest, WindowTitleLabelsAndFrame) {
  // With a pattern on the screen first, the blanks found inside the window must have been written
  // by the window itself.
  testing::FillPattern(console);
  EXPECT_THROW((void)EditReturnAddress(screen, frame_style, draft), OutOfKeys);
  EXPECT_EQ(RowText(console, 11, 17, 48), "┌──────────────────────────────────────────────┐");
  EXPECT_EQ(RowText(console, 21, 17, 1), "└");
  EXPECT_EQ(RowText(console, 21, 64, 1), "┘");
  EXPECT_EQ(AttrAt(console, 11, 17), kFrame);
  EXPECT_EQ(RowText(console, 13, 18, 46), std::string(46, ' '));  // blanked inside
  EXPECT_EQ(AttrAt(console, 13, 18), 0);
  EXPECT_EQ(RowText(console, 12, 35, 14), "RETURN ADDRESS");
  EXPECT_EQ(AttrAt(console, 12, 35), kBright);
  // The first six labels stand five rows lower and two columns further right than on the address
  // form: Name, for example, moves from row 9, column 24 to row 14, column 26.
  ExpectLabels({
      {"Name:", 14, 26},
      {"Street (1):", 15, 20},
      {"Street (2):", 16, 20},
      {"City:", 17, 26},
      {"State:", 18, 25},
      {"Zip Code:", 18, 43},
      {"Attn:", 19, 20},
  });
  EXPECT_EQ(RowText(console, 19, 20, 12), "Attn:       ");  // label ends at 24, field at 32
  EXPECT_EQ(AttrAt(console, 14, 32), kBar);                 // Name is being edited
  EXPECT_EQ(AttrAt(console, 18, 53), kBright);
}

TEST_F(ReturnAddressTest, FrameStyleZeroShowsNoFrame) {
  frame_style = 0;
  EXPECT_THROW((void)EditReturnAddress(screen, frame_style, draft), OutOfKeys);
  // A corner, a cell of the top edge and one of the right edge hold no line character, while the
  // title is still drawn.
  EXPECT_EQ(CharAt(console, 11, 17), 0);
  EXPECT_EQ(CharAt(console, 11, 40), 0);
  EXPECT_EQ(CharAt(console, 15, 64), 0);
  EXPECT_EQ(RowText(console, 12, 35, 14), "RETURN ADDRESS");
}

TEST_F(ReturnAddressTest, PgUpClosesItAndRestoresTheScreenExactly) {
  testing::FillPattern(console);
  const platform::CellGrid before = Cells();
  // No Enter follows, so PgUp has to store the name being edited before the window closes.
  console.Type("Me");
  console.Press({KeyPgUp});
  const entry::FormResult result = EditReturnAddress(screen, frame_style, draft);
  EXPECT_EQ(result.last_key, screen::Key::Extended(KeyPgUp));
  EXPECT_EQ(Cells(), before);
  EXPECT_EQ(screen.windows.depth, 0);
  EXPECT_EQ(draft.return_address[entry::kName], "Me");
}

TEST_F(ReturnAddressTest, RestoresTheScreenAboveAnOpenWindow) {
  // As under the main loop: one window is open already.
  testing::FillPattern(console);
  OpenWindow(screen, {6, 16, 23, 62});
  // Taken after OpenWindow, so the earlier window belongs to the cells expected back, and the
  // depth must return to 1, not 0.
  const platform::CellGrid before = Cells();
  console.Key(KeyEsc);
  const entry::FormResult result = EditReturnAddress(screen, frame_style, draft);
  EXPECT_EQ(result.last_key, screen::Key::Char(KeyEsc));
  EXPECT_EQ(Cells(), before);
  EXPECT_EQ(screen.windows.depth, 1);
}

TEST_F(ReturnAddressTest, TypedValuesAreStoredAndStoredValuesShown) {
  // Seven Enters for seven fields: the bare one skips Street (2), and the one after Home, on the
  // last field, ends the form.
  console.Type("Me\r1 Main\r\rBoulder\rCO\r80301\rHome\r");
  const entry::FormResult result = EditReturnAddress(screen, frame_style, draft);
  EXPECT_EQ(result.last_key, screen::Key::Char(KeyEnter));
  const std::array<std::string, 8> expected{"",        "Me", "1 Main", "",
                                            "Boulder", "CO", "80301",  "Home"};
  EXPECT_EQ(draft.return_address, expected);

  // Called again (as the modify function does) the window starts with them.
  EXPECT_THROW((void)EditReturnAddress(screen, frame_style, draft), OutOfKeys);
  EXPECT_EQ(RowText(console, 14, 32, 3), "Me ");
  EXPECT_EQ(RowText(console, 18, 32, 2), "CO");
  EXPECT_EQ(RowText(console, 18, 53, 5), "80301");
  EXPECT_EQ(RowText(console, 19, 32, 4), "Home");
}

TEST_F(ReturnAddressTest, ABadStateIsRefused) {
  // Four Enters pass Name, both Streets and City. PR is refused with a tone and the form stays on
  // State. Alt+C goes before the new text, and ny is then accepted in small letters. Just one tone
  // in all shows that the second entry was not refused.
  console.Type("\r\r\r\rPR\r");
  console.Press({KeyAltC});
  console.Type("ny\r");
  console.Press({KeyPgDn});
  const entry::FormResult result = EditReturnAddress(screen, frame_style, draft);
  EXPECT_EQ(console.tones.size(), 1u);
  EXPECT_EQ(draft.return_address[entry::kState], "ny");
  EXPECT_EQ(result.last_key, screen::Key::Extended(KeyPgDn));
}

}  // namespace
}  // namespace torb::shell

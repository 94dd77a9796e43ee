/*
 * Checks the error box: where its lines and border land for texts of different widths, which key
 * closes it, and that the screen comes back afterwards. The box waits for Esc, so with no keys
 * queued ShowErrorScreen ends in OutOfKeys and leaves the box drawn for the test to read. With Esc
 * queued it returns, and the cells must equal the snapshot taken in the constructor.
 */
#include "dialogs/error_screen.h"

#include <gtest/gtest.h>

#include "fake_console.h"
#include "screen/keys.h"
#include "screen/window_store.h"

namespace torb::dialogs {
namespace {

using testing::AttrAt;
using testing::CharAt;
using testing::FakeConsole;
using testing::OutOfKeys;
using testing::RowText;

class ErrorScreenTest : public ::testing::Test {
 protected:
  ErrorScreenTest() {
    screen::ResetWindows(screen);
    testing::FillPattern(console);
    before = console.cells;
  }
  FakeConsole console;
  screen::Screen screen{console};
  platform::CellGrid before{};
};

TEST_F(ErrorScreenTest, ShowsTheFiveLinesCentredInARedBox) {
  try {
    ShowErrorScreen(screen, "Print envelope", "Cannot store more than 200 addresses");
    // Reached only if the call returns without a key; the expected way out is the exception.
    FAIL() << "the box must wait for Esc";
  } catch (const OutOfKeys&) {
  }
  // The message is the widest line: 36 characters from column 23, the box
  // from column 21 to column 61.
  EXPECT_EQ(RowText(console, 7, 21, 41), "┌───────────────────────────────────────┐");
  EXPECT_EQ(RowText(console, 8, 21, 41), "│             ERROR HANDLER             │");
  EXPECT_EQ(RowText(console, 9, 21, 41), "│                                       │");
  EXPECT_EQ(RowText(console, 10, 21, 41), "│ Cannot store more than 200 addresses  │");
  EXPECT_EQ(RowText(console, 12, 21, 41), "│       OCCURED AT Print envelope       │");
  EXPECT_EQ(RowText(console, 14, 21, 41), "│       Report Problem to Author        │");
  EXPECT_EQ(RowText(console, 17, 21, 41), "└───────────────────────────────────────┘");
  // The start columns fit 41 minus half the length, rounded down: 36 characters give 23, 13 give
  // 35 and 25 give 29.
  EXPECT_EQ(CharAt(console, 10, 23), 'C');
  EXPECT_EQ(CharAt(console, 8, 35), 'E');
  EXPECT_EQ(CharAt(console, 12, 29), 'O');
  // Samples the border rows, the message row and an empty row, so the colour has to fill the whole
  // box and not just the text.
  for (int row : {7, 10, 16, 17}) {
    for (int col : {21, 23, 40, 61}) {
      EXPECT_EQ(AttrAt(console, row, col), 79) << row << "," << col;
    }
  }
  // Outside the box the screen is untouched.
  EXPECT_EQ(CharAt(console, 7, 20), before.At(7, 20).glyph);
  EXPECT_EQ(CharAt(console, 18, 30), before.At(18, 30).glyph);
  EXPECT_EQ(screen.windows.depth, 1);
}

TEST_F(ErrorScreenTest, OnlyEscClosesItAndTheScreenComesBack) {
  // Enter, F1 and q are read and ignored; KeysLeft at 0 shows that the box went on to the final
  // Esc.
  console.Key(screen::KeyEnter);
  console.Press({screen::KeyF1});
  console.Type("q");
  console.Press({screen::KeyEsc});  // an extended key with Esc's number is not Esc
  console.Key(screen::KeyEsc);
  ShowErrorScreen(screen, "OpenFile", "Too many records on file.");
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(screen.windows.depth, 0);
}

TEST_F(ErrorScreenTest, EmptyMessageStillShowsTheLocation) {
  try {
    ShowErrorScreen(screen, "OpenFile", "");
  } catch (const OutOfKeys&) {
  }
  // Widest line "Report Problem to Author": 24 characters from column 29.
  EXPECT_EQ(RowText(console, 10, 27, 29), "│                           │");
  EXPECT_EQ(RowText(console, 12, 27, 29), "│    OCCURED AT OpenFile    │");
  EXPECT_EQ(RowText(console, 14, 27, 29), "│ Report Problem to Author  │");
}

TEST_F(ErrorScreenTest, BothTextsEmptyShowNothingAndReadNoKey) {
  // No key is queued, so reading one would throw OutOfKeys and fail the test.
  ShowErrorScreen(screen, "", "");
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(screen.windows.depth, 0);
}

TEST_F(ErrorScreenTest, ALongMessageIsCutToKeepTheBoxOnTheScreen) {
  try {
    ShowErrorScreen(screen, "X", std::string(90, 'm'));
  } catch (const OutOfKeys&) {
  }
  // The box takes 5 cells more than its widest line, so 74 of the 90 characters remain: 79 cells,
  // from column 2 to column 80.
  EXPECT_EQ(RowText(console, 10, 2, 79), "│ " + std::string(74, 'm') + "  │");
  EXPECT_EQ(RowText(console, 7, 2, 1), "┌");
  EXPECT_EQ(RowText(console, 7, 80, 1), "┐");
}

}  // namespace
}  // namespace torb::dialogs

/*
 * Covers the envelope size kept in TORB.CFG and the window in which the user changes it. The first
 * tests load and save the number through the fake file system; the later ones run the setup window
 * with scripted keys and check its rows, the marked line, the returned size and the file. Enter
 * writes the file and Esc does not. When the scripted keys run out OutOfKeys is thrown, which
 * several tests use on purpose to look at a window still open.
 */
#include "setup/envelope_size.h"

#include <gtest/gtest.h>

#include "screen/keys.h"
#include "setup/envelope_setup_screen.h"
#include "setup_fixture.h"

namespace torb::setup {
namespace {

using testing::OutOfKeys;

using EnvelopeSizeFile = SetupTest;

// The default 3 is for a missing file only. A number is kept even if the list has no such size,
// 2.6 rounds to 3 and "2,1" gives its first item, while plain text, 99999 and an empty file give
// 0.
TEST_F(EnvelopeSizeFile, LoadsTheSizeOrTheDefault) {
  EXPECT_EQ(LoadEnvelopeSize(screen, fs, home), 3);  // no file
  struct Case {
    std::string bytes;
    int size;
  } cases[] = {
      {"4\r\n", 4},   {"1\r\n", 1}, {"7\r\n", 7},  // kept: the layout has fall-backs
      {"-2\r\n", -2}, {"x\r\n", 0}, {"99999\r\n", 0}, {"2.6\r\n", 3}, {"2,1\r\n", 2}, {"", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    fs.WriteWhole("TORB.CFG", c.bytes);
    EXPECT_EQ(LoadEnvelopeSize(screen, fs, home), c.size);
  }
  EXPECT_EQ(console.cells, before);
}

TEST_F(EnvelopeSizeFile, SaveWritesOneLine) {
  EXPECT_EQ(platform::ErrorNumber(SaveEnvelopeSize(screen, fs, home, 4)), 0);
  EXPECT_EQ(fs.ReadWhole("TORB.CFG"), std::string("4") + '\r' + '\n');
  fs.Fail(testing::FsOp::kCreate, platform::DosError::kAccessDenied);
  // The error box waits for a key and none is queued, so the call ends by throwing. That leaves
  // the box on the screen for the row checks below.
  EXPECT_THROW((void)SaveEnvelopeSize(screen, fs, home, 2), OutOfKeys);
  EXPECT_NE(Row(10).find("Error #5 Creating /TORB.CFG"), std::string::npos);
  EXPECT_NE(Row(12).find("OCCURED AT SavCFG"), std::string::npos);
}

// The window at row 5, column 10: rows 5-14, columns 10-40; the sizes on
// rows 8-11 from column 16.
class EnvelopeSetupScreenTest : public SetupTest {
 protected:
  // The window takes the current size and returns the new one. If it throws, the assignment never
  // happens and `size` keeps its old value.
  void Run() { size = RunEnvelopeSetup(screen, fs, size, 5, 10, home); }
  // Finds the row whose first and last bar cells both have the bar attribute, or 0 if there is
  // none. Size n stands on row 7 + n, so size 3 is row 10.
  int MarkedRow() const {
    for (int r = 8; r <= 11; ++r) {
      if (Attr(r, 16) == colors().bar && Attr(r, 34) == colors().bar) {
        return r;
      }
    }
    return 0;
  }
  int size = 3;
};

TEST_F(EnvelopeSetupScreenTest, ShowsTheSizesWithNumberTenMarked) {
  EXPECT_THROW(Run(), OutOfKeys);
  EXPECT_EQ(Row(5, 10, 31), "╔═════════════════════════════╗");
  EXPECT_EQ(Row(6, 10, 31), "║     ENVELOPE SIZE SETUP     ║");
  EXPECT_EQ(Row(7, 10, 31), "╟─────────────────────────────╢");
  EXPECT_EQ(Row(8, 10, 31), "║      #6 (3-5/8 X 6-1/2)     ║");
  EXPECT_EQ(Row(9, 10, 31), "║      #9 (3-7/8 X 8-7/8)     ║");
  EXPECT_EQ(Row(10, 10, 31), "║     #10 (4-1/8 X 9-1/2)     ║");
  EXPECT_EQ(Row(11, 10, 31), "║     #14 (5 X 11-1/2)        ║");
  EXPECT_EQ(Row(12, 10, 31), "╟─────────────────────────────╢");
  EXPECT_EQ(Row(13, 10, 31), "║│[↑][↓]=Change│[◄─┘]=Select│ ║");
  EXPECT_EQ(Row(14, 10, 31), "╚═════════════════════════════╝");
  EXPECT_EQ(MarkedRow(), 10);
  EXPECT_EQ(Attr(6, 16), colors().bright);
  EXPECT_EQ(Attr(13, 11), colors().bar);
}

TEST_F(EnvelopeSetupScreenTest, ChoosingNumberFourteenWritesThreeBytes) {
  console.Press({screen::KeyDown});
  console.Key(13);
  Run();
  EXPECT_EQ(size, 4);
  EXPECT_EQ(fs.ReadWhole("TORB.CFG"), std::string("4") + '\r' + '\n');
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(screen.windows.depth, 0);
}

TEST_F(EnvelopeSetupScreenTest, EscLeavesSizeAndFileAlone) {
  fs.WriteWhole("TORB.CFG", "1\r\n");
  size = 1;
  console.Press({screen::KeyDown});
  console.Key(27);
  Run();
  EXPECT_EQ(size, 1);
  EXPECT_EQ(fs.ReadWhole("TORB.CFG"), "1\r\n");
  EXPECT_EQ(console.cells, before);
}

TEST_F(EnvelopeSetupScreenTest, SizeOutsideTheListIsShownAsNumberTen) {
  for (int bad : {0, 7, -1}) {
    SCOPED_TRACE(bad);
    console.keys.clear();
    console.cells = before;
    // The run cut short by OutOfKeys did not close its window, so keys, cells and window depth are
    // put back by hand before the next run.
    screen.windows.depth = 0;
    size = bad;
    EXPECT_THROW(Run(), OutOfKeys);
    EXPECT_EQ(MarkedRow(), 10);
    console.keys.clear();
    console.cells = before;
    screen.windows.depth = 0;
    console.Key(27);
    Run();
    EXPECT_EQ(size, 3);  // #10 from now on, even after Esc
    EXPECT_FALSE(fs.Exists("TORB.CFG"));
  }
}

// ';' (the scan code of F1) is not F1: typed in the list it neither opens
// the help nor starts the list again on the current size.
TEST_F(EnvelopeSetupScreenTest, SemicolonIsNotF1) {
  console.Press({screen::KeyDown});
  console.Type(";");
  console.Key(13);
  Run();
  // Size 4 shows that Down was still in effect at Enter; a list started again on the current size
  // would have given 3.
  EXPECT_EQ(size, 4);
  EXPECT_EQ(fs.ReadWhole("TORB.CFG"), std::string("4") + '\r' + '\n');
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(console.KeysLeft(), 0u);
}

TEST_F(EnvelopeSetupScreenTest, HelpBoxThenTheSizeIsMarkedAgain) {
  console.Press({screen::KeyUp, screen::KeyF1});
  EXPECT_THROW(Run(), OutOfKeys);
  EXPECT_EQ(Row(10, 15, 43), "│         [F1] Help key pressed           │");
  console.keys.clear();
  console.cells = before;
  screen.windows.depth = 0;
  // Up moves the bar to #9, but the list starts again on the current size after the help box.
  // Enter therefore chooses 3, and the move is lost.
  console.Press({screen::KeyUp, screen::KeyF1});
  console.Key(27);
  console.Key(13);
  Run();
  EXPECT_EQ(size, 3);
  EXPECT_EQ(fs.ReadWhole("TORB.CFG"), "3\r\n");
  EXPECT_EQ(console.cells, before);
}

}  // namespace
}  // namespace torb::setup

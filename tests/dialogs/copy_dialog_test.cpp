/*
 * Drives the copy dialog with scripted keys against a fake console and a fake file system, then
 * checks the screen, the files and the returned flag. Keys are queued first, because Run reads
 * them until the dialog returns or the queue is empty. An empty queue throws OutOfKeys, which
 * leaves the screen as it was drawn at that moment, so a test can look at an open dialog or error
 * box. A run that returns must have put back the cells saved in before.
 */
#include "dialogs/copy_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fake_console.h"
#include "fake_file_system.h"
#include "screen/keys.h"
#include "screen/window_store.h"

namespace torb::dialogs {
namespace {

using testing::AttrAt;
using testing::Ch;
using testing::Ext;
using testing::FakeConsole;
using testing::FakeFileSystem;
using testing::FsOp;
using testing::OutOfKeys;
using testing::RowText;

// The copy dialog at row 5, column 5: box rows 5-9, columns 5-72.
class CopyDialogTest : public ::testing::Test {
 protected:
  // The pattern goes in before the snapshot, so a cell that the dialog changes and fails to
  // restore differs from before.
  CopyDialogTest() : screen(console) {
    screen::ResetWindows(screen);
    testing::FillPattern(console);
    before = console.cells;
    fs.WriteWhole("SRC.SET", "10\r\n1\r\n");
  }

  // When OutOfKeys is thrown the assignment does not happen, so copied keeps its earlier value; it
  // tells something only after a run that returns.
  void Run(std::string_view destination) { copied = CopyFileDialog(screen, fs, 5, 5, destination); }
  void Enter() { console.Key(13); }

  // Declared ahead of screen, which is built on it: members are constructed in the order of their
  // declaration.
  FakeConsole console;
  screen::Screen screen;
  FakeFileSystem fs;
  platform::CellGrid before{};
  bool copied = false;
};

TEST_F(CopyDialogTest, ShowsBothFieldsWithTheProposedDestination) {
  console.Type("SRC.SET");
  Enter();
  EXPECT_THROW(Run("PRNT.SET"), OutOfKeys);  // now in the TO field
  EXPECT_EQ(RowText(console, 5, 5, 3), "┌──");
  EXPECT_EQ(RowText(console, 5, 72, 1), "┐");
  EXPECT_EQ(RowText(console, 6, 5, 20), "│FROM: SRC.SET      ");
  EXPECT_EQ(RowText(console, 8, 5, 20), "│  TO: PRNT.SET     ");
  EXPECT_EQ(RowText(console, 9, 5, 1), "└");
  const screen::Attr bar = screen.colors().bar;
  EXPECT_EQ(AttrAt(console, 6, 12), bar);
  EXPECT_EQ(AttrAt(console, 6, 70), bar);  // 59 cells of field colour
  EXPECT_EQ(AttrAt(console, 8, 12), bar);
  EXPECT_EQ(AttrAt(console, 6, 6), screen.colors().text);
}

TEST_F(CopyDialogTest, SuccessfulCopySetsRetryAndRestoresTheScreen) {
  console.Type("SRC.SET");
  Enter();
  // The first Enter accepts FROM, this one the proposed name in TO.
  Enter();
  Run("PRNT.SET");
  EXPECT_EQ(fs.ReadWhole("PRNT.SET"), "10\r\n1\r\n");
  EXPECT_TRUE(copied);
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(screen.windows.depth, 0);
}

TEST_F(CopyDialogTest, TypedDestinationIsUsed) {
  console.Type("SRC.SET");
  Enter();
  // Alt-C empties the field, so the typed name takes the place of the proposed one and is not
  // mixed with it.
  console.Press({screen::KeyAltC});
  console.Type("OTHER.SET");
  Enter();
  Run("PRNT.SET");
  EXPECT_EQ(fs.ReadWhole("OTHER.SET"), "10\r\n1\r\n");
  EXPECT_FALSE(fs.Exists("PRNT.SET"));
}

TEST_F(CopyDialogTest, LeavingChangesNoFlag) {
  struct Case {
    const char* what;
    std::vector<screen::Key> keys;
  } cases[] = {
      {"empty FROM", {Ch('\r')}},
      {"Up in FROM", {Ch('S'), Ext(screen::KeyUp)}},
      {"PgUp in FROM", {Ch('S'), Ext(screen::KeyPgUp)}},
      {"F9 in FROM", {Ch('S'), Ext(screen::KeyF9)}},
      {"Up in TO", {Ch('S'), Ch('\r'), Ext(screen::KeyUp)}},
      {"emptied TO", {Ch('S'), Ch('\r'), Ext(screen::KeyAltC), Ch('\r')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // No file is called S, yet no error box comes up: FROM is looked for only once TO has been
    // accepted, and each of these cases leaves before that. KeysLeft at the end shows that the
    // last key was the one that left.
    console.keys.assign(c.keys.begin(), c.keys.end());
    Run("PRNT.SET");
    EXPECT_FALSE(copied);
    EXPECT_FALSE(fs.Exists("PRNT.SET"));
    EXPECT_EQ(console.cells, before);
    EXPECT_EQ(console.KeysLeft(), 0u);
  }
}

TEST_F(CopyDialogTest, MissingFromFileIsShownThenAskedAgain) {
  console.Type("NOPE.SET");
  Enter();
  Enter();
  EXPECT_THROW(Run("PRNT.SET"), OutOfKeys);
  EXPECT_NE(RowText(console, 10).find("Can't find FROM: file - Try Again."), std::string::npos);
  EXPECT_NE(RowText(console, 12).find("OCCURED AT FromFile"), std::string::npos);

  console.keys.clear();
  // The run above ended in an exception with its windows still open, so the depth, the cells and
  // the keys are set back by hand before the dialog is run again.
  screen.windows.depth = 0;
  console.cells = before;
  console.Type("NOPE.SET");
  Enter();
  Enter();
  console.Key(27);  // closes the error screen
  Enter();          // empty FROM leaves
  Run("PRNT.SET");
  EXPECT_FALSE(copied);
  EXPECT_EQ(console.cells, before);
}

TEST_F(CopyDialogTest, FailedCopyShowsItsCode) {
  // A directory gets past the check for a missing FROM file and fails only in the copy itself,
  // hence the other message and location.
  fs.MakeDirectory("ADIR");
  console.Type("ADIR");
  Enter();
  Enter();
  EXPECT_THROW(Run("PRNT.SET"), OutOfKeys);
  EXPECT_NE(RowText(console, 10).find("Copy Unsuccessful-Error Code = 4"), std::string::npos);
  EXPECT_NE(RowText(console, 12).find("OCCURED AT CopyFile-FCopy"), std::string::npos);
}

TEST_F(CopyDialogTest, WriteProtectedDiskGoesToTheErrorScreen) {
  fs.Fail(FsOp::kCreate, platform::DosError::kWriteProtected);
  console.Type("SRC.SET");
  Enter();
  Enter();
  // Esc closes the error screen, and Enter on the FROM field, empty again, leaves the dialog.
  console.Key(27);
  Enter();
  Run("PRNT.SET");
  EXPECT_FALSE(copied);
  EXPECT_EQ(console.cells, before);

  // The failure set by Fail is used up by one create, so it is set again for the second run.
  fs.Fail(FsOp::kCreate, platform::DosError::kWriteProtected);
  console.Type("SRC.SET");
  Enter();
  Enter();
  EXPECT_THROW(Run("PRNT.SET"), OutOfKeys);
  EXPECT_NE(RowText(console, 10).find("Copy Unsuccessful-Error Code = 70"), std::string::npos);
  EXPECT_EQ(RowText(console, 15).find("DISK DRIVE ERROR"), std::string::npos);
}

TEST_F(CopyDialogTest, DriveNotReadyShowsTheDiskBoxUntilEsc) {
  fs.Fail(FsOp::kCreate, platform::DosError::kDriveNotReady);
  console.Type("SRC.SET");
  Enter();
  Enter();
  Enter();  // ignored by the box
  console.Type("x");
  EXPECT_THROW(Run("PRNT.SET"), OutOfKeys);
  EXPECT_EQ(RowText(console, 14, 26, 30), "┌────────────────────────────┐");
  EXPECT_EQ(RowText(console, 15, 26, 30), "│ DISK DRIVE ERROR DETECTED. │");
  EXPECT_EQ(RowText(console, 16, 26, 30), "│ PLEASE SEE THAT THE DISK   │");
  EXPECT_EQ(RowText(console, 17, 26, 30), "│ DRIVE SPECIFIED EXISTS AND │");
  EXPECT_EQ(RowText(console, 18, 26, 30), "│ IS READY.                  │");
  EXPECT_EQ(RowText(console, 19, 26, 30), "├────────────────────────────┤");
  EXPECT_EQ(RowText(console, 20, 26, 30), "│  PRESS [ESC] TO CONTINUE   │");
  EXPECT_EQ(RowText(console, 21, 26, 30), "└────────────────────────────┘");
  EXPECT_EQ(AttrAt(console, 15, 28), screen::AttrError);

  // Esc closes it and the user is back in FROM; the copy then works.
  console.keys.clear();
  screen.windows.depth = 0;
  console.cells = before;
  fs.Fail(FsOp::kCreate, platform::DosError::kDriveNotReady);
  console.Type("SRC.SET");
  Enter();
  Enter();
  console.Key(27);
  // FROM has to be typed again after the box, while TO still offers PRNT.SET and needs only Enter.
  // The second create succeeds.
  console.Type("SRC.SET");
  Enter();
  Enter();
  Run("PRNT.SET");
  EXPECT_TRUE(copied);
  EXPECT_EQ(fs.ReadWhole("PRNT.SET"), "10\r\n1\r\n");
  EXPECT_EQ(console.cells, before);
}

TEST_F(CopyDialogTest, LongProposedNameInTheCurrentDirectoryIsOfferedShort) {
  // The fake's current directory is its root.
  const std::string in_cwd = fs.root() + "/" + std::string(60 - fs.root().size(), 'L') + ".SET";
  // The length is 65 whatever the root: its own size, the slash, 60 minus that size in Ls, and 4
  // for the extension. This needs a root of at most 60 characters, since the unsigned subtraction
  // would wrap beyond that.
  ASSERT_GT(in_cwd.size(), 57u);
  console.Type("SRC.SET");
  Enter();
  EXPECT_THROW(Run(in_cwd), OutOfKeys);
  EXPECT_EQ(RowText(console, 8, 12, 4), "LLLL");
}

}  // namespace
}  // namespace torb::dialogs

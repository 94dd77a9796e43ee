/*
 * Runs the missing-file dialog on a fake console and checks the drawn cells, the returned choice
 * and the restored screen. The two layout tests queue no keys, so the dialog draws itself and then
 * throws OutOfKeys, which leaves the drawing in place to be read. The choice test queues a whole
 * conversation per case and compares the console before and after it. The splitting of a name into
 * file and directory is tested apart, without a console.
 */
#include "dialogs/missing_file.h"

#include <gtest/gtest.h>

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
using testing::OutOfKeys;
using testing::RowText;

class MissingFileTest : public ::testing::Test {
 protected:
  MissingFileTest() : screen(console) { screen::ResetWindows(screen); }

  void Run(std::string_view name) { choice = MissingFileDialog(screen, fs, 5, 10, name); }

  // Must stay above screen: members are built in declaration order and screen is constructed from
  // console.
  FakeConsole console;
  screen::Screen screen;
  FakeFileSystem fs;
  // Keeps its earlier value when Run throws, because the assignment is then never reached.
  MissingFileChoice choice = MissingFileChoice::kNothing;
};

TEST_F(MissingFileTest, DialogShowsTheFileThePathAndTheChoices) {
  EXPECT_THROW(Run("/data/torb/PRNT.SET"), OutOfKeys);
  EXPECT_EQ(RowText(console, 5, 10, 38), "┌────────────────────────────────────┐");
  EXPECT_EQ(RowText(console, 6, 12, 32), "╔══════════════════════════════╗");
  EXPECT_EQ(RowText(console, 7, 10, 38), "│ ║  ERROR HANDLER: MISSING FILE ║   │");
  EXPECT_EQ(RowText(console, 10, 15, 26), "╔════════════════════════╗");
  EXPECT_EQ(RowText(console, 11, 15, 26), "║ 1.  Ignore, if possible║");
  EXPECT_EQ(RowText(console, 12, 15, 26), "║ 2.  Quit               ║");
  EXPECT_EQ(RowText(console, 13, 15, 26), "║ 3.  Copy missing file  ║");
  EXPECT_EQ(RowText(console, 16, 10, 38), "│    Missing File: PRNT.SET          │");
  EXPECT_EQ(RowText(console, 17, 10, 38), "│    In Path: /data/torb             │");
  EXPECT_EQ(RowText(console, 21, 21, 15), "(SELECT NUMBER)");
  EXPECT_EQ(RowText(console, 22, 10, 38), "└────────────────────────────────────┘");
  const auto& colors = screen.colors();
  EXPECT_EQ(AttrAt(console, 7, 15), colors.bright);
  // Adding 128 sets the top bit of the attribute byte, which makes the prompt blink.
  EXPECT_EQ(AttrAt(console, 21, 21), colors.text.value + 128);
  EXPECT_EQ(AttrAt(console, 11, 17), colors.bright);  // hot digit of item 1
  EXPECT_EQ(AttrAt(console, 12, 17), colors.bar);     // Quit is marked first
  EXPECT_EQ(AttrAt(console, 11, 18), colors.text);
}

TEST_F(MissingFileTest, LongDirectoryIsCutInsideTheBox) {
  EXPECT_THROW(Run("/a/very/long/directory/name/that/goes/on/and/on/PRNT.SET"), OutOfKeys);
  // The tail of the path is kept: two dots and the last 21 characters fill the 23 cells between
  // the label and the frame.
  EXPECT_EQ(RowText(console, 17, 10, 38), "│    In Path: ..e/that/goes/on/and/on│");
}

TEST_F(MissingFileTest, Choices) {
  struct Case {
    const char* what;
    std::vector<screen::Key> keys;
    MissingFileChoice choice;
  } cases[] = {
      {"1 ignores", {Ch('1')}, MissingFileChoice::kIgnore},
      {"2 quits", {Ch('2')}, MissingFileChoice::kQuit},
      {"Enter takes the marked Quit", {Ch('\r')}, MissingFileChoice::kQuit},
      {"Up Enter takes Ignore", {Ext(screen::KeyUp), Ch('\r')}, MissingFileChoice::kIgnore},
      {"Esc chooses nothing", {Ch('\x1b')}, MissingFileChoice::kNothing},
      // Copy, then Up leaves the copy dialog without copying: look again.
      {"3 copies, then looks again", {Ch('3'), Ext(screen::KeyUp)}, MissingFileChoice::kRetry},
      {"Down Enter copies", {Ext(screen::KeyDown), Ch('\r'), Ch('\r')}, MissingFileChoice::kRetry},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::FillPattern(console);
    // Taken after the fill, so the comparison below fails if the dialog leaves a drawn cell
    // behind.
    auto before = console.cells;
    console.keys.assign(c.keys.begin(), c.keys.end());
    Run(fs.Path("PRNT.SET"));
    EXPECT_EQ(choice, c.choice);
    // A key left over would mean that the dialog returned earlier than the case expects.
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(console.cells, before);
    EXPECT_EQ(screen.windows.depth, 0);
  }
}

TEST(SplitMissingName, FileAndDirectory) {
  // A bare name gives an empty directory, while a file directly under the root keeps "/", so the
  // two cases stay distinct.
  struct Case {
    const char* name;
    const char* file;
    const char* directory;
  } cases[] = {
      {"/data/torb/PRNT.SET", "PRNT.SET", "/data/torb"},
      {"PRNT.SET", "PRNT.SET", ""},
      {"/PRNT.SET", "PRNT.SET", "/"},
      {"sub/TORB.CFG", "TORB.CFG", "sub"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SplitName split = SplitMissingName(c.name);
    EXPECT_EQ(split.file, c.file);
    EXPECT_EQ(split.directory, c.directory);
  }
}

}  // namespace
}  // namespace torb::dialogs

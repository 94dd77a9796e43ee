/*
 * Reads files of comma-separated items and checks the items, the status, the DOS error and the
 * name used. ReadItemFile looks for the file, shows a dialog while it is missing, and then turns
 * its lines into items; ItemReader does the splitting for text that arrives in pieces, and
 * TakeItem cuts one item off a string. The fixture supplies a fake console for the dialog and a
 * fake file system for the files. A dialog answer has to be queued before the read, or OutOfKeys
 * is thrown.
 */
#include "setup/item_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_console.h"
#include "fake_file_system.h"
#include "screen/window_store.h"

namespace torb::dialogs {
namespace {

using testing::FakeConsole;
using testing::FakeFileSystem;
using testing::FsOp;
using testing::OutOfKeys;
using testing::RowText;
using Items = std::vector<std::string>;

class ItemFileTest : public ::testing::Test {
 protected:
  // The window stack is reset before any test reads, because the missing-file dialog opens windows
  // on this screen. The console member is declared first, as the screen is built from it.
  ItemFileTest() : screen(console) { screen::ResetWindows(screen); }

  // Reads `name` and returns its items.
  Items Read(std::string_view name) {
    // The items are returned and the rest is kept in the fixture, so a test can check both. Every
    // call overwrites the outcome of the one before.
    ItemFile file = ReadItemFile(screen, fs, name);
    status = file.status;
    error = file.error;
    used_name = file.name;
    return file.items;
  }

  FakeConsole console;
  screen::Screen screen;
  FakeFileSystem fs;
  ItemFileStatus status = ItemFileStatus::kRead;
  // Starts with a value, so that a test expecting nullopt proves that the read has cleared it.
  std::optional<platform::DosError> error = platform::DosError::kInvalidFunction;  // not read yet
  std::string used_name;
};

// Commas and line ends separate items, blanks around an item and quotes are dropped. An empty item
// counts between commas and on an empty line, but not after a trailing comma. Text without a
// closing CR is left out, as the "2" in "1\r\n2".
TEST_F(ItemFileTest, ItemsOfLines) {
  struct Case {
    const char* what;
    std::string bytes;
    Items items;
  } cases[] = {
      {"two settings lines", "3\r\n1\r\n", {"3", "1"}},
      {"empty item between commas", "a, b,,c\r\n", {"a", "b", "", "c"}},
      {"trailing comma gives no empty item", "a,b,\r\nz\r\n", {"a", "b", "z"}},
      {"quotes vanish", "\"HP\",2\r\n", {"HP", "2"}},
      {"quoted text keeps its inner blanks", "\"  x y  \"\r\n", {"x y"}},
      {"empty line is one empty item", "1\r\n\r\n2\r\n", {"1", "", "2"}},
      {"text after the last CR is not used", "1\r\n2", {"1"}},
      {"blanks around items", "  10  \r\n  1 \r\n", {"10", "1"}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs.WriteWhole("S.SET", c.bytes);
    EXPECT_EQ(Read("S.SET"), c.items);
    EXPECT_EQ(status, ItemFileStatus::kRead);
  }
}

TEST_F(ItemFileTest, LinesAcrossTheChunkBoundaryReadAsIfWhole) {
  // The lengths are set around a chunk of 2042 bytes. 2000 letters with CR LF stop 40 bytes short
  // of it, 2040 with CR LF fill it exactly, 2041 leave room for the CR alone, and 3000 cannot fit
  // in one chunk.
  const std::string a2000(2000, 'a');
  const std::string a2040(2040, 'a');
  const std::string a2041(2041, 'a');
  const std::string b3000(3000, 'b');
  struct Case {
    const char* what;
    std::string bytes;
    Items items;
  } cases[] = {
      // The second line runs from byte 2002 to byte 2106.
      {"line across the boundary",
       a2000 + "\r\n" + "xyz," + std::string(100, 'c') + "\r\nend\r\n",
       {a2000, "xyz", std::string(100, 'c'), "end"}},
      // CR LF are bytes 2041 and 2042: the line ends exactly with chunk 1.
      {"line ends at the boundary", a2040 + "\r\nnext\r\n", {a2040, "next"}},
      // CR is the last byte of chunk 1, its LF the first of chunk 2.
      {"CR and LF split by the boundary", a2041 + "\r\nnext,1\r\n", {a2041, "next", "1"}},
      // A line longer than a whole chunk, then one more.
      {"line longer than a chunk", "x\r\n" + b3000 + "\r\n7\r\n", {"x", b3000, "7"}},
      // A quote right at the boundary.
      {"quote at the boundary", std::string(2041, 'q') + "\"\r\n", {std::string(2041, 'q')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs.WriteWhole("BIG.SET", c.bytes);
    EXPECT_EQ(Read("BIG.SET"), c.items);
    EXPECT_EQ(status, ItemFileStatus::kRead);
  }
}

TEST(ItemReader, PiecesOfAnySizeGiveTheSameItems) {
  const std::string text = "a,b\r\n\"q\",, x \r\n\r\nlast,\r\ntail";
  Items whole;
  // Gives the whole text in one call as the measure for the pieces. The items are already in the
  // vector after Feed, with no closing call, so the unfinished "tail" never shows up.
  ItemReader(whole).Feed(text);
  // With pieces of one character every CR is parted from its LF and every quote from its text, so
  // the reader has to carry its state from one Feed to the next.
  for (size_t piece = 1; piece <= 7; ++piece) {
    SCOPED_TRACE(piece);
    Items pieces;
    ItemReader reader(pieces);
    for (size_t at = 0; at < text.size(); at += piece) {
      // The text has 28 characters, so the last piece is often short: with pieces of 5 it is the 3
      // left over, and substr cuts it there.
      reader.Feed(std::string_view(text).substr(at, piece));
    }
    EXPECT_EQ(pieces, whole);
  }
  EXPECT_EQ(whole, (Items{"a", "b", "q", "", "x", "", "last"}));
}

TEST_F(ItemFileTest, NameWithBlanksIsLookedForWithout) {
  fs.WriteWhole("AB.SET", "5\r\n");
  // The blank inside the name goes as well as those at the ends, and the tab counts as a blank.
  // The name reported is the stripped one.
  EXPECT_EQ(Read(" A B.SET\t"), Items{"5"});
  EXPECT_EQ(used_name, "AB.SET");
}

TEST_F(ItemFileTest, ExistingNameWithBlankIsTakenAsItIs) {
  fs.MakeDirectory("My Dir");
  fs.WriteWhole("My Dir/PRNT.SET", "10\r\n1\r\n");
  // The name is tried as given before blanks are taken out; stripping first would look for "MyDir"
  // and miss the file.
  EXPECT_EQ(Read(fs.Path("My Dir/PRNT.SET")), (Items{"10", "1"}));
  EXPECT_EQ(used_name, fs.Path("My Dir/PRNT.SET"));
}

TEST_F(ItemFileTest, MissingFileChoices) {
  struct Case {
    const char* key;
    ItemFileStatus status;
  } cases[] = {{"1", ItemFileStatus::kIgnored}, {"2", ItemFileStatus::kQuit}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    // A pattern under the dialog makes the later comparison meaningful: closing the dialog must
    // bring back each cell.
    testing::FillPattern(console);
    auto before = console.cells;
    console.Type(c.key);
    EXPECT_EQ(Read("GONE.SET"), Items{});
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(console.cells, before);
    EXPECT_EQ(screen.windows.depth, 0);
  }
}

TEST_F(ItemFileTest, EscShowsTheDialogAgainWhileTheFileIsMissing) {
  // Esc makes no choice, so the file is looked for again, is still missing, and the dialog
  // returns.
  console.Key(27);
  // The second showing runs out of keys: the dialog came back.
  EXPECT_THROW(Read("GONE.SET"), OutOfKeys);
  EXPECT_EQ(RowText(console, 7, 15, 27), "ERROR HANDLER: MISSING FILE");
}

TEST_F(ItemFileTest, MissingFileCopiedInTheDialogIsThenRead) {
  fs.MakeDirectory("disk");
  fs.WriteWhole("disk/PRNT.SET", "10\r\n1\r\n");
  testing::FillPattern(console);
  auto before = console.cells;
  console.Type("3");
  console.Type(fs.Path("disk/PRNT.SET"));
  console.Key(13);  // FROM
  console.Key(13);  // TO, as proposed: the missing name
  // The copy made from the dialog creates the missing file, and the same call then goes on to read
  // it, so the caller sees an ordinary kRead.
  EXPECT_EQ(Read(fs.Path("PRNT.SET")), (Items{"10", "1"}));
  EXPECT_EQ(status, ItemFileStatus::kRead);
  EXPECT_EQ(fs.ReadWhole("PRNT.SET"), "10\r\n1\r\n");
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(console.cells, before);
}

// A file that goes away between the look and the open is a failed read
// with its DOS error (2, "file not found"), not the user's Ignore.
TEST_F(ItemFileTest, FailedOpenGivesItsDosError) {
  for (platform::DosError failure :
       {platform::DosError::kAccessDenied, platform::DosError::kFileNotFound}) {
    SCOPED_TRACE(failure);
    // The file must exist so that the look finds it and no dialog appears; the failure set next
    // hits the open alone.
    fs.WriteWhole("S.SET", "1\r\n");
    fs.Fail(FsOp::kOpen, failure);
    EXPECT_EQ(Read("S.SET"), Items{});
    EXPECT_EQ(status, ItemFileStatus::kReadError);
    EXPECT_EQ(error, failure);
  }
}

TEST_F(ItemFileTest, EmptyNameReadsNothingAndIsNoFailure) {
  EXPECT_EQ(Read(""), Items{});
  EXPECT_EQ(status, ItemFileStatus::kRead);
  EXPECT_EQ(error, std::nullopt);
  EXPECT_TRUE(console.keys.empty());  // no dialog asked anything
}

// TakeItem shortens the string it is given: the item and its comma go, the rest stays. Blanks are
// kept, unlike in a file read. "x," and "x" both leave an empty rest, so the rest alone does not
// show whether a comma was there.
TEST(Extract, TakesTheItemBeforeTheFirstComma) {
  struct Case {
    std::string text, item, rest;
  } cases[] = {
      {"a,b,c", "a", "b,c"}, {" a ,b", " a ", "b"}, {"abc", "abc", ""},
      {"", "", ""},          {",x", "", "x"},       {"x,", "x", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A copy, because the table is const and the call changes its argument.
    std::string text = c.text;
    EXPECT_EQ(TakeItem(text), c.item);
    EXPECT_EQ(text, c.rest);
  }
}

}  // namespace
}  // namespace torb::dialogs

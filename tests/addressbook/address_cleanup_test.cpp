#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "addressbook/address_book.h"
#include "book_fixture.h"
#include "platform/codepage/cp437.h"
#include "screen/keys.h"

namespace torb::addressbook {
namespace {

using testing::FsOp;

class CleanUpTest : public BookTest {
 protected:
  CleanUpTest() {
    testing::FillPattern(console);
    before = console.cells;
  }
  ChangeResult CleanUp() { return CompactAddressFile(book, fs, screen, context); }
  void Start(const std::string& file) {
    fs.WriteWhole("ENV.DAT", file);
    ASSERT_EQ(Load(), LoadResult::kLoaded);
  }

  platform::CellGrid before{};
};

TEST_F(CleanUpTest, ActiveRecordsAreRenumberedWithoutGaps) {
  Start(Rec("One", "A", "1") + Deleted("Two", "B", "2") + Rec("Three", "C", "3") +
        Deleted("Four", "D", "4") + Rec("Five", "E", "5"));
  EXPECT_EQ(CleanUp(), ChangeResult::kDone);
  EXPECT_EQ(File(), Rec("One", "A", "1") + Rec("Three", "C", "2") + Rec("Five", "E", "3"));
  EXPECT_FALSE(fs.Exists("ENV.NEW"));
  EXPECT_EQ(book.count(), 3);
  // The index uses the new numbers: "Five" sorts first and is record 3 now.
  EXPECT_EQ(book.index[0].substr(0, 4), "Five");
  EXPECT_EQ(book.index[0].substr(62), "3  ");
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(screen.windows.depth, 0);
}

TEST_F(CleanUpTest, AFileWithoutDeletedRecordsKeepsItsContents) {
  const std::string file = Rec("B", "X", "1") + Rec("A", "Y", "2", "street", "123");
  Start(file);
  EXPECT_EQ(CleanUp(), ChangeResult::kDone);
  EXPECT_EQ(File(), file);
}

TEST_F(CleanUpTest, AllDeletedGivesAnEmptyFile) {
  Start(Deleted("A", "X", "1") + Deleted("B", "Y", "2"));
  EXPECT_EQ(CleanUp(), ChangeResult::kDone);
  EXPECT_EQ(File(), "");
  EXPECT_EQ(book.count(), 0);
}

TEST_F(CleanUpTest, ALeftoverLargerEnvNewAddsNothing) {
  std::string leftover;
  for (int n = 1; n <= 5; ++n) {
    leftover += Rec("Stale", "Z", Num(n));
  }
  fs.WriteWhole("ENV.NEW", leftover);
  Start(Deleted("A", "X", "1") + Rec("B", "Y", "2"));
  EXPECT_EQ(CleanUp(), ChangeResult::kDone);
  EXPECT_EQ(File(), Rec("B", "Y", "1"));
  EXPECT_FALSE(fs.Exists("ENV.NEW"));
}

TEST_F(CleanUpTest, WritesFlushesThenRenamesOverTheOldFileInOneStep) {
  Start(Rec("A", "X", "1") + Deleted("B", "Y", "2"));
  fs.log.clear();
  EXPECT_EQ(CleanUp(), ChangeResult::kDone);
  std::vector<std::string> changes;
  for (const std::string& entry : fs.log) {
    if (entry.find("ENV.NEW") != std::string::npos || entry.starts_with("remove")) {
      changes.push_back(entry);
    }
  }
  EXPECT_EQ(changes, (std::vector<std::string>{"create ENV.NEW", "write ENV.NEW 450",
                                               "sync ENV.NEW", "rename ENV.NEW ENV.DAT"}));
}

TEST_F(CleanUpTest, ShowsThePanelAndProgressMarks) {
  std::string file;
  for (int n = 1; n <= 30; ++n) {
    file += Rec("Name " + std::to_string(n), "C", Num(n));
  }
  Start(file);
  std::vector<std::string> rows;
  fs.before = [&](FsOp op) {
    if (op == FsOp::kRename) {
      for (int r = 12; r <= 23; ++r) {
        rows.push_back(testing::RowText(console, r));
      }
    }
  };
  EXPECT_EQ(CleanUp(), ChangeResult::kDone);
  ASSERT_EQ(rows.size(), 12u);
  auto row = [&](int r) { return rows[static_cast<size_t>(r - 12)]; };
  auto cells = [&](int r, int from, int count) {
    // Rows are UTF-8 with multi-byte frame glyphs; compare by decoding to CP437.
    return platform::Utf8(
        platform::Cp437(row(r)).substr(static_cast<size_t>(from - 1), static_cast<size_t>(count)));
  };
  std::string line;
  std::string marks;
  for (int i = 0; i < 23; ++i) {
    line += "─";
    marks += "░";
  }
  EXPECT_EQ(cells(12, 26, 25), "┌" + line + "┐");
  EXPECT_EQ(cells(13, 26, 25), "│    SYSTEM WORKING     │");
  // Columns 27 to 49 for records 1 to 23; records 24 to 30 on column 27.
  EXPECT_EQ(cells(15, 26, 25), "│" + marks + "│");
  EXPECT_EQ(cells(16, 26, 25), "└" + line + "┘");
  EXPECT_EQ(cells(23, 17, 22), "[F6]-CleanUp Data File");
  EXPECT_EQ(testing::AttrAt(console, 15, 27), before.At(15, 27).attr.value);
  EXPECT_EQ(console.cells, before);
}

// The panel is shown before the book is read afresh, and each mark as soon
// as it is drawn: the clean-up reads no keys, so nothing else would show
// them while it runs.
TEST_F(CleanUpTest, ShowsThePanelAndEachMarkWhileItWorks) {
  std::string file;
  for (int n = 1; n <= 30; ++n) {
    file += Rec("Name " + std::to_string(n), "C", Num(n));
  }
  Start(file);
  int opens = 0;
  fs.before = [&](FsOp op) { opens += op == FsOp::kOpen ? 1 : 0; };
  std::vector<int> opens_at_show;
  std::vector<int> marks_at_show;
  console.on_progress = [&] {
    EXPECT_EQ(testing::RowText(console, 13, 31, 14), "SYSTEM WORKING");
    const std::string marks = platform::Cp437(testing::RowText(console, 15, 27, 23));
    opens_at_show.push_back(opens);
    marks_at_show.push_back(static_cast<int>(std::count(marks.begin(), marks.end(), '\xB0')));
  };
  EXPECT_EQ(CleanUp(), ChangeResult::kDone);
  ASSERT_FALSE(opens_at_show.empty());
  EXPECT_EQ(opens_at_show[0], 0);  // shown before the book is opened afresh
  // The panel, then one showing per record: 23 marks, then record 24 to 30
  // on column 27.
  EXPECT_EQ(marks_at_show,
            (std::vector<int>{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                              16, 17, 18, 19, 20, 21, 22, 23, 23, 23, 23, 23, 23, 23, 23}));
}

// A failure at any step leaves "ENV.DAT" as it was, the book loaded from
// it, no "ENV.NEW", and the failure on the error screen.
TEST_F(CleanUpTest, AFailureAtAnyStepLeavesTheBookWhole) {
  const std::string file = Rec("One", "A", "1") + Deleted("Two", "B", "2") +
                           Rec("Three", "C", "3") + Rec("Four", "D", "4");
  struct Case {
    const char* name;
    FsOp op;
    int skip;
    platform::DosError error;
    const char* message;
  } cases[] = {
      {"create ENV.NEW", FsOp::kCreate, 0, platform::DosError::kAccessDenied,
       "Clean-up not done, ENV.DAT kept - access denied."},
      {"first write", FsOp::kWrite, 0, platform::DosError::kDiskFull,
       "Clean-up not done, ENV.DAT kept - disk full."},
      {"last write", FsOp::kWrite, 2, platform::DosError::kDiskFull,
       "Clean-up not done, ENV.DAT kept - disk full."},
      {"sync", FsOp::kSync, 0, platform::DosError::kGeneralFailure,
       "Clean-up not done, ENV.DAT kept - disk error 31."},
      {"rename", FsOp::kRename, 0, platform::DosError::kAccessDenied,
       "Clean-up not done, ENV.DAT kept - access denied."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(file);
    watched.seen.clear();
    fs.Fail(c.op, c.error, c.skip);
    console.Key(screen::KeyEsc);
    EXPECT_EQ(CleanUp(), ChangeResult::kFailed);
    EXPECT_EQ(File(), file);
    EXPECT_FALSE(fs.Exists("ENV.NEW"));
    EXPECT_EQ(book.count(), 3);
    EXPECT_NE(book.handle, 0);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].first, c.message);
    EXPECT_EQ(Errors()[0].second, "OCCURED AT CleanUp");
    EXPECT_EQ(console.cells, before);
    EXPECT_EQ(screen.windows.depth, 0);
  }
}

// The message names the real reason, whole, within the error screen's 74
// columns: a rename the system refuses (a book mounted over another file)
// is not blamed on another torb, and another torb's lock fits too.
TEST_F(CleanUpTest, TheReasonIsShownWholeAndOnlyALockBlamesAnotherTorb) {
  const std::string file = Rec("One", "A", "1") + Deleted("Two", "B", "2");
  struct Case {
    FsOp op;
    platform::DosError error;
    std::string message;
  } cases[] = {
      {FsOp::kRename, platform::DosError::kBusy,
       "Clean-up not done, ENV.DAT kept - in use by the system."},
      {FsOp::kLock, platform::DosError::kSharingViolation,
       "Clean-up not done, ENV.DAT kept - another torb is changing it, try again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Start(file);
    watched.seen.clear();
    fs.Fail(c.op, c.error);
    if (c.op == FsOp::kLock) {
      fs.Fail(c.op, c.error);  // held at the first try and past the wait
    }
    console.Key(screen::KeyEsc);
    EXPECT_EQ(CleanUp(), ChangeResult::kFailed);
    EXPECT_EQ(File(), file);
    EXPECT_FALSE(fs.Exists("ENV.NEW"));
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_LE(c.message.size(), 74u);
    EXPECT_EQ(Errors()[0].first, c.message);
    EXPECT_EQ(console.cells, before);
  }
}

TEST_F(CleanUpTest, ADiskThatFillsUpHalfWayLeavesTheBookWhole) {
  const std::string file = Rec("One", "A", "1") + Deleted("Two", "B", "2") + Rec("Three", "C", "3");
  Start(file);
  fs.SetDiskSpace(600);  // room for one record and a bit
  console.Key(screen::KeyEsc);
  EXPECT_EQ(CleanUp(), ChangeResult::kFailed);
  EXPECT_EQ(File(), file);
  EXPECT_FALSE(fs.Exists("ENV.NEW"));
}

TEST_F(CleanUpTest, AReadOnlyAddressFileIsNotReplaced) {
  const std::string file = Rec("One", "A", "1") + Deleted("Two", "B", "2");
  Start(file);
  ASSERT_TRUE(fs.SetReadOnly("ENV.DAT", true).ok());
  console.Key(screen::KeyEsc);
  EXPECT_EQ(CleanUp(), ChangeResult::kFailed);
  EXPECT_EQ(File(), file);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].first, "Clean-up not done, ENV.DAT kept - ENV.DAT is read-only.");
  EXPECT_EQ(fs.Calls(FsOp::kCreate), 0);
}

// ENV.DAT a link to a device (a node of the test's own with the null
// device's numbers): the clean-up would put a plain file in the node's
// place. It is refused and said so; the node, the link and the directory
// the node is in are as they were.
TEST_F(CleanUpTest, AnAddressFileThatIsADeviceIsNotReplaced) {
  fs.MakeDirectory("dev");
  if (!fs.MakeDevice("dev/null", testing::FakeFileSystem::Device::kNull)) {
    GTEST_SKIP() << "making a device node needs root";
  }
  fs.MakeLink("ENV.DAT", "dev/null");
  ASSERT_EQ(Load(), LoadResult::kLoaded);
  console.Key(screen::KeyEsc);
  EXPECT_EQ(CleanUp(), ChangeResult::kFailed);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].first, "Clean-up not done, ENV.DAT kept - ENV.DAT is not a plain file.");
  EXPECT_TRUE(fs.IsCharacterDevice("dev/null"));
  EXPECT_TRUE(std::filesystem::is_symlink(fs.Path("ENV.DAT")));
  EXPECT_FALSE(fs.Exists("dev/ENV.NEW"));
  EXPECT_FALSE(fs.Exists("ENV.NEW"));
  EXPECT_EQ(console.cells, before);
}

TEST_F(CleanUpTest, TheFileInAPathDirectoryIsCleanedWhereItIs) {
  fs.MakeDirectory("data");
  fs.WriteWhole("data/ENV.DAT", Deleted("A", "X", "1") + Rec("B", "Y", "2"));
  fs.env["PATH"] = fs.Path("data");
  ASSERT_EQ(Load(), LoadResult::kLoaded);
  EXPECT_EQ(CleanUp(), ChangeResult::kDone);
  EXPECT_EQ(File("data/ENV.DAT"), Rec("B", "Y", "1"));
  EXPECT_FALSE(fs.Exists("data/ENV.NEW"));
  EXPECT_FALSE(fs.Exists("ENV.DAT"));
}

TEST_F(CleanUpTest, TooManyActiveRecordsEndTheProgram) {
  Start(Rec("A", "X", "1"));
  std::string file;
  for (int n = 1; n <= 201; ++n) {
    file += Rec("Name " + std::to_string(n), "C", Num(n));
  }
  fs.WriteWhole("ENV.DAT", file);  // grew behind the program's back
  console.Key(screen::KeyEsc);
  EXPECT_EQ(CleanUp(), ChangeResult::kTooMany);
  EXPECT_EQ(File(), file);
  EXPECT_EQ(screen.windows.depth, 0);
}

}  // namespace
}  // namespace torb::addressbook

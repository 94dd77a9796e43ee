/*
 * Runs the address list, the delete and the modify command on a test file system and console, and
 * checks the bytes of ENV.DAT, the draft, the error screens and the restored screen. ListTest
 * writes and loads three records and keeps a copy of the screen; the fixtures for stale lists,
 * deleting and modifying build on it. A test queues its keys first and then calls Choose, which
 * puts a chosen record into the draft. Delete and modify get no choice as an argument, just the
 * book and the draft, so they have to follow a Choose that picked something.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <utility>

#include "addressbook/address_book.h"
#include "book_fixture.h"
#include "screen/keys.h"

namespace torb::addressbook {
namespace {

using screen::KeyDown;
using screen::KeyEnter;
using screen::KeyEsc;
using testing::AttrAt;
using testing::FsOp;
using testing::RowText;

// Cuts as well as fills: the result is exactly `width` bytes long. It counts bytes, so it matches
// screen columns for plain ASCII text.
std::string Pad(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

class ListTest : public BookTest {
 protected:
  // Ann/Rome at place 1, Carl/Bern at 2, Bob/Oslo at 3: the list reads Ann,
  // Bob, Carl.
  ListTest() {
    std::string carl = Rec("Carl", "Bern", "2", "Carl street", "555");
    Place(carl, 420, "kept bytes");  // the unused tail is kept as it was
    // Each record is 450 bytes, so Ann starts at 0, Carl at 450 and Bob at 900; `file.substr(450)`
    // in later tests is the file without Ann.
    file = Rec("Ann", "Rome", "1") + carl + Rec("Bob", "Oslo", "3");
    fs.WriteWhole("ENV.DAT", file);
    // A constructor cannot use ASSERT_EQ, which returns from the function, so a failed load is
    // reported here and the test body still runs.
    EXPECT_EQ(Load(), LoadResult::kLoaded);
    testing::FillPattern(console);
    // Taken after the pattern fill: with a patterned background, a window that is not put back
    // cell by cell shows up when the screens are compared.
    before = console.cells;
  }
  // Runs the list for `mode`; a chosen address goes into the draft, as the
  // shell puts it there.
  void Choose() {
    choice = ChooseAddress(book, fs, screen, context, mode);
    // Without a choice the draft stays untouched, which lets the tests check that text typed
    // earlier survives.
    if (choice.address) {
      CopyRecordToDraft(*choice.address, draft);
    }
  }
  // Nothing was chosen, for the reason `why`.
  void ExpectNoChoice(NoChoice why) {
    EXPECT_FALSE(choice.address.has_value());
    EXPECT_EQ(choice.why, why);
  }

  ListMode mode = ListMode::kChoose;
  AddressChoice choice;

  // The bytes the constructor wrote to ENV.DAT. It does not follow later writes, so a test that
  // stores another book compares with its own string.
  std::string file;
  platform::CellGrid before{};
};

TEST_F(ListTest, ShowsNameAndCityLinesInABoxWithTheTitle) {
  mode = ListMode::kModify;
  // Style 0 gives the single-line frame expected below. The call moves the style on to 1 for the
  // next list.
  context.list_frame_style = 0;
  console.Key(KeyEnter);
  Choose();
  ASSERT_EQ(watched.seen.size(), 1u);
  const auto& rows = watched.seen[0];
  std::string line;
  // 48 dashes and two corners make the box 50 columns wide, from column 15 to 64.
  for (int i = 0; i < 48; ++i) {
    line += "─";
  }
  EXPECT_EQ(Cells(rows[9], 15, 50), "┌" + line + "┐");
  // The columns add up to 50: bar, blank, 31 for the name, bar, 14 for the city, blank, bar. The
  // city thus has 14 columns here, though its field in the record is 31 wide.
  EXPECT_EQ(Cells(rows[10], 15, 50), "│ " + Pad("Ann", 31) + "│" + Pad("Rome", 14) + " │");
  EXPECT_EQ(Cells(rows[11], 15, 50), "│ " + Pad("Bob", 31) + "│" + Pad("Oslo", 14) + " │");
  EXPECT_EQ(Cells(rows[12], 15, 50), "│ " + Pad("Carl", 31) + "│" + Pad("Bern", 14) + " │");
  EXPECT_EQ(Cells(rows[13], 15, 1), "└");  // 3 addresses: the box ends on row 13
  EXPECT_EQ(Cells(rows[21], 15, 13), "[F4] - Modify");
  // Column 17 of row 10 held the first letter of "Ann". After the list closes, its colour must be
  // back too, not just its character.
  EXPECT_EQ(AttrAt(console, 10, 17), before.At(10, 17).attr.value);
  EXPECT_EQ(context.list_frame_style, 1);
}

TEST_F(ListTest, EnterReadsTheChosenRecordIntoTheDraft) {
  console.Press({KeyDown, KeyDown});
  console.Key(KeyEnter);
  Choose();
  ASSERT_TRUE(choice.address.has_value());
  // The record keeps the name blank-filled to its full field width, so just the first four
  // characters are compared; the draft holds it without the blanks.
  EXPECT_EQ(choice.address->name.substr(0, 4), "Carl");
  EXPECT_EQ(choice.loaded, LoadResult::kLoaded);
  EXPECT_EQ(book.chosen, 3);
  EXPECT_EQ(draft.address[entry::kName], "Carl");
  EXPECT_EQ(draft.address[entry::kStreet1], "Carl street");
  EXPECT_EQ(draft.address[entry::kCity], "Bern");
  EXPECT_EQ(draft.address[entry::kPhone], "555");
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(screen.windows.depth, 0);

  // The next list starts on the line chosen last.
  console.Key(KeyEsc);
  Choose();
  // One screen is kept per key wait: three for Down, Down and Enter in the first list, and one for
  // Esc in the second.
  ASSERT_EQ(watched.seen.size(), 4u);
  ExpectNoChoice(NoChoice::kLeft);
  EXPECT_EQ(draft.address[entry::kName], "Carl");
}

TEST_F(ListTest, EscChoosesNothing) {
  draft.address[entry::kName] = "typed";
  console.Key(KeyEsc);
  Choose();
  ExpectNoChoice(NoChoice::kLeft);
  EXPECT_EQ(draft.address[entry::kName], "typed");
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(screen.windows.depth, 0);
}

TEST_F(ListTest, AnEmptyBookReturnsAtOnce) {
  // The file still holds one record, but it is marked as deleted. The book counts as empty when no
  // active record is left, whatever the file length.
  fs.WriteWhole("ENV.DAT", Deleted("Gone", "X", "1"));
  ASSERT_EQ(Load(), LoadResult::kLoaded);
  Choose();  // no key queued: a list would run out of keys
  ExpectNoChoice(NoChoice::kEmptyBook);
  EXPECT_EQ(console.cells, before);
}

TEST_F(ListTest, ABookWhoseFileCannotBeOpenedSaysSoInsteadOfListingNothing) {
  fs.Fail(FsOp::kOpen, platform::DosError::kGeneralFailure);
  fs.Fail(FsOp::kOpen, platform::DosError::kGeneralFailure);  // still, when the list looks again
  EXPECT_EQ(Load(), LoadResult::kUnreadable);
  // Checked with ASSERT because the rest makes sense just for an empty book: the single queued Esc
  // is meant for the error screen, not for a list.
  ASSERT_EQ(book.count(), 0);
  console.Key(KeyEsc);  // closes the error screen
  Choose();
  // The reason is the same as for a book that really is empty; the error screen is what tells the
  // two cases apart.
  ExpectNoChoice(NoChoice::kEmptyBook);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].first, "No addresses to list - ENV.DAT cannot be opened.");
  EXPECT_EQ(console.cells, before);
}

TEST_F(ListTest, TheListBoxStopsAtRowTwenty) {
  std::string many;
  // Twelve names would need rows 10 to 21 and a bottom border on row 22. The box instead ends on
  // row 20, which shows ten lines and leaves row 21 to the title.
  for (int n = 1; n <= 12; ++n) {
    many += Rec("Name " + std::to_string(n + 10), "C", Num(n));
  }
  fs.WriteWhole("ENV.DAT", many);
  ASSERT_EQ(Load(), LoadResult::kLoaded);
  console.Key(KeyEsc);
  Choose();
  ASSERT_EQ(watched.seen.size(), 1u);
  EXPECT_EQ(Cells(watched.seen[0][20], 15, 1), "└");
  EXPECT_EQ(Cells(watched.seen[0][21], 15, 22), "[F2] - Choose to print");
}

TEST_F(ListTest, TheModeItIsOpenedForNamesTheList) {
  struct Case {
    ListMode mode;
    std::string title;
  } cases[] = {
      {ListMode::kChoose, "[F2] - Choose to print"},
      {ListMode::kDelete, "[F3] - Delete"},
      {ListMode::kModify, "[F4] - Modify"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Each round must find exactly one screen, so those of the round before are dropped.
    watched.seen.clear();
    mode = c.mode;
    console.Key(KeyEsc);
    Choose();
    ExpectNoChoice(NoChoice::kLeft);
    ASSERT_EQ(watched.seen.size(), 1u);
    EXPECT_EQ(Cells(watched.seen[0][21], 15, static_cast<int>(c.title.size())), c.title);
  }
}

TEST_F(ListTest, ReturnAddressIsReadOnlyWithItsFlag) {
  std::string rec = Rec("Dora", "Rome", "1");
  // 167 is the return address flag, 169 the sender's name and 262 the sender's city. In the draft
  // the name is entry 1 and the city entry 4 of `return_address`.
  Place(rec, 167, "XX");
  Place(rec, 169, "Dora Sender");
  Place(rec, 262, "Home Town");
  fs.WriteWhole("ENV.DAT", rec);
  ASSERT_EQ(Load(), LoadResult::kLoaded);
  console.Key(KeyEnter);
  Choose();
  EXPECT_EQ(draft.address[entry::kReturnFlag], "XX");
  EXPECT_EQ(draft.return_address[1], "Dora Sender");
  EXPECT_EQ(draft.return_address[4], "Home Town");
}

// Another torb's change while this one's list is up: `change` runs at the
// first key wait, when the list has been drawn.
class StaleListTest : public ListTest {
 protected:
  // Wraps the wait hook already set and calls it first, so the screen kept for the first wait
  // shows the list as it was before `change`. The hook runs at later waits as well, such as that
  // of the error screen, so `change` is emptied when it is run and happens once. A second call in
  // the same test wraps the earlier wrapper, whose change is then already used up.
  void WhileTheListIsUp(std::function<void()> change) {
    auto watch = console.on_wait;
    console.on_wait = [this, watch, change = std::move(change)]() mutable {
      if (watch) {
        watch();
      }
      if (change) {
        std::exchange(change, nullptr)();
      }
    };
  }
  // The list lines (names only, trimmed) at the k-th key wait.
  std::vector<std::string> NamesSeen(size_t k) {
    std::vector<std::string> names;
    for (int row = 10; row <= 19; ++row) {
      std::string name = Cells(watched.seen.at(k)[static_cast<size_t>(row)], 17, 31);
      // On an all-blank name `find_last_not_of` gives npos, and npos + 1 wraps to 0, so the whole
      // string is erased and the loop ends.
      name.erase(name.find_last_not_of(' ') + 1);
      if (name.empty() || name.find("─") != std::string::npos) {
        break;
      }
      names.push_back(name);
    }
    return names;
  }
};

TEST_F(StaleListTest, APickOfAnAddressAnotherTorbReplacedTouchesNothingAndListsAgain) {
  // Ann is deleted there and Zed stored in her place, same size, in place.
  for (ListMode list_mode : {ListMode::kChoose, ListMode::kModify, ListMode::kDelete}) {
    SCOPED_TRACE(static_cast<int>(list_mode));
    // The round before left Zed in the file, so the three records are stored and loaded anew.
    fs.WriteWhole("ENV.DAT", file);
    ASSERT_EQ(Load(), LoadResult::kLoaded);
    watched.seen.clear();
    draft.Clear();
    mode = list_mode;
    WhileTheListIsUp(
        [&] { fs.WriteWhole("ENV.DAT", Rec("Zed", "Paris", "1") + file.substr(450)); });
    console.Key(KeyEnter);  // Ann, as the list shows her
    console.Key(KeyEsc);    // the error screen
    console.Key(KeyEsc);    // the list shown again
    Choose();
    ExpectNoChoice(NoChoice::kLeft);
    EXPECT_EQ(draft.address[entry::kName], "");
    // No record may stay noted as the chosen one after a refused pick, or a later change could be
    // aimed at it.
    EXPECT_TRUE(book.chosen_bytes.empty());
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].first, "Ann was changed or deleted by another torb");
    EXPECT_EQ(Errors()[0].second, "OCCURED AT ChooseAddress");
    // The three waits are the first list, the error screen and the list shown again; the names are
    // read from the first and the last.
    ASSERT_EQ(watched.seen.size(), 3u);
    EXPECT_EQ(NamesSeen(0), (std::vector<std::string>{"Ann", "Bob", "Carl"}));
    EXPECT_EQ(NamesSeen(2), (std::vector<std::string>{"Bob", "Carl", "Zed"}));
    // Choosing alone writes nothing, even in delete mode: the file holds just what the other torb
    // stored.
    EXPECT_EQ(File(), Rec("Zed", "Paris", "1") + file.substr(450));
    EXPECT_EQ(console.cells, before);
    EXPECT_EQ(screen.windows.depth, 0);
  }
}

// Name, city and record number stay the same and just the street differs, so the list line would
// look alike. The pick has to compare more of the record than the list shows.
TEST_F(StaleListTest, AChangedFieldOfThePickedAddressCountsAsChanged) {
  WhileTheListIsUp(
      [&] { fs.WriteWhole("ENV.DAT", Rec("Ann", "Rome", "1", "New street") + file.substr(450)); });
  console.Key(KeyEnter);
  console.Key(KeyEsc);
  console.Key(KeyEnter);  // the list again: Ann as she is now
  Choose();
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].first, "Ann was changed or deleted by another torb");
  EXPECT_TRUE(choice.address.has_value());
  EXPECT_EQ(draft.address[entry::kStreet1], "New street");
  EXPECT_EQ(book.chosen_number, 1);
}

TEST_F(StaleListTest, AnAddressMovedByAnotherTorbsCleanUpIsFoundAtItsNewPlace) {
  // There, Ann was deleted and the file cleaned up: Carl is record 1 now,
  // Bob record 2.
  std::string carl = file.substr(450, 450);
  // 336 is the record number field, three characters wide. Carl's number changes from 2 to 1 with
  // his new place, and this difference alone must not make him count as changed.
  Place(carl, 336, "1  ");
  WhileTheListIsUp([&] {
    // The new content arrives by a rename over ENV.DAT, so the name now leads to another file
    // rather than to the old one rewritten.
    fs.WriteWhole("ENV.NEW", carl + Rec("Bob", "Oslo", "2"));
    // ASSERT_TRUE returns from the lambda only; after a failed rename the list still goes on and
    // the checks below run.
    ASSERT_TRUE(fs.Rename(fs.Path("ENV.NEW"), fs.Path("ENV.DAT")).ok());
  });
  console.Press({KeyDown, KeyDown});
  console.Key(KeyEnter);  // Carl, third on the list
  Choose();
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(choice.address.has_value());
  EXPECT_EQ(draft.address[entry::kName], "Carl");
  EXPECT_EQ(draft.address[entry::kStreet1], "Carl street");
  // `chosen_number` is the record's place in the file as it is now, while `chosen` below is the
  // line in the list.
  EXPECT_EQ(book.chosen_number, 1);
  EXPECT_EQ(book.chosen, 2);  // Bob, Carl: the next list starts on Carl
}

TEST_F(StaleListTest, APickFromAFileThatCanNoLongerBeOpenedChoosesNothingAndSaysSo) {
  WhileTheListIsUp([&] {
    // Changed there, so the pick loads it again, and then it cannot be opened.
    fs.WriteWhole("ENV.DAT", file + Rec("Dan", "Lima", "4"));
    // Armed while the list is up, so that opening the list still succeeds and the reload at the
    // pick is what fails.
    fs.Fail(FsOp::kOpen, platform::DosError::kGeneralFailure);
  });
  draft.address[entry::kName] = "typed";
  console.Key(KeyEnter);  // Ann
  console.Key(KeyEsc);    // the error screen
  Choose();
  // The list was shown and a line picked, so the reason is kNotRead and not the kEmptyBook of a
  // file that fails before there is a list.
  ExpectNoChoice(NoChoice::kNotRead);
  EXPECT_EQ(choice.loaded, LoadResult::kUnreadable);
  EXPECT_EQ(draft.address[entry::kName], "typed");
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].first, "Address not read - ENV.DAT cannot be opened.");
  EXPECT_EQ(Errors()[0].second, "OCCURED AT ChooseAddress");
  EXPECT_EQ(File(), file + Rec("Dan", "Lima", "4"));
  EXPECT_EQ(screen.windows.depth, 0);
}

TEST_F(StaleListTest, APickFromAFileThatNowHoldsTooManyAddressesChoosesNothing) {
  std::string many;
  for (int n = 1; n <= 201; ++n) {
    many += Rec("Name " + std::to_string(n), "City", Num(n));
  }
  WhileTheListIsUp([&] { fs.WriteWhole("ENV.DAT", many); });
  console.Key(KeyEnter);  // Ann
  console.Key(KeyEsc);    // the error screen
  Choose();
  ExpectNoChoice(NoChoice::kTooMany);
  EXPECT_EQ(choice.loaded, LoadResult::kTooMany);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].first, "Too many records on file.");
  // The load reports this one itself: the message names OpenFile, not ChooseAddress as after the
  // other failed picks.
  EXPECT_EQ(Errors()[0].second, "OCCURED AT OpenFile");
  EXPECT_EQ(draft.address[entry::kName], "");
  EXPECT_EQ(File(), many);  // nothing is written
  EXPECT_EQ(screen.windows.depth, 0);
}

TEST_F(StaleListTest, ABookChangedInPlaceWithinTheSameSecondIsListedAfresh) {
  // Same size, same inode, same second: only the nanoseconds tell.
  namespace fsys = std::filesystem;
  const fsys::path path = fs.Path("ENV.DAT");
  // A whole second, so that adding 100 and 200 nanoseconds gives two different times within it.
  const fsys::file_time_type second{std::chrono::seconds(1'700'000'000)};
  // Must come before Load, which has to see this time for the later comparison to rest on the
  // nanoseconds.
  fsys::last_write_time(path, second + std::chrono::nanoseconds(100));
  ASSERT_EQ(Load(), LoadResult::kLoaded);
  fs.WriteWhole("ENV.DAT", Rec("Zed", "Paris", "1") + file.substr(450));
  // Set after the write, because writing gives the file the current time and would make the change
  // easy to notice.
  fsys::last_write_time(path, second + std::chrono::nanoseconds(200));
  console.Key(KeyEsc);
  Choose();
  // A single wait means no error screen came up: the change was noticed before the list was drawn,
  // not at a pick.
  ASSERT_EQ(watched.seen.size(), 1u);
  EXPECT_EQ(NamesSeen(0), (std::vector<std::string>{"Bob", "Carl", "Zed"}));
}

class DeleteTest : public ListTest {
 protected:
  // Call it after a Choose that picked an address; the record to delete is known through the book
  // and the draft.
  ChangeResult Delete() { return DeleteAddress(book, fs, screen, context.home_path, draft); }
};

TEST_F(DeleteTest, MarksTheRecordAndKeepsTheRest) {
  console.Press({KeyDown, KeyDown});
  console.Key(KeyEnter);
  Choose();
  EXPECT_EQ(Delete(), ChangeResult::kDone);
  // The mark is a 0xFF byte put before the name, which moves the name one place to the right
  // within its field. The other fields and the unused tail stay where they were. The literal is
  // split because C and a are hex digits and would otherwise be read as part of the escape.
  std::string carl =
      Rec("\xFF"
          "Carl",
          "Bern", "2", "Carl street", "555");
  Place(carl, 420, "kept bytes");
  EXPECT_EQ(File(), Rec("Ann", "Rome", "1") + carl + Rec("Bob", "Oslo", "3"));
  // The count covers active records, so it drops to 2 while the file keeps its three records and
  // its length.
  EXPECT_EQ(book.count(), 2);
  EXPECT_EQ(draft.address[entry::kName], "");
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(screen.windows.depth, 0);
}

TEST_F(DeleteTest, DeletingTheOnlyAddressEmptiesTheBook) {
  fs.WriteWhole("ENV.DAT", Rec("Ann", "Rome", "1"));
  ASSERT_EQ(Load(), LoadResult::kLoaded);
  console.Key(KeyEnter);
  Choose();
  EXPECT_EQ(Delete(), ChangeResult::kDone);
  EXPECT_EQ(book.count(), 0);
  // The file is not shortened: the one record stays, marked. The next Choose needs no key because
  // the empty book returns at once.
  EXPECT_EQ(File(), Deleted("Ann", "Rome", "1"));
  Choose();
  ExpectNoChoice(NoChoice::kEmptyBook);
}

TEST_F(DeleteTest, AWrongRecordNumberFieldDoesNotMoveTheWrite) {
  // Bob at place 2 says he is record 7; the file has 3 records.
  const std::string damaged =
      Rec("Ann", "Rome", "1") + Rec("Bob", "Oslo", "7") + Rec("Carl", "Bern", "3");
  // The write must go by the place, offset 450 for record 2. Going by the field, record 7 would
  // start at 6 * 450 = 2700, far past the end of the 1350 bytes. The delete also puts the true
  // number 2 into the field.
  fs.WriteWhole("ENV.DAT", damaged);
  ASSERT_EQ(Load(), LoadResult::kLoaded);
  console.Press({KeyDown});
  console.Key(KeyEnter);
  Choose();
  ASSERT_EQ(draft.address[entry::kName], "Bob");
  EXPECT_EQ(Delete(), ChangeResult::kDone);
  EXPECT_EQ(File(),
            Rec("Ann", "Rome", "1") + Deleted("Bob", "Oslo", "2") + Rec("Carl", "Bern", "3"));
}

TEST_F(DeleteTest, AFailedWriteLeavesTheRecord) {
  console.Key(KeyEnter);
  Choose();
  // Armed after Choose, so it meets the write of the delete. The Esc queued next closes the error
  // screen.
  fs.Fail(FsOp::kWrite, platform::DosError::kWriteProtected);
  console.Key(KeyEsc);
  EXPECT_EQ(Delete(), ChangeResult::kFailed);
  EXPECT_EQ(File(), file);
  EXPECT_EQ(book.count(), 3);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].first, "Address not deleted - disk write-protected.");
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(screen.windows.depth, 0);
}

class ModifyTest : public ListTest {
 protected:
  // Chooses Carl (place 2) and modifies with the given screens.
  ChangeResult Modify() {
    console.Press({KeyDown, KeyDown});
    console.Key(KeyEnter);
    Choose();
    return ModifyAddress(book, fs, screen, context, draft, screens);
  }
  // The forms that ModifyAddress opens, supplied by each test. A form changes the draft it is
  // given and returns the key it was left with, and that key decides whether the change is
  // written.
  AddressScreens screens;
};

TEST_F(ModifyTest, WritesTheChangeOverTheSameRecord) {
  std::string frame_top;
  screens.edit_address = [&](entry::AddressDraft& edited) {
    // Read inside the form, because the frame is gone again once ModifyAddress returns. 47 columns
    // are 45 dashes and two corners.
    frame_top = RowText(console, 6, 16, 47);
    // The form works on the caller's draft itself, not on a copy.
    EXPECT_EQ(&edited, &draft);
    EXPECT_EQ(edited.address[entry::kName], "Carl");
    edited.address[entry::kName] = "Aaron";
    edited.address[entry::kCity] = "Zurich";
    return entry::FormResult{screen::Key::Char(KeyEnter)};
  };
  // Carl has no return address flag, so this second form must not open.
  screens.edit_return_address = [](entry::AddressDraft&) {
    ADD_FAILURE() << "no return address";
    return entry::FormResult{};
  };
  EXPECT_EQ(Modify(), ChangeResult::kDone);
  std::string line;
  for (int i = 0; i < 45; ++i) {
    line += "─";
  }
  EXPECT_EQ(frame_top, "┌" + line + "┐");
  std::string aaron = Rec("Aaron", "Zurich", "2", "Carl street", "555");
  Place(aaron, 420, "kept bytes");
  EXPECT_EQ(File(), Rec("Ann", "Rome", "1") + aaron + Rec("Bob", "Oslo", "3"));
  // Aaron sorts before Ann and becomes the first entry, though his record stays second in the
  // file.
  EXPECT_EQ(book.index[0].substr(0, 5), "Aaron");  // the entry moved in the list
  EXPECT_EQ(draft.address[entry::kName], "");
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(screen.windows.depth, 0);
}

TEST_F(ModifyTest, PgUpF9AndEscOnTheAddressScreenWriteNothing) {
  for (screen::Key key : {screen::Key::Extended(screen::KeyPgUp),
                          screen::Key::Extended(screen::KeyF9), screen::Key::Char(KeyEsc)}) {
    SCOPED_TRACE(key.code);
    screens.edit_address = [&](entry::AddressDraft& edited) {
      edited.address[entry::kCity] = "Changed";
      return entry::FormResult{key};
    };
    // Counted before the call, so the comparison covers just this round. Comparing the file alone
    // would miss a write of unchanged bytes.
    const int writes = fs.Calls(FsOp::kWrite);
    EXPECT_EQ(Modify(), ChangeResult::kDone);
    EXPECT_EQ(fs.Calls(FsOp::kWrite), writes);
    EXPECT_EQ(File(), file);
    EXPECT_EQ(console.cells, before);
    EXPECT_EQ(screen.windows.depth, 0);
  }
}

TEST_F(ModifyTest, TheReturnAddressScreenStartsWithTheStoredOneAndPgUpCancels) {
  std::string dora = Rec("Dora", "Rome", "1");
  Place(dora, 167, "XX");
  Place(dora, 169, "Sender");
  fs.WriteWhole("ENV.DAT", dora);
  ASSERT_EQ(Load(), LoadResult::kLoaded);
  // The two keys part ways here: PgUp drops the change, while Esc on this second form stores it,
  // unlike Esc on the address form, which writes nothing.
  struct Case {
    screen::Key key;
    bool written;
  } cases[] = {{screen::Key::Extended(screen::KeyPgUp), false}, {screen::Key::Char(KeyEsc), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.code);
    screens.edit_address = [](entry::AddressDraft&) {
      // Enter goes on from the address form; with the flag XX set, the return address form
      // follows.
      return entry::FormResult{screen::Key::Char(KeyEnter)};
    };
    screens.edit_return_address = [&](entry::AddressDraft& edited) {
      EXPECT_EQ(edited.return_address[1], "Sender");
      edited.return_address[1] = "New Sender";
      return entry::FormResult{c.key};
    };
    console.Key(KeyEnter);
    Choose();
    EXPECT_EQ(ModifyAddress(book, fs, screen, context, draft, screens), ChangeResult::kDone);
    // Both rounds can start from `dora` because the PgUp round comes first and leaves the file
    // alone. "New Sender" is longer than "Sender", so it covers the old text fully.
    std::string expected = dora;
    if (c.written) {
      Place(expected, 169, "New Sender");
    }
    EXPECT_EQ(File(), expected);
  }
}

TEST_F(ModifyTest, AFailedWriteLeavesTheRecord) {
  screens.edit_address = [&](entry::AddressDraft& edited) {
    edited.address[entry::kCity] = "Zurich";
    // Armed inside the form, so it meets the storing of the change and nothing earlier. It hits
    // the sync rather than a write, and the file must still show the old bytes afterwards.
    fs.Fail(FsOp::kSync, platform::DosError::kDiskFull);
    console.Key(KeyEsc);  // for the error screen
    return entry::FormResult{screen::Key::Char(KeyEnter)};
  };
  EXPECT_EQ(Modify(), ChangeResult::kFailed);
  EXPECT_EQ(File(), file);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].first, "Address not changed - disk full.");
  EXPECT_EQ(Errors()[0].second, "OCCURED AT ModifyAddress");
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(screen.windows.depth, 0);
}

}  // namespace
}  // namespace torb::addressbook

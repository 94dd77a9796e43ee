/*
 * Runs the address book's loading, storing and index order against a fake file system and console.
 * A typical test writes the bytes of ENV.DAT, calls Load, fills the draft with Typed, stores it,
 * and compares the file's bytes, the index and the error screens. Records are 450 bytes long and
 * are numbered from 1 by their place in the file. Tests that expect an error screen queue Esc
 * beforehand, so that the screen has a key to read.
 */
#include "addressbook/address_book.h"

#include <gtest/gtest.h>

#include <random>

#include "book_fixture.h"
#include "screen/keys.h"

namespace torb::addressbook {
namespace {

using testing::FsOp;

// Shows the index in its order as name/city/number. A key holds 31 characters of name, 31 of city
// and 3 of record number. The number keeps its padding, hence "4  " in the expected texts. For an
// all-blank field find_last_not_of gives npos, and npos + 1 wraps to 0, so the field is erased
// whole.
std::string Names(const AddressBook& book) {
  std::string names;
  for (const std::string& key : book.index) {
    std::string name = key.substr(0, 31);
    name.erase(name.find_last_not_of(' ') + 1);
    std::string city = key.substr(31, 31);
    city.erase(city.find_last_not_of(' ') + 1);
    names += name + "/" + city + "/" + key.substr(62) + ";";
  }
  return names;
}

class LoadTest : public BookTest {};

TEST_F(LoadTest, NoFileAnywhereCreatesAnEmptyOneInTheStartUpDirectory) {
  fs.MakeDirectory("bin");
  // The directory on the PATH exists but holds no ENV.DAT, so the search fails there and must not
  // choose it for the new file.
  fs.env["PATH"] = fs.Path("bin");
  EXPECT_EQ(Load(), LoadResult::kLoaded);
  EXPECT_EQ(book.count(), 0);
  EXPECT_EQ(book.path, fs.Path("ENV.DAT"));
  EXPECT_EQ(File(), "");
  EXPECT_FALSE(fs.Exists("bin/ENV.DAT"));
}

TEST_F(LoadTest, AFileFoundOnlyOnThePathIsUsedThere) {
  fs.MakeDirectory("data");
  fs.WriteWhole("data/ENV.DAT", Rec("Ann", "Rome", "1"));
  // The first PATH entry does not exist; the search has to pass over it and go on to the second.
  fs.env["PATH"] = fs.Path("nothing") + ":" + fs.Path("data");
  EXPECT_EQ(Load(), LoadResult::kLoaded);
  EXPECT_EQ(book.path, fs.Path("data/ENV.DAT"));
  EXPECT_EQ(book.count(), 1);
  Typed("Bob", "Oslo");
  EXPECT_EQ(StoreNewAddress(book, fs, screen, context.home_path, draft), StoreResult::kStored);
  // Two records of 450 bytes: the new address went into the file that was found, not into a second
  // book in the start-up directory.
  EXPECT_EQ(File("data/ENV.DAT").size(), 900u);
  EXPECT_FALSE(fs.Exists("ENV.DAT"));
}

TEST_F(LoadTest, IndexIsInCharacterCodeOrderAndEqualKeysKeepFileOrder) {
  fs.WriteWhole("ENV.DAT", Rec("smith", "Boston", "1") + Rec("Smith", "Boston", "2") +
                               Deleted("Adams", "Albany", "3") + Rec("Smith", "Albany", "4") +
                               Rec("Zed", "Paris", "5") + Rec("Smith", "Boston", "6") +
                               Rec("\x8Erger", "Wien", "7"));  // Ä, above every ASCII letter
  EXPECT_EQ(Load(), LoadResult::kLoaded);
  EXPECT_EQ(book.count(), 6);
  // Capitals sort before small letters, and byte 8E comes last, where a comparison of signed bytes
  // would put it first. Smith of Albany precedes the Boston ones because the city is part of the
  // key. Records 2 and 6 tie on name and city and stay in file order. The deleted record 3 has no
  // key but still uses up its number.
  EXPECT_EQ(Names(book),
            "Smith/Albany/4  ;Smith/Boston/2  ;Smith/Boston/6  ;Zed/Paris/5  ;"
            "smith/Boston/1  ;\x8Erger/Wien/7  ;");
}

TEST_F(LoadTest, TwoHundredActiveRecordsLoad) {
  std::string file;
  for (int n = 1; n <= 200; ++n) {
    file += Rec("Name " + std::to_string(n), "City", Num(n));
  }
  fs.WriteWhole("ENV.DAT", file);
  EXPECT_EQ(Load(), LoadResult::kLoaded);
  EXPECT_EQ(book.count(), 200);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(LoadTest, TwoHundredAndOneActiveRecordsEndTheProgram) {
  std::string file;
  for (int n = 1; n <= 201; ++n) {
    file += Rec("Name " + std::to_string(n), "City", Num(n));
  }
  fs.WriteWhole("ENV.DAT", file);
  console.Key(screen::KeyEsc);
  EXPECT_EQ(Load(), LoadResult::kTooMany);
  // A refused load leaves no file open.
  EXPECT_EQ(book.handle, 0);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].first, "Too many records on file.");
  EXPECT_EQ(Errors()[0].second, "OCCURED AT OpenFile");
  EXPECT_EQ(File().size(), 201u * 450);  // nothing is written
}

TEST_F(LoadTest, ADamagedFileLoadsAsFarAsItsRecordsGo) {
  // A wrong and a non-numeric record-number field, bytes of every value, and
  // a cut-off last record with more than half of it there.
  std::string odd(450, '\0');
  for (int i = 0; i < 450; ++i) {
    // 37 and 255 have no common factor, so the first 255 bytes run through every value from 0 to
    // 254. Byte 255 has to stay out of the first place, where it would mark the record as deleted.
    odd[static_cast<size_t>(i)] = static_cast<char>((i * 37 + 1) % 255);  // never 255 first
  }
  const std::string file = Rec("Ann", "Rome", "7  ") + Rec("Bob", "Oslo", "xx!") + odd +
                           Rec("Cut", "Off", "4  ").substr(0, 300);
  fs.WriteWhole("ENV.DAT", file);
  EXPECT_EQ(Load(), LoadResult::kLoaded);
  // The last 300 bytes count as a fourth record although 150 are lacking.
  EXPECT_EQ(book.records_in_file, 4);
  EXPECT_EQ(book.count(), 4);
  // Each key names the place its record was read from.
  std::string places;
  for (const std::string& key : book.index) {
    places += std::to_string(ParseRecordNumber(key));
  }
  // Ann's own number field says 7, yet her key says 1: the place in the file decides, not the
  // field. The order is byte 1, then Ann, Bob and Cut.
  EXPECT_EQ(places, "3124");  // the odd record's name begins with byte 1
  // Loading corrects nothing on disk, not even the wrong number fields.
  EXPECT_EQ(File(), file);
}

TEST_F(LoadTest, RandomFilesNeverCrashAndStoringChangesNoRecordInUse) {
  // The fixed seed gives the same files on every run, so a failing round can be repeated.
  std::mt19937 random(11);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    std::string file(random() % 3000, '\0');
    for (char& c : file) {
      c = static_cast<char>(random() % 256);
    }
    if (round % 2 == 0 && file.size() > 450) {
      // Offset 450 is the first byte of record 2, where 255 marks a deleted record; the size check
      // above makes sure that byte exists.
      file[450] = static_cast<char>(0xFF);  // some deleted records too
    }
    fs.WriteWhole("ENV.DAT", file);
    ASSERT_EQ(Load(), LoadResult::kLoaded);
    const int records = book.records_in_file;
    const int active = book.count();
    Typed("New Person " + std::to_string(round), "Town");
    console.Key(screen::KeyEsc);  // for an error screen, should one come
    StoreResult result = StoreNewAddress(book, fs, screen, context.home_path, draft);
    const std::string now = File();
    if (result != StoreResult::kStored) {
      EXPECT_EQ(now, file);
    } else if (active == 0) {
      // Only deleted records (or none): record 1 is free, the rest stays.
      EXPECT_EQ(now.substr(0, 450), RecordAt(1));
      // Whatever followed the first 450 bytes must be unchanged; a file that ended within them has
      // no rest to compare.
      EXPECT_EQ(now.size() > 450 ? now.substr(450) : "", file.size() > 450 ? file.substr(450) : "");
    } else {
      // After the last record: the bytes of every record before it stay.
      const size_t before = std::min(file.size(), static_cast<size_t>(records) * 450);
      EXPECT_EQ(now.substr(0, before), file.substr(0, before));
      EXPECT_EQ(now.size(), static_cast<size_t>(records + 1) * 450);
      EXPECT_EQ(book.count(), active + 1);
    }
    // A round without an error screen leaves its Esc unread, and it must not reach the next round.
    console.keys.clear();
    CloseAddressFile(book, fs);
  }
}

class StoreTest : public BookTest {
 protected:
  // No file exists yet, so this load creates an empty ENV.DAT. Tests that need other contents
  // write them and load again. Googletest's ASSERT macros cannot be used in a constructor, hence
  // EXPECT.
  StoreTest() { EXPECT_EQ(Load(), LoadResult::kLoaded); }
  StoreResult Store() { return StoreNewAddress(book, fs, screen, context.home_path, draft); }
};

TEST_F(StoreTest, FirstAddressMakesARecordOfExactly450Bytes) {
  Typed("Jane Q. Public", "Springfield", "12 Main Street");
  draft.address[entry::kState] = "IL";
  draft.address[entry::kZip] = "627011234";
  draft.address[entry::kPhone] = "  2175551234 ";
  draft.address[entry::kComments1] = "first";
  draft.address[entry::kComments2] = "second";
  // The return flag is blank here, so this text must not reach the record.
  draft.return_address[1] = "not stored without the flag";
  EXPECT_EQ(Store(), StoreResult::kStored);

  // Starting from blanks makes the comparison cover the gaps too: short fields, the return address
  // block and the unused tail must hold blanks, not zero bytes. The phone number was typed with
  // blanks around it and is expected without them.
  std::string expected(450, ' ');
  Place(expected, 0, "Jane Q. Public");
  Place(expected, 31, "12 Main Street");
  Place(expected, 93, "Springfield");
  Place(expected, 124, "IL");
  Place(expected, 126, "627011234");
  Place(expected, 336, "1");
  Place(expected, 339, "2175551234");
  Place(expected, 354, "first");
  Place(expected, 385, "second");
  EXPECT_EQ(File(), expected);
  EXPECT_EQ(book.count(), 1);
}

TEST_F(StoreTest, TheReturnAddressIsStoredWithTheFlag) {
  Typed("Jane", "Rome");
  draft.address[entry::kReturnFlag] = "XX";
  // The first element has no place in the record; the second, "Acme", is the first one stored, at
  // offset 169 right after the two-byte flag.
  draft.return_address = {"", "Acme", "1 Road", "Suite 9", "Chicago", "IL", "60601", "Mail"};
  EXPECT_EQ(Store(), StoreResult::kStored);
  std::string expected = Rec("Jane", "Rome", "1");
  Place(expected, 167, "XX");
  Place(expected, 169, "Acme");
  Place(expected, 200, "1 Road");
  Place(expected, 231, "Suite 9");
  Place(expected, 262, "Chicago");
  Place(expected, 293, "IL");
  Place(expected, 295, "60601");
  Place(expected, 305, "Mail");
  EXPECT_EQ(File(), expected);
}

TEST_F(StoreTest, SameNameAndCityIsStoredOnceAnotherCityIsAdded) {
  Typed("Ann", "Rome", "first street");
  EXPECT_EQ(Store(), StoreResult::kStored);
  Typed("Ann", "Rome", "another street");
  EXPECT_EQ(Store(), StoreResult::kOnFile);
  // Name and city alone decide whether an address is on file, so the differing street is neither
  // added as a record nor written over the old one.
  EXPECT_EQ(File(), Rec("Ann", "Rome", "1", "first street"));
  Typed("Ann", "Milan");
  EXPECT_EQ(Store(), StoreResult::kStored);
  EXPECT_EQ(File(), Rec("Ann", "Rome", "1", "first street") + Rec("Ann", "Milan", "2"));
  // The index is sorted by city within the name, so record 2 comes first, while the file keeps the
  // order of storing.
  EXPECT_EQ(Names(book), "Ann/Milan/2  ;Ann/Rome/1  ;");
}

TEST_F(StoreTest, NameAndCityDifferingOnlyInCaseAreTwoAddresses) {
  Typed("Ann", "Rome");
  EXPECT_EQ(Store(), StoreResult::kStored);
  Typed("ANN", "Rome");
  EXPECT_EQ(Store(), StoreResult::kStored);
  Typed("Ann", "ROME");
  EXPECT_EQ(Store(), StoreResult::kStored);
  EXPECT_EQ(File(), Rec("Ann", "Rome", "1") + Rec("ANN", "Rome", "2") + Rec("Ann", "ROME", "3"));
  EXPECT_EQ(book.count(), 3);
}

TEST_F(StoreTest, AFileOfDeletedRecordsOnlyHasRecordOneOverwritten) {
  fs.WriteWhole("ENV.DAT", Deleted("Old", "Town", "1") + Deleted("Older", "Town", "2"));
  ASSERT_EQ(Load(), LoadResult::kLoaded);
  Typed("New", "City");
  EXPECT_EQ(Store(), StoreResult::kStored);
  // With no active record the store starts again at record 1 instead of adding a third. The second
  // deleted record keeps its place and the file its 900 bytes.
  EXPECT_EQ(File(), Rec("New", "City", "1") + Deleted("Older", "Town", "2"));
  EXPECT_EQ(book.count(), 1);
}

TEST_F(StoreTest, AFullFileRefusesANewAddressUntilCleanedUp) {
  std::string file;
  for (int n = 1; n <= 200; ++n) {
    file += n % 2 ? Deleted("Gone", "X", Num(n)) : Rec("Name " + std::to_string(n), "C", Num(n));
  }
  fs.WriteWhole("ENV.DAT", file);
  ASSERT_EQ(Load(), LoadResult::kLoaded);
  // Odd records are deleted and even ones active, so half the book is in use. The store is refused
  // all the same, because deleted records still occupy places among the 200 in the file.
  EXPECT_EQ(book.count(), 100);
  Typed("One Too Many", "City");
  console.Key(screen::KeyEsc);
  EXPECT_EQ(Store(), StoreResult::kBookFull);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].first, "Cannot store more than 200 addresses");
  EXPECT_EQ(Errors()[0].second, "OCCURED AT Print envelope");
  EXPECT_EQ(File(), file);
  // An address already on file is not refused: nothing needs storing.
  Typed("Name 2", "C");
  EXPECT_EQ(Store(), StoreResult::kOnFile);
}

TEST_F(StoreTest, RecordNumbersTwelveAndTwoHundred) {
  std::string file;
  for (int n = 1; n <= 199; ++n) {
    file += Rec("Name " + std::to_string(n), "C", Num(n));
  }
  fs.WriteWhole("ENV.DAT", file);
  ASSERT_EQ(Load(), LoadResult::kLoaded);
  Typed("Last", "C");
  EXPECT_EQ(Store(), StoreResult::kStored);
  // The new record takes the last permitted place, 199 + 1 = 200, and fills all three bytes of the
  // number field. Shorter numbers stand at the left, padded with blanks.
  EXPECT_EQ(RecordAt(200).substr(336, 3), "200");
  EXPECT_EQ(RecordAt(12).substr(336, 3), "12 ");
}

// A write that fails leaves the file as it was and is never reported as
// stored.
TEST_F(StoreTest, AFailedWriteIsShownAndTheFileKeepsItsContents) {
  const std::string file = Rec("Ann", "Rome", "1") + Rec("Bob", "Oslo", "2");
  // An error of DosError{} means that no call is made to fail; that row limits the disk to 100
  // bytes instead, too few for a 450-byte record. In the sync row the failure comes only after the
  // write, so the store has to take back bytes already written.
  struct Case {
    const char* name;
    FsOp op;
    platform::DosError error;
    int64_t disk_space;  // -1: no limit
    const char* message;
  } cases[] = {
      {"write refused", FsOp::kWrite, platform::DosError::kAccessDenied, -1,
       "Address not stored - access denied."},
      {"disk full half-way", FsOp::kOpen, platform::DosError{}, 100,
       "Address not stored - disk full."},
      {"sync fails", FsOp::kSync, platform::DosError::kGeneralFailure, -1,
       "Address not stored - disk error 31."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs.WriteWhole("ENV.DAT", file);
    ASSERT_EQ(Load(), LoadResult::kLoaded);
    // Forgets the screens of earlier rows, so that exactly one error can be expected for this one.
    watched.seen.clear();
    if (c.error != platform::DosError{}) {
      fs.Fail(c.op, c.error);
    }
    if (c.disk_space >= 0) {
      fs.SetDiskSpace(c.disk_space);
    }
    Typed("Carl", "Bern");
    console.Key(screen::KeyEsc);
    EXPECT_EQ(Store(), StoreResult::kFailed);
    // Lifts the limit again; otherwise it would still apply to the rows that follow.
    fs.SetDiskSpace(1 << 30);
    EXPECT_EQ(File(), file);
    EXPECT_EQ(book.count(), 2);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(Errors()[0].first, c.message);
    // The error screen has closed its window, even on the failure path.
    EXPECT_EQ(screen.windows.depth, 0);
  }
}

TEST_F(StoreTest, AReadOnlyFileLoadsButTakesNoNewAddress) {
  const std::string file = Rec("Ann", "Rome", "1");
  fs.WriteWhole("ENV.DAT", file);
  ASSERT_TRUE(fs.SetReadOnly("ENV.DAT", true).ok());
  ASSERT_EQ(Load(), LoadResult::kLoaded);
  // Being read-only does not fail the load; it is noted in the book, and the refusal comes when
  // something is to be stored.
  EXPECT_TRUE(book.read_only);
  EXPECT_EQ(book.count(), 1);
  Typed("Bob", "Oslo");
  console.Key(screen::KeyEsc);
  EXPECT_EQ(Store(), StoreResult::kFailed);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].first, "Address not stored - ENV.DAT is read-only.");
  EXPECT_EQ(File(), file);
}

TEST_F(StoreTest, AFileThatCannotBeOpenedTakesNoAddress) {
  // Load uses up the first queued failure and Store the second. With one failure only, the store
  // could open the file and would see Ann's record.
  fs.Fail(FsOp::kOpen, platform::DosError::kGeneralFailure);
  fs.Fail(FsOp::kOpen, platform::DosError::kGeneralFailure);  // still, when the store looks again
  fs.WriteWhole("ENV.DAT", Rec("Ann", "Rome", "1"));
  EXPECT_EQ(Load(), LoadResult::kUnreadable);
  EXPECT_EQ(book.count(), 0);
  Typed("Bob", "Oslo");
  console.Key(screen::KeyEsc);
  // Storing into record 1 of a book that looks empty would destroy Ann.
  EXPECT_EQ(Store(), StoreResult::kFailed);
  EXPECT_EQ(File(), Rec("Ann", "Rome", "1"));
}

TEST_F(StoreTest, ALockHeldByAnotherProgramStoresNothingAndSaysWhy) {
  fs.WriteWhole("ENV.DAT", Rec("Ann", "Rome", "1"));
  ASSERT_EQ(Load(), LoadResult::kLoaded);
  Typed("Bob", "Oslo");
  fs.Fail(FsOp::kLock, platform::DosError::kSharingViolation);  // held at the first try
  fs.Fail(FsOp::kLock, platform::DosError::kSharingViolation);  // and past the wait
  console.Key(screen::KeyEsc);
  EXPECT_EQ(Store(), StoreResult::kFailed);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_EQ(Errors()[0].first, "Address not stored - another torb is changing ENV.DAT, try again.");
  EXPECT_EQ(File(), Rec("Ann", "Rome", "1"));
  // A lock that was refused must not be counted as held, nor may the failed store leave one
  // behind.
  EXPECT_EQ(fs.locks_held, 0);
}

TEST_F(StoreTest, AWaitForAnotherProgramsLockShowsTheWorkingPanel) {
  fs.WriteWhole("ENV.DAT", Rec("Ann", "Rome", "1"));
  ASSERT_EQ(Load(), LoadResult::kLoaded);
  testing::FillPattern(console);
  // Kept to prove later that the panel puts back the screen contents it covered.
  const auto before = console.cells;
  std::vector<std::string> shown;  // rows 12 to 16, columns 26 to 50, at each progress
  // Five rows are added at each showing, so the comparison with just five rows below also proves
  // that the panel was shown once.
  console.on_progress = [&] {
    for (int row = 12; row <= 16; ++row) {
      shown.push_back(RowText(console, row, 26, 25));
    }
  };
  Typed("Bob", "Oslo");
  fs.Fail(FsOp::kLock, platform::DosError::kSharingViolation);  // held at the first try only
  EXPECT_EQ(Store(), StoreResult::kStored);
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "┌───────────────────────┐",
                       "│    SYSTEM WORKING     │",
                       "│                       │",
                       "│                       │",
                       "└───────────────────────┘",
                   }));
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(File(), Rec("Ann", "Rome", "1") + Rec("Bob", "Oslo", "2"));
}

TEST_F(StoreTest, ALockHadAtOnceShowsNothing) {
  Typed("Bob", "Oslo");
  EXPECT_EQ(Store(), StoreResult::kStored);
  // The panel belongs to the wait: when the first try gets the lock, it is not shown even briefly.
  EXPECT_EQ(console.progress_shows, 0);
}

TEST_F(StoreTest, ANameBeginningWithByte255IsNotStoredAsDeleted) {
  Typed("\xFFOdd", "City");
  EXPECT_EQ(Store(), StoreResult::kStored);
  EXPECT_EQ(book.count(), 1);
  // Byte 255 in first place is the mark of a deleted record. Stored as typed, the address would be
  // gone at the next load, so a blank takes its place.
  EXPECT_EQ(File()[0], ' ');
}

TEST(InsertIndexKeyTest, PutsEachKeyAfterItsEqualsAndBeforeTheGreater) {
  AddressBook book;
  // Builds a 65-character key: the name padded over the 62 characters of name and city, then the
  // three-character record number.
  auto key = [](std::string name, int n) {
    name.resize(62, ' ');
    return name + Num(n);
  };
  for (auto [name, n] : std::initializer_list<std::pair<const char*, int>>{
           {"B", 1}, {"A", 2}, {"C", 3}, {"B", 4}, {"a", 5}, {"A", 6}}) {
    InsertIndexKey(book, key(name, n));
  }
  EXPECT_EQ(book.count(), 6);
  std::string order;
  for (const std::string& k : book.index) {
    order += k.substr(0, 1) + k.substr(62, 1);
  }
  // B4 goes in behind B1, and A6 behind A2 although it is added last. The small "a" follows "C"
  // because its character code is higher.
  EXPECT_EQ(order, "A2A6B1B4C3a5");
}

}  // namespace
}  // namespace torb::addressbook

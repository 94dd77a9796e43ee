// The last 34 bytes of a record (416 to 449), which no screen shows: a
// record's link to a card on a server is kept there. Every path that
// writes a record back keeps them byte for byte, a clean-up moves them with
// their record, and a new record starts with blanks there whatever record
// was read last.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "addressbook/address_book.h"
#include "book_fixture.h"
#include "screen/keys.h"

namespace torb::addressbook {
namespace {

using screen::KeyDown;
using screen::KeyEnter;

// Tails of every sort of byte: blanks at either end, NUL, 255, control
// bytes, so that a trim or a text conversion on the way shows.
constexpr char kTailBytesA[] = " link 7f3a9c2e-41d0-4b8e-9a6f\xFF\x00\x01z ";
constexpr char kTailBytesB[] = "\x00\x00urn:uuid:0b5c9d8e-3f21-4a7c-b6d\xFF";
constexpr char kTailBytesC[] = "C-key 1234567890 abcdefghijklmnop.";
static_assert(sizeof kTailBytesA == 35 && sizeof kTailBytesB == 35 && sizeof kTailBytesC == 35);
const std::string kTailA(kTailBytesA, 34);
const std::string kTailB(kTailBytesB, 34);
const std::string kTailC(kTailBytesC, 34);

// The record with `tail` in bytes 416 to 449.
std::string Tailed(std::string record, const std::string& tail) {
  Place(record, 416, tail);
  return record;
}

class TailTest : public BookTest {
 protected:
  // Ann (tail A), Bob (tail B), Carl (blank tail); the list reads Ann, Bob,
  // Carl.
  TailTest() {
    file = Tailed(Rec("Ann", "Rome", "1"), kTailA) + Tailed(Rec("Bob", "Oslo", "2"), kTailB) +
           Rec("Carl", "Bern", "3");
    fs.WriteWhole("ENV.DAT", file);
    EXPECT_EQ(Load(), LoadResult::kLoaded);
  }
  // Chooses line `line` of the list (1 Ann, 2 Bob, 3 Carl) into the draft,
  // as the shell does before F3 and F4.
  void Pick(int line, ListMode mode) {
    book.chosen = 0;  // the list starts on its first line
    for (int i = 1; i < line; ++i) {
      console.Press({KeyDown});
    }
    console.Key(KeyEnter);
    const AddressChoice choice = ChooseAddress(book, fs, screen, context, mode);
    ASSERT_TRUE(choice.address.has_value());
    CopyRecordToDraft(*choice.address, draft);
  }
  // F4 on the picked address: the city becomes Milan; `meanwhile` runs while
  // the address screen is up (another program at work on the file).
  ChangeResult ModifyCity(const std::function<void()>& meanwhile = {}) {
    AddressScreens screens;
    screens.edit_address = [&](entry::AddressDraft& edited) {
      edited.address[entry::kCity] = "Milan";
      if (meanwhile) {
        meanwhile();
      }
      return entry::FormResult{screen::Key::Char(KeyEnter)};
    };
    return ModifyAddress(book, fs, screen, context, draft, screens);
  }
  ChangeResult Delete() { return DeleteAddress(book, fs, screen, context.home_path, draft); }

  std::string file;
};

TEST_F(TailTest, AModifiedAddressKeepsItsTail) {
  Pick(1, ListMode::kModify);
  EXPECT_EQ(ModifyCity(), ChangeResult::kDone);
  EXPECT_EQ(File(), Tailed(Rec("Ann", "Milan", "1"), kTailA) + file.substr(450));
  Pick(2, ListMode::kModify);
  EXPECT_EQ(ModifyCity(), ChangeResult::kDone);
  EXPECT_EQ(File(), Tailed(Rec("Ann", "Milan", "1"), kTailA) +
                        Tailed(Rec("Bob", "Milan", "2"), kTailB) + Rec("Carl", "Bern", "3"));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(TailTest, ADeletedAddressKeepsItsTail) {
  Pick(2, ListMode::kDelete);
  EXPECT_EQ(Delete(), ChangeResult::kDone);
  EXPECT_EQ(File(), Tailed(Rec("Ann", "Rome", "1"), kTailA) +
                        Tailed(Deleted("Bob", "Oslo", "2"), kTailB) + Rec("Carl", "Bern", "3"));
}

TEST_F(TailTest, ACleanUpMovesEachTailWithItsRecord) {
  fs.WriteWhole("ENV.DAT", Tailed(Deleted("Ann", "Rome", "1"), kTailA) +
                               Tailed(Rec("Bob", "Oslo", "2"), kTailB) + Rec("Carl", "Bern", "3") +
                               Tailed(Deleted("Dan", "Lima", "4"), kTailC) +
                               Tailed(Rec("Eve", "Kiev", "5"), kTailC));
  ASSERT_EQ(Load(), LoadResult::kLoaded);
  EXPECT_EQ(CompactAddressFile(book, fs, screen, context), ChangeResult::kDone);
  EXPECT_EQ(File(), Tailed(Rec("Bob", "Oslo", "1"), kTailB) + Rec("Carl", "Bern", "2") +
                        Tailed(Rec("Eve", "Kiev", "3"), kTailC));
}

// Storing an address typed on the main screen (before its envelope is
// printed) starts from a blank record: neither the record read last when
// the book was loaded, nor the one chosen from the list, nor the deleted
// record it is written over lends it a tail.
TEST_F(TailTest, ANewAddressStartsWithABlankTail) {
  const std::string bob_last = Rec("Carl", "Bern", "1") + Tailed(Rec("Bob", "Oslo", "2"), kTailB);
  fs.WriteWhole("ENV.DAT", bob_last);
  ASSERT_EQ(Load(), LoadResult::kLoaded);
  ASSERT_EQ(book.buffer.unused, kTailB);  // the record read last
  Typed("Eve", "Kiev");
  EXPECT_EQ(StoreNewAddress(book, fs, screen, context.home_path, draft), StoreResult::kStored);
  EXPECT_EQ(File(), bob_last + Rec("Eve", "Kiev", "3"));

  Pick(1, ListMode::kChoose);  // Bob, into the buffer
  ASSERT_EQ(book.buffer.unused, kTailB);
  Typed("Fay", "Riga");
  EXPECT_EQ(StoreNewAddress(book, fs, screen, context.home_path, draft), StoreResult::kStored);
  EXPECT_EQ(File(), bob_last + Rec("Eve", "Kiev", "3") + Rec("Fay", "Riga", "4"));

  fs.WriteWhole("ENV.DAT", Tailed(Deleted("Ann", "Rome", "1"), kTailA));
  ASSERT_EQ(Load(), LoadResult::kLoaded);
  Typed("Gus", "Bonn");
  EXPECT_EQ(StoreNewAddress(book, fs, screen, context.home_path, draft), StoreResult::kStored);
  EXPECT_EQ(File(), Rec("Gus", "Bonn", "1"));
}

// Another program (a sync) gives a record its link while F3 or F4 is on
// it: the address itself is the same, so the change goes over the same
// record and keeps the link as it is on file now.
TEST_F(TailTest, ATailSetByAnotherProgramMeanwhileIsKept) {
  const std::string linked = Tailed(Rec("Ann", "Rome", "1"), kTailA) +
                             Tailed(Rec("Bob", "Oslo", "2"), kTailB) +
                             Tailed(Rec("Carl", "Bern", "3"), kTailC);
  Pick(3, ListMode::kModify);
  EXPECT_EQ(ModifyCity([&] { fs.WriteWhole("ENV.DAT", linked); }), ChangeResult::kDone);
  EXPECT_EQ(File(), linked.substr(0, 900) + Tailed(Rec("Carl", "Milan", "3"), kTailC));
  EXPECT_TRUE(Errors().empty());

  fs.WriteWhole("ENV.DAT", file);
  ASSERT_EQ(Load(), LoadResult::kLoaded);
  Pick(3, ListMode::kDelete);
  fs.WriteWhole("ENV.DAT", linked);
  EXPECT_EQ(Delete(), ChangeResult::kDone);
  EXPECT_EQ(File(), linked.substr(0, 900) + Tailed(Deleted("Carl", "Bern", "3"), kTailC));
  EXPECT_TRUE(Errors().empty());
}

// A change whose address another program changed or deleted meanwhile is
// stored as a new record, so that it is not lost. It keeps the tail of the
// address it was chosen as, unless that tail is on an address still on
// file: one link is never on two addresses.
TEST_F(TailTest, AChangeStoredAnewKeepsTheTailOnlyWhenNoOtherAddressHasIt) {
  const std::string ann_deleted = Tailed(Deleted("Ann", "Rome", "1"), kTailA) + file.substr(450);
  Pick(1, ListMode::kModify);
  EXPECT_EQ(ModifyCity([&] { fs.WriteWhole("ENV.DAT", ann_deleted); }), ChangeResult::kDone);
  EXPECT_EQ(File(), ann_deleted + Tailed(Rec("Ann", "Milan", "4"), kTailA));

  const std::string ann_changed =
      Tailed(Rec("Ann", "Rome", "1", "New street"), kTailA) + file.substr(450);
  fs.WriteWhole("ENV.DAT", file);
  ASSERT_EQ(Load(), LoadResult::kLoaded);
  Pick(1, ListMode::kModify);
  EXPECT_EQ(ModifyCity([&] { fs.WriteWhole("ENV.DAT", ann_changed); }), ChangeResult::kDone);
  EXPECT_EQ(File(), ann_changed + Rec("Ann", "Milan", "4"));
}

}  // namespace
}  // namespace torb::addressbook

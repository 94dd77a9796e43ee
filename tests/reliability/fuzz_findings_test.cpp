// What the fuzz targets found, each kept as a test of its own.
#include <gtest/gtest.h>

#include <string>

#include "addressbook/address_book.h"
#include "fault_rig.h"
#include "letters/catalogue.h"
#include "screen/keys.h"

namespace torb::reliability {
namespace {

// An address file cut off in its last record (226 of 450 bytes: more than
// half, so it counts as a record). A new address goes after it; the bytes
// the cut-off record lacks used to become a gap of NUL bytes, which then
// stood in its ZIP, return address and comment fields. They are blanks now,
// as the program has always read them.
TEST(FuzzFindings, NewAddressAfterCutOffRecordFillsItWithBlanks) {
  std::string cut(226, ' ');
  cut.replace(0, 9, "Cut Short");
  cut.replace(93, 6, "Denver");
  Rig r(Files{{"ENV.DAT", cut}});
  ASSERT_EQ(addressbook::LoadAddressBook(r.book, r.fs, r.screen, r.context.home_path),
            addressbook::LoadResult::kLoaded);
  ASSERT_EQ(r.book.records_in_file, 1);
  r.draft.address[entry::kName] = "New One";
  r.draft.address[entry::kCity] = "Aspen";
  ASSERT_EQ(addressbook::StoreNewAddress(r.book, r.fs, r.screen, r.context.home_path, r.draft),
            addressbook::StoreResult::kStored);

  std::string first = cut + std::string(450 - 226, ' ');
  std::string second(450, ' ');
  second.replace(0, 7, "New One");
  second.replace(93, 5, "Aspen");
  second.replace(336, 3, "2  ");
  EXPECT_EQ(r.fs.ReadWhole("ENV.DAT"), first + second);
  EXPECT_EQ(r.book.count(), 2);
}

// The same for the letter file: a letter file whose second record is cut
// off after 100 bytes (too few to be listed, but its bytes are kept). A new
// letter is appended as record 3; the 5351 bytes record 2 lacks are blanks,
// not a gap of NUL bytes.
TEST(FuzzFindings, NewLetterAfterCutOffRecordFillsItWithBlanks) {
  std::string first(5451, ' ');
  first.replace(0, 5, "FIRST");
  first.replace(8, 1, "1");
  first.replace(11, 5, "Hello");
  std::string cut(100, ' ');
  cut.replace(0, 3, "CUT");
  cut.replace(8, 1, "2");
  cut.replace(11, 4, "Half");
  Rig r(Files{{"ENVLTR.DAT", first + cut}});
  r.console.Press({screen::KeyHome});
  r.console.Key(screen::KeyEnter);  // Create a letter
  r.console.Type("NEW");
  r.console.Key(screen::KeyEnter);
  r.console.Type("Third");
  r.console.Press({screen::KeyF10});
  r.console.Key(screen::KeyEsc);  // the name dialog
  r.console.Key(screen::KeyEsc);  // the menu
  letters::CorrespondenceMenu(r.desk);

  std::string third(5451, ' ');
  third.replace(0, 3, "NEW");
  third.replace(8, 1, "3");
  third.replace(11, 5, "Third");
  EXPECT_EQ(r.fs.ReadWhole("ENVLTR.DAT"), first + cut + std::string(5451 - 100, ' ') + third);
  EXPECT_EQ(r.watch.error_screens, 0);
}

}  // namespace
}  // namespace torb::reliability

// Every write, flush, rename, close (and create, truncate, remove, open) of
// the address file, the letter file and the settings files fails in turn:
// the files are then as they were before the operation or as it leaves them,
// never anything in between, and the user is told when it did not happen.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "addressbook/address_book.h"
#include "fault_rig.h"
#include "letters/catalogue.h"
#include "screen/keys.h"
#include "setup/envelope_size.h"
#include "setup/printer_setup.h"

namespace torb::reliability {
namespace {

using screen::KeyDown;
using screen::KeyEnter;
using screen::KeyEsc;
using screen::KeyF10;
using screen::KeyHome;

// A 450-byte address record, written out at the offsets of the layout:
// Name 0, Street 1 at 31, City 93, State 124, ZIP 126, record number 336.
std::string Address(std::string_view name, std::string_view city, int number) {
  // Each replace swaps a stretch for text of the same length, so the record stays 450 bytes and
  // the later offsets hold. A name may have at most 31 bytes and a city 31 (93 to 123), or it runs
  // into the next field.
  std::string r(450, ' ');
  r.replace(0, name.size(), name);
  r.replace(31, 8, "1 Elm St");
  r.replace(93, city.size(), city);
  r.replace(124, 2, "CO");
  r.replace(126, 5, "80301");
  std::string n = std::to_string(number);
  r.replace(336, n.size(), n);
  return r;
}

// The 0xFF mark goes in front of the name and shifts it by one, so the name may have one byte less
// than in a live record. In a deleted letter the mark overwrites the first character instead.
std::string DeletedAddress(std::string_view name, std::string_view city, int number) {
  std::string r = Address(std::string("\xFF") + std::string(name), city, number);
  return r;
}

// A 5451-byte letter record: Name (8), Number (3), 68 lines of 80.
std::string Letter(std::string_view name, int number, std::string_view first_line) {
  // 8 + 3 + 68 * 80 makes 5451, and the text starts at 11, right after the number. The
  // replacements keep that length, so records can simply be joined into a file.
  std::string r(5451, ' ');
  r.replace(0, name.size(), name);
  std::string n = std::to_string(number);
  r.replace(8, n.size(), n);
  r.replace(11, first_line.size(), first_line);
  return r;
}

std::string DeletedLetter(std::string_view name, int number, std::string_view first_line) {
  std::string r = Letter(name, number, first_line);
  r[0] = '\xFF';
  return r;
}

// Three records, 1350 bytes, with the deleted one in the middle: choosing from a list has to step
// over it, and cleaning up has something to change, which the check demands of a clean run.
const std::string kBook = Address("Adams Ann", "Denver", 1) +
                          DeletedAddress("Brown Bob", "Pueblo", 2) +
                          Address("Smith John", "Boulder", 3);

// Given to a scenario as its prepare step. RunOnce calls it before it notes the call counts, so
// the file calls made here are not numbered among those that fail.
void LoadBook(Rig& r) {
  (void)addressbook::LoadAddressBook(r.book, r.fs, r.screen, r.context.home_path);
}

// Home goes to the first entry, whichever was selected, then item - 1 Downs lead to the wanted
// one: item 4 takes three. Items count from 1.
void Menu(Rig& r, int item) {
  r.console.Press({KeyHome});
  for (int i = 1; i < item; ++i) {
    r.console.Press({KeyDown});
  }
  r.console.Key(KeyEnter);
}

// --- the address file ------------------------------------------------------

Scenario StoreAddress() {
  // The scenarios drop the return values of the operations; the check judges by the stored files
  // and the error screens. The draft is filled as part of the run because each run starts on a
  // fresh rig.
  return {"store a new address",
          {{"ENV.DAT", kBook}},
          {},
          [](Rig& r) {
            r.draft.address[entry::kName] = "Young Yvonne";
            r.draft.address[entry::kCity] = "Golden";
            (void)addressbook::StoreNewAddress(r.book, r.fs, r.screen, r.context.home_path,
                                               r.draft);
          },
          LoadBook};
}

Scenario StoreIntoDeletedOnly() {
  return {"store into a book of deleted records",
          {{"ENV.DAT", DeletedAddress("Old", "Gone", 1) + DeletedAddress("Older", "Gone", 2)}},
          {},
          [](Rig& r) {
            r.draft.address[entry::kName] = "New Nora";
            r.draft.address[entry::kCity] = "Vail";
            (void)addressbook::StoreNewAddress(r.book, r.fs, r.screen, r.context.home_path,
                                               r.draft);
          },
          LoadBook};
}

Scenario DeleteAddress() {
  return {"delete an address",
          {{"ENV.DAT", kBook}},
          [](Rig& r) {
            // One Down is enough to get from Adams Ann to Smith John, as the deleted Brown Bob
            // between them is not listed.
            r.console.Press({KeyDown});
            r.console.Key(KeyEnter);  // Smith John
          },
          [](Rig& r) {
            const addressbook::AddressChoice choice = addressbook::ChooseAddress(
                r.book, r.fs, r.screen, r.context, addressbook::ListMode::kDelete);
            // With no address chosen nothing is deleted: the files stay as before, and the check
            // then asks for an error screen.
            if (choice.address) {
              // DeleteAddress is given the draft and not the choice, so the record has to be
              // copied first.
              addressbook::CopyRecordToDraft(*choice.address, r.draft);
              (void)addressbook::DeleteAddress(r.book, r.fs, r.screen, r.context.home_path,
                                               r.draft);
            }
          },
          LoadBook};
}

Scenario ModifyAddress() {
  return {
      "modify an address",
      {{"ENV.DAT", kBook}},
      [](Rig& r) { r.console.Key(KeyEnter); },  // Adams Ann
      [](Rig& r) {
        const addressbook::AddressChoice choice = addressbook::ChooseAddress(
            r.book, r.fs, r.screen, r.context, addressbook::ListMode::kModify);
        if (!choice.address) {
          return;
        }
        addressbook::CopyRecordToDraft(*choice.address, r.draft);
        // These two functions take the place of the entry forms, so the list's Enter is the one
        // key the scenario itself queues. The first changes the city from Denver to Lakewood, so
        // that a clean run alters the file; the second just confirms.
        addressbook::AddressScreens screens{
            [](entry::AddressDraft& draft) {
              draft.address[entry::kCity] = "Lakewood";
              return entry::FormResult{screen::Key::Char(KeyEnter)};
            },
            [](entry::AddressDraft&) { return entry::FormResult{screen::Key::Char(KeyEnter)}; }};
        (void)addressbook::ModifyAddress(r.book, r.fs, r.screen, r.context, r.draft, screens);
      },
      LoadBook};
}

Scenario CleanUpAddresses() {
  return {"clean up the address file",
          {{"ENV.DAT", kBook}},
          {},
          [](Rig& r) { (void)addressbook::CompactAddressFile(r.book, r.fs, r.screen, r.context); },
          LoadBook};
}

// --- the letter file -------------------------------------------------------

const std::string kLetters = Letter("ALPHA", 1, "Dear ^TO_NAME^,") +
                             DeletedLetter("BETA", 2, "gone") + Letter("GAMMA", 3, "Thank you.");

// Starts with no letter file. Normalised and Stored treat a missing and an empty one alike, so a
// failure that leaves a newly created empty file still counts as before. The letter scenarios have
// no prepare step, so file calls the menu makes as it opens are among those that can fail.
Scenario FirstLetter() {
  return {"create the first letter",
          {{"ENV.DAT", kBook}},
          [](Rig& r) {
            Menu(r, 1);
            r.console.Type("FIRST");
            r.console.Key(KeyEnter);
            r.console.Type("Hello ^TO_NAME^");
            // No key here leaves the menu; the 40 Esc keys that QueueKeys adds do that, after a
            // success as well as after a failure.
            r.console.Press({KeyF10});
          },
          [](Rig& r) { letters::CorrespondenceMenu(r.desk); }};
}

Scenario AppendLetter() {
  return {"append a letter",
          {{"ENV.DAT", kBook}, {"ENVLTR.DAT", kLetters}},
          [](Rig& r) {
            Menu(r, 1);
            r.console.Type("DELTA");
            r.console.Key(KeyEnter);
            r.console.Type("Fourth letter");
            r.console.Press({KeyF10});
          },
          [](Rig& r) { letters::CorrespondenceMenu(r.desk); }};
}

Scenario ModifyLetter() {
  return {"modify a letter",
          {{"ENV.DAT", kBook}, {"ENVLTR.DAT", kLetters}},
          [](Rig& r) {
            Menu(r, 2);
            r.console.Press({KeyDown});
            r.console.Key(KeyEnter);  // GAMMA
            r.console.Type("X");
            r.console.Press({KeyF10});
          },
          [](Rig& r) { letters::CorrespondenceMenu(r.desk); }};
}

Scenario DeleteLetter() {
  return {"delete a letter",
          {{"ENV.DAT", kBook}, {"ENVLTR.DAT", kLetters}},
          [](Rig& r) {
            Menu(r, 4);
            r.console.Key(KeyEnter);  // ALPHA
          },
          [](Rig& r) { letters::CorrespondenceMenu(r.desk); }};
}

Scenario CleanLetters() {
  return {"clean the letter file",
          {{"ENV.DAT", kBook}, {"ENVLTR.DAT", kLetters}},
          [](Rig& r) { Menu(r, 5); },
          [](Rig& r) { letters::CorrespondenceMenu(r.desk); }};
}

// --- the settings files ----------------------------------------------------

Scenario SavePrinter() {
  return {"save the printer setup", {{"PRNT.SET", "10\r\n1\r\n"}}, {}, [](Rig& r) {
            (void)setup::SavePrinterSetup(r.screen, r.fs, r.context.home_path,
                                          models::PrinterOf(3, 258));
          }};
}

// Starts with no PRNT.SET. Missing and empty are not the same for the settings files, so a failed
// save that left an empty file behind would fail the test.
Scenario SaveFirstPrinter() {
  return {"save the first printer setup", {}, {}, [](Rig& r) {
            (void)setup::SavePrinterSetup(r.screen, r.fs, r.context.home_path,
                                          models::PrinterOf(12, 2));
          }};
}

Scenario SaveEnvelope() {
  return {"save the envelope size", {{"TORB.CFG", "3\r\n"}}, {}, [](Rig& r) {
            (void)setup::SaveEnvelopeSize(r.screen, r.fs, r.context.home_path, 1);
          }};
}

// A scenario by name, for readable test names.
struct Named {
  const char* name;
  Scenario (*make)();
};
// Gives the last part of a test name, as in
// AddressFile/EachFault.LeavesTheFilesAsBeforeOrAsAfter/StoreAddress. Google Test takes just
// letters, digits and underscores here, which a function name meets.
std::string NameOf(const ::testing::TestParamInfo<Named>& info) { return info.param.name; }
#define SCENARIO(f) \
  Named { #f, &f }

class EachFault : public ::testing::TestWithParam<Named> {};

TEST_P(EachFault, LeavesTheFilesAsBeforeOrAsAfter) {
  const Scenario s = GetParam().make();
  const int runs = ExpectEachFaultLeavesBeforeOrAfter(s);
  // Zero would mean that the clean run made no file call of the listed kinds, so that no fault was
  // tried at all.
  EXPECT_GT(runs, 0);
  RecordProperty("faulty_runs", runs);
}

// The settings are written beside the old file and renamed over it; a
// read-only settings file is still refused, not replaced.
TEST(SettingsFiles, ReadOnlyFileIsRefusedAndKept) {
  Rig r(Files{{"PRNT.SET", std::string("10\r\n1\r\n")}});
  ASSERT_TRUE(r.fs.SetReadOnly(r.fs.Path("PRNT.SET"), true).ok());
  // This test does not go through QueueKeys, so the one wait at the error screen needs its own
  // key; a second wait would find none.
  r.console.Key(KeyEsc);  // the error screen
  EXPECT_EQ(platform::ErrorNumber(setup::SavePrinterSetup(r.screen, r.fs, r.context.home_path,
                                                          models::PrinterOf(3, 2))),
            platform::DosNumber(platform::DosError::kAccessDenied));
  EXPECT_EQ(r.fs.ReadWhole("PRNT.SET"), "10\r\n1\r\n");
  EXPECT_FALSE(r.fs.Exists("PRNT.NEW"));
  EXPECT_EQ(r.watch.error_screens, 1);
}

INSTANTIATE_TEST_SUITE_P(AddressFile, EachFault,
                         ::testing::Values(SCENARIO(StoreAddress), SCENARIO(StoreIntoDeletedOnly),
                                           SCENARIO(DeleteAddress), SCENARIO(ModifyAddress),
                                           SCENARIO(CleanUpAddresses)),
                         NameOf);
INSTANTIATE_TEST_SUITE_P(LetterFile, EachFault,
                         ::testing::Values(SCENARIO(FirstLetter), SCENARIO(AppendLetter),
                                           SCENARIO(ModifyLetter), SCENARIO(DeleteLetter),
                                           SCENARIO(CleanLetters)),
                         NameOf);
INSTANTIATE_TEST_SUITE_P(SettingsFiles, EachFault,
                         ::testing::Values(SCENARIO(SavePrinter), SCENARIO(SaveFirstPrinter),
                                           SCENARIO(SaveEnvelope)),
                         NameOf);

// A file that is replaced in one rename, standing for a device: a link to
// a node of the test's own with the null device's numbers. The replacement
// would put a plain file in the node's place; it is refused on the error
// screen, the node stays a device and nothing is made beside it.
struct OnDevice {
  const char* name;
  Scenario (*make)();
  const char* file;  // the data file that is the link
  const char* temp;  // the file that would replace it
};

// Google Test finds this by its name and the argument's type. Without it a parameter would be
// printed as raw bytes, pointers included.
void PrintTo(const OnDevice& p, std::ostream* os) { *os << p.name; }

class DataFileOnADevice : public ::testing::TestWithParam<OnDevice> {};

TEST_P(DataFileOnADevice, IsRefusedAndTheDeviceStays) {
  const OnDevice& p = GetParam();
  const Scenario s = p.make();
  Files files = s.before;
  // The Rig constructor writes each file listed with contents, which would put a plain file where
  // the link has to go.
  files.erase(p.file);
  Rig r(files);
  r.fs.MakeDirectory("dev");
  if (!r.fs.MakeDevice("dev/null", testing::FakeFileSystem::Device::kNull)) {
    GTEST_SKIP() << "making a device node needs root";
  }
  r.fs.MakeLink(p.file, "dev/null");
  // Comes after the link is made, so that loading the address book already goes through it.
  Prepare(s, r);
  s.run(r);
  addressbook::CloseAddressFile(r.book, r.fs);
  (void)r.letters.file.Close();
  EXPECT_GT(r.watch.error_screens, 0) << "the refusal was not shown";
  EXPECT_TRUE(r.fs.IsCharacterDevice("dev/null"));
  // The temporary file could land beside the device the link points to or beside the link itself,
  // so both places are looked at.
  EXPECT_FALSE(r.fs.Exists(std::string("dev/") + p.temp));
  EXPECT_FALSE(r.fs.Exists(p.temp));
}

INSTANTIATE_TEST_SUITE_P(
    Replaced, DataFileOnADevice,
    ::testing::Values(OnDevice{"CleanUpAddresses", &CleanUpAddresses, "ENV.DAT", "ENV.NEW"},
                      OnDevice{"CleanLetters", &CleanLetters, "ENVLTR.DAT", "ENVLTR.NEW"},
                      OnDevice{"SavePrinter", &SavePrinter, "PRNT.SET", "PRNT.NEW"},
                      OnDevice{"SaveEnvelope", &SaveEnvelope, "TORB.CFG", "TORB.NEW"}),
    [](const ::testing::TestParamInfo<OnDevice>& info) { return std::string(info.param.name); });

// The rename that ends a replacement refused by the system (the file
// mounted over another): the files stay as they were and the error screen
// gives that reason, not another torb's lock.
class BusyRename : public ::testing::TestWithParam<Named> {};

TEST_P(BusyRename, IsShownWithItsOwnReason) {
  const Scenario s = GetParam().make();
  Rig r(s.before);
  Prepare(s, r);
  // Set after Prepare, so that the fault meets a rename of the operation and not one made while
  // loading.
  r.fs.Fail(FsOp::kRename, platform::DosError::kBusy);
  s.run(r);
  addressbook::CloseAddressFile(r.book, r.fs);
  (void)r.letters.file.Close();
  // Stored has an entry for each of the eight data files, s.before just for those it names;
  // Normalised fills in the rest so that the two maps can be compared.
  EXPECT_EQ(r.Stored(), detail::Normalised(s));
  ASSERT_EQ(r.watch.messages.size(), 1u);
  EXPECT_NE(r.watch.messages[0].find("in use by the system"), std::string::npos)
      << r.watch.messages[0];
  EXPECT_EQ(r.watch.messages[0].find("another torb"), std::string::npos) << r.watch.messages[0];
}

INSTANTIATE_TEST_SUITE_P(Replaced, BusyRename,
                         ::testing::Values(SCENARIO(CleanUpAddresses), SCENARIO(CleanLetters),
                                           SCENARIO(SavePrinter), SCENARIO(SaveEnvelope)),
                         NameOf);

class FullDisk : public ::testing::TestWithParam<Named> {};

// Writes that make a file longer come up short partway through a record.
TEST_P(FullDisk, LeavesTheFilesAsBeforeOrAsAfter) {
  // The budgets lie around record ends: 449 to 451 around one address, 900 at two, 5450 and 5451
  // at one letter. Two letters need 10902 bytes, so 10000 stops 4549 bytes into the second. 0 and
  // 1 cut short even a settings line of one digit with its CR LF.
  ExpectFullDiskLeavesBeforeOrAfter(GetParam().make(),
                                    {0, 1, 100, 449, 450, 451, 900, 5450, 5451, 10000});
}

INSTANTIATE_TEST_SUITE_P(Growing, FullDisk,
                         ::testing::Values(SCENARIO(StoreAddress), SCENARIO(CleanUpAddresses),
                                           SCENARIO(FirstLetter), SCENARIO(AppendLetter),
                                           SCENARIO(CleanLetters), SCENARIO(SavePrinter),
                                           SCENARIO(SaveFirstPrinter), SCENARIO(SaveEnvelope)),
                         NameOf);

}  // namespace
}  // namespace torb::reliability

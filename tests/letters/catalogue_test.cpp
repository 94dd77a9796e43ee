#include "letters/catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "letters/letter_cleanup.h"
#include "letters_fixture.h"
#include "platform/codepage/cp437.h"

namespace torb::letters {
namespace {

using screen::KeyDown;
using screen::KeyEnter;
using screen::KeyEsc;
using screen::KeyF1;
using screen::KeyF10;
using screen::KeyF5;

class CatalogueTest : public LettersTest {
 protected:
  // Chooses menu item `item`: Home marks the first one.
  void Choose(int item) {
    console.Press({screen::KeyHome});
    for (int i = 1; i < item; ++i) {
      console.Press({KeyDown});
    }
    console.Key(KeyEnter);
  }
  void Name(const std::string& name) {
    console.Type(name);
    console.Key(KeyEnter);
  }
  void Run() { CorrespondenceMenu(desk); }
};

TEST_F(CatalogueTest, MenuAndHelpBoxLeaveTheScreenAsTheyFoundIt) {
  testing::FillPattern(console);
  const platform::CellGrid before = console.cells;
  console.Press({KeyF1});  // the help box, closed by the first Esc
  console.Key(KeyEsc);
  console.Key(KeyEsc);
  Run();
  EXPECT_EQ(console.cells, before);
  EXPECT_EQ(context.list_frame_style, 0);
}

// '?' and ';' are the scan-code bytes of F5 and F1 but neither key: typed
// in the menu they do nothing, neither run the marked function (as Enter
// would) nor open the help box or the printer setup.
TEST_F(CatalogueTest, QuestionMarkAndSemicolonInTheMenuDoNothing) {
  testing::FillPattern(console);
  const platform::CellGrid before = console.cells;
  for (const char* typed : {"?", ";"}) {
    SCOPED_TRACE(typed);
    console.Type(typed);
    console.Key(KeyEsc);
    EXPECT_NO_THROW(Run());
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_TRUE(console.cells == before) << "the menu left the screen changed";
    EXPECT_EQ(LetterFile(), "<missing>");  // no function ran to make one
  }
}

TEST_F(CatalogueTest, MenuDrawsItsGridAndHelpBox) {
  // F1 opens the help box; the test runs out of keys inside it, so the
  // screen can be read as the user sees it.
  console.Press({KeyF1});
  EXPECT_THROW(Run(), testing::OutOfKeys);
  EXPECT_EQ(testing::RowText(console, 10, 42, 14), "CORRESPONDENCE");
  EXPECT_EQ(testing::AttrAt(console, 10, 42), screen.colors().bright);
  EXPECT_EQ(testing::RowText(console, 9, 40, 22), "╔════════════════════╗");
  EXPECT_EQ(testing::RowText(console, 11, 40, 1), "╟");
  EXPECT_EQ(testing::RowText(console, 12, 43, 15), "Create a letter");
  EXPECT_EQ(testing::RowText(console, 16, 43, 17), "Clean Letter File");
  EXPECT_EQ(testing::RowText(console, 17, 40, 22), "╚════════════════════╝");
  EXPECT_EQ(testing::RowText(console, 9, 17, 23), "┌─────────────────────┐");
  EXPECT_EQ(testing::RowText(console, 12, 17, 23), "│[↑][↓] =Change Item  │");
  EXPECT_EQ(testing::RowText(console, 13, 17, 23), "│[◄─┘]  =Choose Item  │");
  EXPECT_EQ(testing::RowText(console, 18, 17, 23), "└┤PRESS [ESC] TO EXIT├┘");
  EXPECT_EQ(testing::AttrAt(console, 18, 17), 31);
}

TEST_F(CatalogueTest, F5RunsPrinterSetup) {
  console.Press({KeyF5});
  console.Key(KeyEsc);
  Run();
  EXPECT_EQ(setups, 1);
}

TEST_F(CatalogueTest, FirstLetterIsRecordOneAndEndsTheFunction) {
  Choose(1);
  Name("THANKS");
  console.Type("Dear ^to_name^,");
  console.Key(KeyEnter);
  console.Type("Thank you.");
  console.Press({KeyF10});
  console.Key(KeyEsc);  // back in the menu
  Run();

  std::string expected = "THANKS  1  ";
  expected += "Dear ^to_name^," + std::string(65, ' ');
  expected += "Thank you." + std::string(70, ' ');
  expected += std::string(66 * 80, ' ');
  ASSERT_EQ(expected.size(), 5451u);
  EXPECT_EQ(LetterFile(), expected);
  EXPECT_EQ(screen.windows.depth, 1);
}

// A no-break space (byte 255, AltGr+Space on many keyboards) typed before
// the name would put the deleted mark in the record's first byte and the
// new letter would vanish: it is trimmed as a blank is.
TEST_F(CatalogueTest, ANameTypedWithALeadingNoBreakSpaceKeepsTheLetter) {
  Choose(1);
  Name("\u00A0 \u00A0AB\u00A0");
  console.Type("two");
  console.Press({KeyF10});
  console.Key(KeyEsc);  // back in the menu
  Run();
  EXPECT_EQ(LetterFile(), LetterBytes("AB", "1", {"two"}));
}

TEST_F(CatalogueTest, LaterLettersAreAppendedAndReturnToTheNameDialog) {
  fs.WriteWhole("ENVLTR.DAT", LetterBytes("THANKS", "1", {"one"}));
  Choose(1);
  Name("AB");
  console.Type("two");
  console.Press({KeyF10});
  Name("ab");  // names are case-sensitive: another letter
  console.Type("three");
  console.Press({KeyF10});
  console.Key(KeyEsc);  // leaves the name dialog
  console.Key(KeyEsc);  // leaves the menu
  Run();

  std::string file = LetterFile();
  ASSERT_EQ(file.size(), 3u * 5451);
  EXPECT_EQ(Record(file, 2), LetterBytes("AB", "2", {"two"}));
  EXPECT_EQ(Record(file, 3), LetterBytes("ab", "3", {"three"}));
}

TEST_F(CatalogueTest, ExistingNameIsRefused) {
  std::string file = LetterBytes("THANKS", "1", {"one"});
  fs.WriteWhole("ENVLTR.DAT", file);
  Choose(1);
  Name("THANKS");
  EXPECT_THROW(Run(), testing::OutOfKeys);  // the error screen waits for Esc
  EXPECT_NE(testing::RowText(console, 10).find("Letter exists, use modify."), std::string::npos);
  EXPECT_NE(testing::RowText(console, 12).find("OCCURED AT LetterName"), std::string::npos);
  EXPECT_EQ(LetterFile(), file);
}

TEST_F(CatalogueTest, ExistingNameEndsCreationAfterTheErrorScreen) {
  std::string file = LetterBytes("THANKS", "1", {"one"});
  fs.WriteWhole("ENVLTR.DAT", file);
  Choose(1);
  Name("THANKS");
  console.Key(KeyEsc);  // error screen
  console.Key(KeyEsc);  // menu
  Run();
  EXPECT_EQ(LetterFile(), file);
  EXPECT_EQ(screen.windows.depth, 1);
}

TEST_F(CatalogueTest, NameOfAnotherLengthIsNew) {
  fs.WriteWhole("ENVLTR.DAT", LetterBytes("ABC", "1", {"one"}));
  Choose(1);
  Name("AB");
  console.Type("x");
  console.Press({KeyF10});
  console.Key(KeyEsc);
  console.Key(KeyEsc);
  Run();
  EXPECT_EQ(Record(LetterFile(), 2), LetterBytes("AB", "2", {"x"}));
}

TEST_F(CatalogueTest, EmptyNameOrEscOrPgUpEndsCreationWithoutMessage) {
  for (const screen::Key key : {screen::Key::Char(KeyEnter), screen::Key::Char(KeyEsc),
                                screen::Key::Extended(screen::KeyPgUp)}) {
    SCOPED_TRACE(key.code);
    Choose(1);
    console.keys.push_back(key);
    console.Key(KeyEsc);
    Run();
    EXPECT_EQ(LetterFile(), "");
    EXPECT_EQ(console.KeysLeft(), 0u);
  }
}

TEST_F(CatalogueTest, EscInEditorDropsTheTextAndAsksAgain) {
  Choose(1);
  Name("THANKS");
  console.Type("lost");
  console.Key(KeyEsc);  // editor
  console.Key(KeyEsc);  // name dialog
  console.Key(KeyEsc);  // menu
  Run();
  EXPECT_EQ(LetterFile(), "");
}

TEST_F(CatalogueTest, FileOfTwoHundredRecordsRefusesANewLetter) {
  std::string file = LetterBytes("KEEP", "1", {"kept"});
  for (int n = 2; n <= 200; ++n) {
    file += Deleted(LetterBytes("OLD", std::to_string(n), {}));
  }
  fs.WriteWhole("ENVLTR.DAT", file);
  Choose(1);
  Name("NEW");
  console.Type("text");
  console.Press({KeyF10});
  EXPECT_THROW(Run(), testing::OutOfKeys);
  EXPECT_NE(testing::RowText(console, 10).find("Cannot store more than 200 letters"),
            std::string::npos);
  EXPECT_NE(testing::RowText(console, 12).find("OCCURED AT CreateLetter"), std::string::npos);
  EXPECT_EQ(LetterFile(), file);
}

TEST_F(CatalogueTest, AllDeletedFileTakesTheNewLetterAsRecordOne) {
  std::string file;
  for (int n = 1; n <= 200; ++n) {
    file += Deleted(LetterBytes("OLD", std::to_string(n), {}));
  }
  fs.WriteWhole("ENVLTR.DAT", file);
  Choose(1);
  Name("NEW");
  console.Type("text");
  console.Press({KeyF10});
  console.Key(KeyEsc);
  Run();
  std::string after = LetterFile();
  ASSERT_EQ(after.size(), file.size());
  EXPECT_EQ(Record(after, 1), LetterBytes("NEW", "1", {"text"}));
  EXPECT_EQ(after.substr(5451), file.substr(5451));
}

TEST_F(CatalogueTest, PanelShowsFirstThirteenNamesInOrder) {
  std::string file;
  const char* names[] = {"N", "M", "L", "K", "J", "I", "H", "G", "F", "E", "D", "C", "B", "A"};
  int n = 1;
  for (const char* name : names) {
    file += LetterBytes(name, std::to_string(n++), {});
  }
  fs.WriteWhole("ENVLTR.DAT", file);
  Choose(1);
  EXPECT_THROW(Run(), testing::OutOfKeys);  // in the name dialog
  EXPECT_EQ(testing::RowText(console, 7, 20, 16), "EXISTING LETTERS");
  for (int i = 0; i < 13; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(testing::RowText(console, 10 + i, 19, 8), std::string(1, 'A' + i) + "       ");
  }
  EXPECT_EQ(testing::RowText(console, 8, 41, 15), "Create a letter");
  EXPECT_EQ(testing::RowText(console, 9, 41, 6), "named:");
}

TEST_F(CatalogueTest, EmptyListSaysNoLettersExist) {
  Choose(1);
  EXPECT_THROW(Run(), testing::OutOfKeys);
  EXPECT_EQ(testing::RowText(console, 10, 18, 20), "║        NO        ║");
  EXPECT_EQ(testing::RowText(console, 12, 18, 20), "║      LETTERS     ║");
  EXPECT_EQ(testing::RowText(console, 14, 18, 20), "║       EXIST      ║");
}

TEST_F(CatalogueTest, ModifyBringsTheTextBackAndF10WritesIt) {
  fs.WriteWhole("ENVLTR.DAT",
                LetterBytes("A", "1", {"alpha"}) + LetterBytes("B", "2", {"   beta", "", "end"}));
  Choose(2);
  console.Press({KeyDown});
  console.Key(KeyEnter);  // letter B
  console.Type("X");      // overstrike at line 1, column 1
  console.Press({KeyF10});
  console.Key(KeyEsc);  // letter list
  console.Key(KeyEsc);  // menu
  Run();
  std::string file = LetterFile();
  EXPECT_EQ(Record(file, 1), LetterBytes("A", "1", {"alpha"}));
  // Leading blanks are not kept once a letter has been read back.
  EXPECT_EQ(Record(file, 2), LetterBytes("B", "2", {"Xeta", "", "end"}));
}

TEST_F(CatalogueTest, ModifyEscWritesNothing) {
  std::string file = LetterBytes("A", "1", {"alpha"});
  fs.WriteWhole("ENVLTR.DAT", file);
  Choose(2);
  console.Key(KeyEnter);
  console.Type("changed");
  console.Key(KeyEsc);  // editor
  console.Key(KeyEsc);  // list
  console.Key(KeyEsc);  // menu
  Run();
  EXPECT_EQ(LetterFile(), file);
}

TEST_F(CatalogueTest, DeleteMarksTheRecordAndItLeavesTheList) {
  fs.WriteWhole("ENVLTR.DAT",
                LetterBytes("ALPHABET", "1", {"text"}) + LetterBytes("B", "2", {"bee"}));
  Choose(4);
  console.Key(KeyEnter);  // ALPHABET
  console.Key(KeyEnter);  // the list is not rebuilt: ALPHABET again, left as it is
  console.Key(KeyEsc);
  Choose(2);  // Modify: the list now holds only B
  EXPECT_THROW(Run(), testing::OutOfKeys);
  std::string file = LetterFile();
  EXPECT_EQ(Record(file, 1),
            "\xFF"
            "ALPHABE" +
                LetterBytes("", "1", {"text"}).substr(8));
  EXPECT_EQ(Record(file, 2), LetterBytes("B", "2", {"bee"}));
  EXPECT_EQ(testing::RowText(console, 10, 21, 8), "B       ");
  EXPECT_EQ(testing::RowText(console, 11, 21, 8), "        ");
}

// Another torb's change while a list of this one is up: `change` runs at
// the first key wait where `shown` holds; the error screens met on the way
// are kept, message row only, trimmed.
class StaleCatalogueTest : public CatalogueTest {
 protected:
  void WhenShown(std::function<bool()> shown, std::function<void()> change) {
    console.on_wait = [this, shown = std::move(shown), change = std::move(change)]() mutable {
      const std::string row8 = testing::RowText(console, 8);
      if (row8.find("ERROR HANDLER") != std::string::npos) {
        std::string message = testing::RowText(console, 10);
        message.erase(0, message.find_first_not_of(" │"));
        message.erase(message.find_last_not_of(" │") + 1);
        errors.push_back(message);
      } else if (LetterListUp()) {
        listed.push_back(testing::RowText(console, 10, 21, 8));
      }
      if (change && shown()) {
        std::exchange(change, nullptr)();
      }
    };
  }
  bool LetterListUp() {
    return testing::RowText(console, 22, 20, 38) == "│[↑][↓]=Change Selection│[◄─┘]=Select│";
  }
  std::vector<std::string> errors;
  std::vector<std::string> listed;  // the first name of each letter list shown
};

TEST_F(StaleCatalogueTest, APickedLetterAnotherTorbReplacedIsNotTouched) {
  // There, LETA is deleted and LETB created in its place, record 1.
  const std::string leta = LetterBytes("LETA", "1", {"alpha"});
  const std::string letb = LetterBytes("LETB", "1", {"bee"});
  for (int item : {2, 3, 4}) {  // Modify, Print, Delete
    SCOPED_TRACE(item);
    fs.WriteWhole("ENVLTR.DAT", leta);
    errors.clear();
    listed.clear();
    WhenShown([this] { return LetterListUp(); }, [&] { fs.WriteWhole("ENVLTR.DAT", letb); });
    Choose(item);
    console.Key(KeyEnter);  // LETA, as the list shows it
    console.Key(KeyEsc);    // the error screen
    console.Key(KeyEsc);    // the list again, now of LETB
    console.Key(KeyEsc);    // the menu
    Run();
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(errors, std::vector<std::string>{"LETA was changed or deleted by another torb"});
    EXPECT_EQ(LetterFile(), letb);
    EXPECT_EQ(Printed(), "");
    EXPECT_EQ(listed, (std::vector<std::string>{"LETA    ", "LETB    "}));
  }
}

TEST_F(StaleCatalogueTest, ALetterMovedByAnotherTorbsCleanUpIsDeletedAtItsNewPlace) {
  fs.WriteWhole("ENVLTR.DAT", LetterBytes("A", "1", {"a"}) + LetterBytes("B", "2", {"b"}));
  WhenShown([this] { return LetterListUp(); },
            [&] {
              fs.WriteWhole("ENVLTR.NEW", LetterBytes("B", "1", {"b"}));
              ASSERT_TRUE(fs.Rename(fs.Path("ENVLTR.NEW"), fs.Path("ENVLTR.DAT")).ok());
            });
  Choose(4);
  console.Press({KeyDown});
  console.Key(KeyEnter);  // B
  console.Key(KeyEsc);
  console.Key(KeyEsc);
  Run();
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(LetterFile(), LetterBytes("\xFF"
                                      "B",
                                      "1", {"b"}));
}

TEST_F(StaleCatalogueTest, APickedAddresseeAnotherTorbReplacedGetsNoLetter) {
  fs.WriteWhole("ENVLTR.DAT", LetterBytes("THANKS", "1", {"Dear ^to_name^,"}));
  WriteAddressBook({Address("Ann", "Rome")});
  addressbook::AddressRecord zed = Address("Zed", "Paris");
  zed.number = addressbook::RecordNumberField(1);
  WhenShown([this] { return testing::RowText(console, 9, 17, 3) == "Ann"; },
            [&] { fs.WriteWhole("ENV.DAT", addressbook::EncodeRecord(zed)); });
  Choose(3);
  console.Key(KeyEnter);                    // THANKS
  console.Key(KeyEnter);                    // Ann, as the list shows her
  console.Key(KeyEsc);                      // the error screen
  EXPECT_THROW(Run(), testing::OutOfKeys);  // in the recipient list again
  EXPECT_EQ(errors, std::vector<std::string>{"Ann was changed or deleted by another torb"});
  EXPECT_EQ(testing::RowText(console, 9, 17, 3), "Zed");
  EXPECT_EQ(Printed(), "");
}

TEST_F(CatalogueTest, ChooseLetterShowsKeyLineAndRemembersThePosition) {
  fs.WriteWhole("ENVLTR.DAT", LetterBytes("A", "1", {"a"}) + LetterBytes("B", "2", {"b"}));
  Choose(2);
  console.Press({KeyDown});
  console.Key(KeyEsc);
  Choose(2);
  EXPECT_THROW(Run(), testing::OutOfKeys);
  EXPECT_EQ(letters.list_choice, 2);
  EXPECT_EQ(testing::RowText(console, 22, 20, 38), "│[↑][↓]=Change Selection│[◄─┘]=Select│");
  EXPECT_EQ(testing::AttrAt(console, 11, 21), screen.colors().bar);  // B marked
}

TEST_F(CatalogueTest, LetterFunctionReturnsTheKeyThatEndedItsList) {
  fs.WriteWhole("ENVLTR.DAT", LetterBytes("A", "1", {"a"}) + LetterBytes("B", "2", {"b"}));
  console.Key(KeyEnter);  // letter A
  console.Key(KeyEsc);    // editor
  console.Key(KeyEsc);    // list
  EXPECT_EQ(RunLetterFunction(desk, LetterFunction::kModify), screen::Key::Char(KeyEsc));
  EXPECT_EQ(console.KeysLeft(), 0u);
}

TEST_F(CatalogueTest, LetterFunctionWithoutAListReturnsNoKey) {
  fs.WriteWhole("ENVLTR.DAT", LetterBytes("A", "1", {"a"}));
  console.Key(KeyEsc);  // the name dialog
  EXPECT_EQ(RunLetterFunction(desk, LetterFunction::kCreate), screen::Key{});
  EXPECT_EQ(console.KeysLeft(), 0u);
}

TEST_F(CatalogueTest, EachFunctionReturnsTheKeyThatEndedItsLastList) {
  const std::string two = LetterBytes("A", "1", {"a"}) + LetterBytes("B", "2", {"b"});
  struct Case {
    const char* name;
    LetterFunction function;
    std::string file;
    std::vector<int> keys;
    screen::Key ended;
  } cases[] = {
      {"print, Esc in the list", LetterFunction::kPrint, two, {KeyEsc}, screen::Key::Char(KeyEsc)},
      {"delete A, then Esc",
       LetterFunction::kDelete,
       two,
       {KeyEnter, KeyEsc},
       screen::Key::Char(KeyEsc)},
      {"modify, no letters", LetterFunction::kModify, "", {}, screen::Key{}},
      {"print, no letters", LetterFunction::kPrint, "", {}, screen::Key{}},
      {"delete, no letters", LetterFunction::kDelete, "", {}, screen::Key{}},
      {"clean up", LetterFunction::kCleanFile, two, {}, screen::Key{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs.WriteWhole("ENVLTR.DAT", c.file);
    for (int key : c.keys) {
      console.Key(key);
    }
    EXPECT_EQ(RunLetterFunction(desk, c.function), c.ended);
    EXPECT_EQ(console.KeysLeft(), 0u);
  }
}

TEST_F(CatalogueTest, CleanKeepsActiveLettersRenumberedInOrder) {
  std::string a = LetterBytes("A", "1", {"alpha"});
  std::string b = LetterBytes("B", "2", {"beta"});
  std::string c = LetterBytes("C", "3", {"gamma"});
  fs.WriteWhole("ENVLTR.DAT", a + Deleted(b) + c);
  Choose(5);
  console.Key(KeyEsc);
  Run();
  EXPECT_EQ(LetterFile(), a + LetterBytes("C", "2", {"gamma"}));
  EXPECT_FALSE(fs.Exists("ENVLTR.NEW"));
  // The new file was forced to the disk before it replaced the old one.
  bool synced = false;
  for (const std::string& line : fs.log) {
    synced = synced || line == "sync ENVLTR.NEW";
    if (line.rfind("rename", 0) == 0) {
      EXPECT_TRUE(synced);
      EXPECT_EQ(line, "rename ENVLTR.NEW ENVLTR.DAT");
    }
  }
  EXPECT_TRUE(synced);
}

TEST_F(CatalogueTest, CleanPanelShowsProgressMarksOnRowFourteen) {
  DrawCleanPanel(screen);
  EXPECT_EQ(testing::RowText(console, 11, 26, 25), "┌───────────────────────┐");
  EXPECT_EQ(testing::RowText(console, 12, 26, 25), "│    SYSTEM WORKING     │");
  EXPECT_EQ(testing::AttrAt(console, 12, 31), screen.colors().bright);
  EXPECT_EQ(testing::RowText(console, 14, 26, 25), "│░                      │");
  EXPECT_EQ(testing::AttrAt(console, 14, 27), screen.colors().text);
  for (int r = 1; r <= 23; ++r) {
    MarkCleanProgress(screen, r);
  }
  EXPECT_EQ(testing::RowText(console, 14, 26, 25), "│░░░░░░░░░░░░░░░░░░░░░░░│");
  EXPECT_EQ(testing::AttrAt(console, 14, 49), screen.colors().bar);
  testing::FillPattern(console);
  MarkCleanProgress(screen, 24);  // the marks start again at column 27
  EXPECT_EQ(testing::RowText(console, 14, 27, 1), "░");
}

struct CleanFault {
  const char* name;
  testing::FsOp op;
};

class CleanFaultTest : public CatalogueTest, public ::testing::WithParamInterface<CleanFault> {};

TEST_P(CleanFaultTest, FailedCleanLeavesTheOldFile) {
  std::string file = LetterBytes("A", "1", {"alpha"}) + Deleted(LetterBytes("B", "2", {})) +
                     LetterBytes("C", "3", {"gamma"});
  fs.WriteWhole("ENVLTR.DAT", file);
  fs.Fail(GetParam().op, platform::DosError::kAccessDenied);
  Choose(5);
  console.Key(KeyEsc);  // error screen
  console.Key(KeyEsc);  // menu
  Run();
  EXPECT_EQ(LetterFile(), file);
  EXPECT_FALSE(fs.Exists("ENVLTR.NEW"));
}

INSTANTIATE_TEST_SUITE_P(Faults, CleanFaultTest,
                         ::testing::Values(CleanFault{"create", testing::FsOp::kCreate},
                                           CleanFault{"write", testing::FsOp::kWrite},
                                           CleanFault{"sync", testing::FsOp::kSync},
                                           CleanFault{"rename", testing::FsOp::kRename}),
                         [](const auto& info) { return std::string(info.param.name); });

// ENVLTR.DAT a link to a device (a node of the test's own with the null
// device's numbers): the clean-up would put a plain file in the node's
// place. It is refused and said so; the node and the link stay.
TEST_F(CatalogueTest, CleanOfALetterFileThatIsADeviceIsRefused) {
  fs.MakeDirectory("dev");
  if (!fs.MakeDevice("dev/null", testing::FakeFileSystem::Device::kNull)) {
    GTEST_SKIP() << "making a device node needs root";
  }
  fs.MakeLink("ENVLTR.DAT", "dev/null");
  std::vector<std::string> shown;  // row 10 at each key wait with the error screen up
  console.on_wait = [&] {
    if (testing::RowText(console, 8).find("ERROR HANDLER") != std::string::npos) {
      shown.push_back(testing::RowText(console, 10));
    }
  };
  Choose(5);
  console.Key(KeyEsc);  // error screen
  console.Key(KeyEsc);  // menu
  Run();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Not cleaned: ENVLTR.DAT is not a plain file. Letters unchanged."),
            std::string::npos)
      << shown[0];
  EXPECT_TRUE(fs.IsCharacterDevice("dev/null"));
  EXPECT_TRUE(std::filesystem::is_symlink(fs.Path("ENVLTR.DAT")));
  EXPECT_FALSE(fs.Exists("dev/ENVLTR.NEW"));
}

// The clean-up's message is shown whole, within the error screen's 74
// columns, whatever the reason.
TEST_F(CatalogueTest, CleanFailureMessagesFitTheErrorScreen) {
  const std::string file = LetterBytes("A", "1", {"alpha"}) + Deleted(LetterBytes("B", "2", {}));
  struct Case {
    testing::FsOp op;
    platform::DosError error;
    std::string message;
  } cases[] = {
      {testing::FsOp::kLock, platform::DosError::kSharingViolation,
       "Not cleaned: another torb is changing ENVLTR.DAT, try again."},
      {testing::FsOp::kRename, platform::DosError::kBusy,
       "Not cleaned: in use by the system. Letters unchanged."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    fs.WriteWhole("ENVLTR.DAT", file);
    std::vector<std::string> shown;
    console.on_wait = [&] {
      if (testing::RowText(console, 8).find("ERROR HANDLER") != std::string::npos) {
        shown.push_back(testing::RowText(console, 10));
      }
    };
    fs.Fail(c.op, c.error);
    if (c.op == testing::FsOp::kLock) {
      fs.Fail(c.op, c.error);  // held at the first try and past the wait
    }
    Choose(5);
    console.Key(KeyEsc);  // error screen
    console.Key(KeyEsc);  // menu
    Run();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_LE(c.message.size(), 74u);
    const size_t at = shown[0].find(c.message);
    ASSERT_NE(at, std::string::npos) << shown[0];
    // Nothing of it cut off: after it only blanks up to the frame.
    const std::string rest = shown[0].substr(at + c.message.size());
    EXPECT_EQ(rest.substr(rest.find_first_not_of(' '), 3), "│") << shown[0];
    EXPECT_EQ(LetterFile(), file);
    EXPECT_FALSE(fs.Exists("ENVLTR.NEW"));
  }
}

TEST_F(CatalogueTest, CleanOnFullDiskLeavesTheOldFile) {
  std::string file = LetterBytes("A", "1", {"alpha"}) + Deleted(LetterBytes("B", "2", {})) +
                     LetterBytes("C", "3", {"gamma"});
  fs.WriteWhole("ENVLTR.DAT", file);
  fs.SetDiskSpace(6000);
  Choose(5);
  console.Key(KeyEsc);
  console.Key(KeyEsc);
  Run();
  EXPECT_EQ(LetterFile(), file);
  EXPECT_FALSE(fs.Exists("ENVLTR.NEW"));
}

TEST_F(CatalogueTest, FailedWriteKeepsTheFileAndTheTypedText) {
  std::string file = LetterBytes("A", "1", {"alpha"});
  fs.WriteWhole("ENVLTR.DAT", file);
  fs.Fail(testing::FsOp::kWrite, platform::DosError::kDiskFull);
  Choose(2);
  console.Key(KeyEnter);
  console.Type("B");
  console.Press({KeyF10});  // the write fails
  console.Key(KeyEsc);      // error screen; back in the editor with "Blpha"
  console.Press({KeyF10});  // now it is written
  console.Key(KeyEsc);      // list
  console.Key(KeyEsc);      // menu
  Run();
  EXPECT_EQ(LetterFile(), LetterBytes("A", "1", {"Blpha"}));
}

// Forty active letters among the first forty records: the list takes 39.
class FullListTest : public CatalogueTest {
 protected:
  void SetUp() override {
    CatalogueTest::SetUp();
    for (int n = 1; n <= 40; ++n) {
      char name[8];
      std::snprintf(name, sizeof name, "L%02d", n);
      file += LetterBytes(name, std::to_string(n), {name});
    }
    fs.WriteWhole("ENVLTR.DAT", file);
  }
  std::string file;
};

TEST_F(FullListTest, LoadShowsTooManyLetters) {
  Choose(1);
  EXPECT_THROW(Run(), testing::OutOfKeys);
  EXPECT_NE(testing::RowText(console, 10).find("Too many existing letters."), std::string::npos);
  EXPECT_NE(testing::RowText(console, 12).find("OCCURED AT OpenFile"), std::string::npos);
}

TEST_F(FullListTest, CreateEndsAfterTheMessage) {
  Choose(1);
  console.Key(KeyEsc);  // error screen
  console.Key(KeyEsc);  // menu
  Run();
  EXPECT_EQ(LetterFile(), file);
}

TEST_F(FullListTest, DeleteCarriesOnWithTheThirtyNineListed) {
  Choose(4);
  console.Key(KeyEsc);    // error screen
  console.Key(KeyEnter);  // L01
  console.Key(KeyEsc);    // list
  console.Key(KeyEsc);    // menu
  Run();
  std::string after = LetterFile();
  ASSERT_EQ(after.size(), file.size());
  EXPECT_EQ(Record(after, 1),
            "\xFF"
            "L01    " +
                Record(file, 1).substr(8));
  EXPECT_EQ(after.substr(5451), file.substr(5451));
}

TEST_F(FullListTest, PrintCarriesOnWithTheThirtyNineListed) {
  Choose(3);
  console.Key(KeyEsc);    // error screen
  console.Key(KeyEnter);  // L01; the book is empty, so no list of addresses
  console.Key(KeyEnter);  // Prepare Printer
  console.Key(KeyEsc);    // menu
  Run();
  EXPECT_EQ(ports.lpt(1).bytes, "\n      L01\r\r\n\r");
}

TEST_F(FullListTest, CleanCopiesEveryActiveLetter) {
  file += Deleted(LetterBytes("GONE", "41", {}));
  file += LetterBytes("L42", "42", {"L42"});
  fs.WriteWhole("ENVLTR.DAT", file);
  Choose(5);
  console.Key(KeyEsc);  // error screen
  console.Key(KeyEsc);  // menu
  Run();
  std::string after = LetterFile();
  ASSERT_EQ(after.size(), 41u * 5451);
  EXPECT_EQ(Record(after, 40), Record(file, 40));
  EXPECT_EQ(Record(after, 41), LetterBytes("L42", "41", {"L42"}));
}

TEST_F(CatalogueTest, DamagedFileNeverCrashes) {
  // A cut-off second record with bytes of every value, a wrong Number field.
  std::string file = LetterBytes("GOOD", "7", {"text"});
  std::string junk;
  for (int i = 0; i < 4000; ++i) {
    junk += static_cast<char>((i * 37 + 11) % 256);
  }
  junk[0] = 'J';
  fs.WriteWhole("ENVLTR.DAT", file + junk);
  Choose(2);
  console.Key(KeyEnter);  // GOOD, found at its place despite the Number field
  console.Type("N");
  console.Press({KeyF10});
  console.Key(KeyEsc);
  Choose(5);  // clean-up copies both records, the cut-off one filled with blanks
  console.Key(KeyEsc);
  Run();
  std::string after = LetterFile();
  ASSERT_EQ(after.size(), 2u * 5451);
  EXPECT_EQ(Record(after, 1), LetterBytes("GOOD", "1", {"Next"}));
  EXPECT_EQ(after.substr(5451, 8), junk.substr(0, 8));
  EXPECT_EQ(after.substr(5451 + 8, 3), "2  ");
}

TEST_F(CatalogueTest, UnwritableDirectoryShowsErrorAndReturns) {
  fs.Fail(testing::FsOp::kCreate, platform::DosError::kAccessDenied);  // ENVLTR.DAT cannot be made
  Choose(3);
  console.Key(KeyEsc);  // error screen
  console.Key(KeyEsc);  // menu
  Run();
  EXPECT_FALSE(fs.Exists("ENVLTR.DAT"));
  EXPECT_EQ(screen.windows.depth, 1);
}

}  // namespace
}  // namespace torb::letters

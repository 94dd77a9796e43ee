#include "letters/letter_print.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "entry/text.h"
#include "letters/catalogue.h"
#include "letters_fixture.h"
#include "platform/codepage/cp437.h"

namespace torb::letters {
namespace {

using screen::KeyEnter;
using screen::KeyEsc;

// 80 characters as stored; 78 once trimmed and merged, the last blank
// within 75 at 69.
const std::string kLong = "   ^to_name^ " + std::string(57, 'a') + " " + std::string(9, 'b');

class LetterPrintTest : public LettersTest {
 protected:
  void SetUp() override {
    LettersTest::SetUp();
    addressbook::AddressRecord bob = Address("Bob Smiths", "Boulder");
    bob.return_flag = "XX";
    bob.return_address[1] = "Ann Sender";
    bob.return_address[4] = "Denver";
    WriteAddressBook({Address("Al Able", "Aurora"), bob});
    fs.WriteWhole("ENVLTR.DAT", LetterBytes("THANKS", "1", {"Dear ^to_name^,", "", kLong, "", ""}));
  }
  // Print a letter from the menu: the letter, the addressee (second of the
  // book), then whatever the printer needs.
  void PrintFromMenu() {
    console.Press({screen::KeyHome, screen::KeyDown, screen::KeyDown});
    console.Key(KeyEnter);  // Print a letter
    console.Key(KeyEnter);  // THANKS
    console.Press({screen::KeyDown});
    console.Key(KeyEnter);  // Bob Smiths
  }
};

// One printed line as each printer family gets it, written out from the
// control-sequence tables: set-up, line feeds, column 1, text, after-text.
struct TypeCase {
  int type;
  bool prompt;
  std::string setup;
  std::string feeds;
  std::string column;
  std::string after;
  std::string end;
};

const TypeCase kTypes[] = {
    {2, true, "\x1b\x1e\x05", "\n\n", "\x1b\x1f\x0b\x1b\x09\x01", "", "\r\n"},
    {5, true, "\x1bO\x1b\x5d\x53", "\n\n", "\x1b\x5d\x4a\x1b\x50\x40", "\r", "\r\n\r"},
    {10, false, "\x1b&k10H\x1b&l6D", "\n", "\x1b&a1C", "", "\f"},
    {15, false, "", "\n", "\x1b&a1C", "", "\f"},
    {16, false, "\x1b&k10H\x1b&l6D", "\n", "\x1b&a1C", "", "\f"},
    {17, true, "", "\n", " ", "\r", "\r\n\r"},
};

TEST_F(LetterPrintTest, PrintsMergedWrappedLinesAndTheEndOfLetterPerPrinterType) {
  for (const TypeCase& t : kTypes) {
    SCOPED_TRACE(t.type);
    ports.lpt(1).bytes.clear();
    printer_type = models::PrinterType{t.type};
    PrintFromMenu();
    if (t.prompt) {
      console.Key(KeyEnter);  // Prepare Printer: Enter
    }
    console.Key(KeyEsc);  // leave the menu
    CorrespondenceMenu(desk);
    auto line = [&](const std::string& text) {
      return t.setup + t.feeds + t.column + "     " + text + t.after;
    };
    std::string expected = line("Dear Bob Smiths,") + line("") +
                           line("Bob Smiths " + std::string(57, 'a') + " ") +
                           line(std::string(9, 'b')) + t.end;
    EXPECT_EQ(Printed(), expected);
    EXPECT_EQ(console.KeysLeft(), 0u);
  }
}

// The MY_ variables: the addressee's own return address (Bob's), else the
// sender kept (Al has none), else nothing.
TEST_F(LetterPrintTest, MyVariablesTakeTheSenderWhereTheAddresseeHasNoReturnAddress) {
  fs.WriteWhole("ENVLTR.DAT", LetterBytes("THANKS", "1",
                                          {"^MY_NAME^/^my_street1^/^MY_CITY^/^MY_ZIP^/^MY_ATTN^"}));
  printer_type = models::PrinterType{17};
  struct Case {
    bool to_bob;
    bool sender;
    std::string merged;
  };
  const Case cases[] = {
      {false, true, "Ann Adams/12 Elm St/Boulder/803011234/Sales"},
      {true, true, "Ann Sender//Denver//"},
      {false, false, "////"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.merged);
    ports.lpt(1).bytes.clear();
    desk.sender = {};
    if (c.sender) {
      desk.sender = {"", "Ann Adams", "12 Elm St", "", "Boulder", "CO", "803011234", "Sales"};
    }
    console.Press({screen::KeyHome, screen::KeyDown, screen::KeyDown});
    console.Key(KeyEnter);  // Print a letter
    console.Key(KeyEnter);  // THANKS
    if (c.to_bob) {
      console.Press({screen::KeyDown});
    }
    console.Key(KeyEnter);  // the addressee
    console.Key(KeyEnter);  // Prepare Printer
    console.Key(KeyEsc);    // leave the menu
    CorrespondenceMenu(desk);
    EXPECT_EQ(Printed(), "\n      " + c.merged + "\r\r\n\r");
    desk.letters.list_choice = 1;
  }
}

TEST(MergeValuesOf, TheSenderFillsMyVariablesOfARecordWithoutReturnAddress) {
  const entry::ReturnFields sender = {"",        "Ann Adams", "12 Elm St", "Apt 4",
                                      "Boulder", "CO",        "803011234", "Sales"};
  addressbook::AddressRecord r = addressbook::DecodeRecord(std::string(450, ' '));
  r.name = "Bob";
  MergeValues v = MergeValuesOf(r, platform::Date{2024, 3, 1, 5}, sender);
  EXPECT_EQ(v.my_name, "Ann Adams");
  EXPECT_EQ(v.my_street1, "12 Elm St");
  EXPECT_EQ(v.my_street2, "Apt 4");
  EXPECT_EQ(v.my_city, "Boulder");
  EXPECT_EQ(v.my_state, "CO");
  EXPECT_EQ(v.my_zip, "803011234");
  EXPECT_EQ(v.my_attn, "Sales");
  EXPECT_EQ(v.to_name, "Bob");
  // A record with any return field of its own keeps all of its own, the
  // blank ones blank.
  r.return_address[7] = "Desk 3   ";
  v = MergeValuesOf(r, platform::Date{2024, 3, 1, 5}, sender);
  EXPECT_EQ(v.my_name, "");
  EXPECT_EQ(v.my_city, "");
  EXPECT_EQ(v.my_zip, "");
  EXPECT_EQ(v.my_attn, "Desk 3");
}

TEST_F(LetterPrintTest, LeavingTheMenuShowsTheAddresseeOnTheMainScreen) {
  draft.address[entry::kName] = "typed before";
  PrintFromMenu();
  console.Key(KeyEnter);  // Prepare Printer
  console.Key(KeyEsc);
  CorrespondenceMenu(desk);
  EXPECT_EQ(draft.address[entry::kName], "Bob Smiths");
  EXPECT_EQ(draft.address[entry::kStreet1], "9 Elm Rd");
  EXPECT_EQ(draft.address[entry::kCity], "Boulder");
  EXPECT_EQ(draft.address[entry::kState], "CO");
  EXPECT_EQ(draft.address[entry::kZip], "803011234");
  EXPECT_EQ(draft.address[entry::kAttention], "Billing");
  EXPECT_EQ(draft.address[entry::kReturnFlag], "XX");
  EXPECT_EQ(draft.return_address[1], "Ann Sender");
  EXPECT_EQ(draft.return_address[4], "Denver");
  EXPECT_EQ(draft.address[entry::kPhone], "3035551234");
  EXPECT_EQ(draft.address[entry::kComments2], "note two");
  EXPECT_EQ(book.handle, 0);  // the address file is closed for the main loop to reload
}

TEST_F(LetterPrintTest, CleanUpShowsTheLastRecordOfTheBookUnlessItIsDeleted) {
  console.Press({screen::KeyHome, screen::KeyUp});  // Clean Letter File
  console.Key(KeyEnter);
  console.Key(KeyEsc);
  CorrespondenceMenu(desk);
  EXPECT_EQ(draft.address[entry::kName], "Bob Smiths");

  draft.address[entry::kName] = "typed";
  addressbook::AddressRecord gone = Address("Gone", "Nowhere");
  gone.name = "\xFFGone";
  WriteAddressBook({Address("Al Able", "Aurora"), gone});
  console.Press({screen::KeyHome, screen::KeyUp});
  console.Key(KeyEnter);
  console.Key(KeyEsc);
  CorrespondenceMenu(desk);
  EXPECT_EQ(draft.address[entry::kName], "typed");
}

TEST_F(LetterPrintTest, RecipientListShowsNameAndCityOfEveryAddress) {
  console.Press({screen::KeyHome, screen::KeyDown, screen::KeyDown});
  console.Key(KeyEnter);                                       // Print a letter
  console.Key(KeyEnter);                                       // THANKS
  EXPECT_THROW(CorrespondenceMenu(desk), testing::OutOfKeys);  // in the recipient list
  EXPECT_EQ(testing::RowText(console, 8, 15, 1), "┌");
  EXPECT_EQ(testing::RowText(console, 8, 64, 1), "┐");
  EXPECT_EQ(testing::RowText(console, 9, 17, 46),
            "Al Able" + std::string(24, ' ') + "│Aurora        ");
  EXPECT_EQ(testing::RowText(console, 10, 17, 46),
            "Bob Smiths" + std::string(21, ' ') + "│Boulder       ");
  EXPECT_EQ(testing::RowText(console, 11, 15, 3), "└──");  // two addresses: rows 8 to 11
  EXPECT_EQ(testing::AttrAt(console, 9, 17), screen.colors().bar);
}

TEST_F(LetterPrintTest, PrinterPromptWaitsForEnter) {
  PrintFromMenu();
  EXPECT_THROW(CorrespondenceMenu(desk), testing::OutOfKeys);  // at the prompt
  EXPECT_EQ(testing::RowText(console, 8, 43, 18), "┌────────────────┐");
  EXPECT_EQ(testing::RowText(console, 9, 44, 16), " Prepare Printer");
  EXPECT_EQ(testing::RowText(console, 10, 44, 16), "   Press [◄─┘]  ");
  EXPECT_EQ(testing::RowText(console, 11, 44, 16), "    To Print    ");
  EXPECT_EQ(testing::RowText(console, 12, 43, 18), "└────────────────┘");
  EXPECT_EQ(Printed(), "");
}

TEST_F(LetterPrintTest, EscAtThePromptOrInTheListsPrintsNothing) {
  struct Case {
    const char* name;
    std::vector<int> keys;  // after Print a letter was chosen
  } cases[] = {
      {"letter list", {KeyEsc}},
      {"recipient list", {KeyEnter, KeyEsc}},
      {"prompt", {KeyEnter, KeyEnter, KeyEsc}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console.Press({screen::KeyHome, screen::KeyDown, screen::KeyDown});
    console.Key(KeyEnter);
    for (int k : c.keys) {
      console.Key(k);
    }
    console.Key(KeyEsc);  // menu
    CorrespondenceMenu(desk);
    EXPECT_EQ(Printed(), "");
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(screen.windows.depth, 1);
  }
}

// How the list of addressees ended, and what it left in book.buffer.
TEST_F(LetterPrintTest, ChooseRecipientSaysHowItEnded) {
  struct Case {
    const char* name;
    bool pick;        // Down and Enter (Bob Smiths), else Esc
    bool unreadable;  // while the list is up the file changes and then cannot be opened
    Recipient ended;
    const char* buffer_name;  // book.buffer's name afterwards (nullptr: not looked at)
    const char* error;        // the error screen's message, "" for none
  } cases[] = {
      {"Bob chosen", true, false, Recipient::kChosen, "Bob Smiths", ""},
      {"left with Esc", false, false, Recipient::kLeft, "before", ""},
      {"a file that cannot be opened any more", true, true, Recipient::kNotRead, nullptr,
       "Cannot read the address: ENV.DAT could not be read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteAddressBook({Address("Al Able", "Aurora"), Address("Bob Smiths", "Boulder")});
    book.buffer = addressbook::AddressRecord{};
    book.buffer.name = "before";
    letters.list_choice = 1;
    std::vector<std::string> errors;
    bool changed = false;
    console.on_wait = [&] {
      if (testing::RowText(console, 8).find("ERROR HANDLER") != std::string::npos) {
        std::string message = testing::RowText(console, 10);
        message.erase(0, message.find_first_not_of(" │"));
        message.erase(message.find_last_not_of(" │") + 1);
        errors.push_back(message);
      } else if (c.unreadable && !changed) {
        changed = true;
        fs.WriteWhole("ENV.DAT", fs.ReadWhole("ENV.DAT").value_or("") + " ");
        fs.Fail(testing::FsOp::kOpen, platform::DosError::kGeneralFailure);
      }
    };
    if (c.pick) {
      console.Press({screen::KeyDown});
      console.Key(KeyEnter);
    } else {
      console.Key(KeyEsc);
    }
    if (c.error[0] != '\0') {
      console.Key(KeyEsc);  // the error screen
    }
    EXPECT_EQ(ChooseRecipient(desk), c.ended);
    console.on_wait = nullptr;
    if (c.buffer_name != nullptr) {
      EXPECT_EQ(entry::TrimBoth(book.buffer.name), c.buffer_name);
    }
    EXPECT_EQ(errors,
              c.error[0] == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(screen.windows.depth, 1);
  }
}

TEST_F(LetterPrintTest, ChooseRecipientOnAnEmptyBookShowsNoList) {
  WriteAddressBook({});
  book.buffer.name = "last read";
  EXPECT_EQ(ChooseRecipient(desk), Recipient::kNoList);  // no key queued: a list would run out
  EXPECT_EQ(book.buffer.name, "last read");
  EXPECT_EQ(screen.windows.depth, 1);
}

TEST_F(LetterPrintTest, EmptyBookPrintsWithoutRecipientList) {
  fs.WriteWhole("ENV.DAT", "");
  ASSERT_EQ(addressbook::LoadAddressBook(book, fs, screen, context.home_path),
            addressbook::LoadResult::kLoaded);
  book.buffer = addressbook::AddressRecord{};
  printer_type = models::PrinterType{15};
  console.Press({screen::KeyHome, screen::KeyDown, screen::KeyDown});
  console.Key(KeyEnter);
  console.Key(KeyEnter);  // THANKS; no list of addresses, no prompt on type 15
  console.Key(KeyEsc);
  CorrespondenceMenu(desk);
  EXPECT_EQ(Printed().substr(0, 17), "\n\x1b&a1C     Dear ,");
  EXPECT_EQ(Printed().back(), '\f');
}

TEST_F(LetterPrintTest, PrinterNotReadyAndSkippedPrintsNothing) {
  ports.lpt(1).status = platform::kPrinterOutOfPaper;
  PrintFromMenu();
  console.Key(KeyEnter);  // Prepare Printer
  console.Type("3");      // 3.  Continue - Skip Printing
  console.Key(KeyEsc);
  CorrespondenceMenu(desk);
  EXPECT_EQ(ports.lpt(1).bytes, "");
  EXPECT_TRUE(ports.jobs.empty());
}

TEST_F(LetterPrintTest, EscWhilePrintingStopsAfterTheLineWithoutTheEnd) {
  printer_type = models::PrinterType{10};
  letters.lines.fill({});
  letters.lines[0] = "Dear ^to_name^,";
  letters.lines[1] = "second line";
  ASSERT_TRUE(addressbook::ReadRecord(book, fs, 2).ok());
  console.TypeAhead("\x1b");  // waiting when the first line is positioned
  PrintLetterText(desk, IsPagePrinter(printer_type));
  // Positioning stops at the Esc: the line feed, no column, the text.
  EXPECT_EQ(Printed(), "\x1b&k10H\x1b&l6D\n     Dear Bob Smiths,");
}

TEST_F(LetterPrintTest, EmptyLinesBeforeTheLastPrintAndAfterItDoNot) {
  printer_type = models::PrinterType{15};
  letters.lines.fill({});
  letters.lines[1] = "  x  ";
  ASSERT_TRUE(addressbook::ReadRecord(book, fs, 2).ok());
  PrintLetterText(desk, true);
  EXPECT_EQ(Printed(), "\n\x1b&a1C     \n\x1b&a1C     x\f");
  ASSERT_EQ(ports.jobs.size(), 1u);
}

// Letters longer than a page (55 printed lines, as the listing's page)
// break into pages: a form feed after the 55th printed line; a sheet-fed
// printer then waits at the next-sheet prompt. Type 15 prints a line as LF,
// ESC "&a1C" and the text; type 17 as LF, one blank, the text and CR.
struct PageCase {
  const char* what;
  int type;
  int lines;         // letter lines "n1", "n2", ...
  bool wrapped;      // each line two printed lines: 74 "a", a blank, "n<i>"
  const char* keys;  // at the letter's prompt and the next-sheet prompts
  int break_after;   // printed lines before the form feed; 0: none
  bool ended;        // the end of the letter was sent
  size_t jobs;
};

const PageCase kPages[] = {
    {"page printer, 56 lines", 15, 56, false, "", 55, true, 1},
    {"page printer, 55 lines fit", 15, 55, false, "", 0, true, 1},
    {"sheet-fed, 56 lines", 17, 56, false, "\r\r", 55, true, 2},
    {"sheet-fed, 55 lines fit", 17, 55, false, "\r", 0, true, 1},
    {"sheet-fed, Esc at the next sheet", 17, 60, false, "\r\x1b", 55, false, 1},
    {"page printer, 28 wrapped lines", 15, 28, true, "", 55, true, 1},
};

TEST_F(LetterPrintTest, LongLettersBreakIntoPages) {
  for (const PageCase& c : kPages) {
    SCOPED_TRACE(c.what);
    ports.lpt(1).bytes.clear();
    ports.jobs.clear();
    printer_type = models::PrinterType{c.type};
    letters.lines.fill({});
    std::vector<std::string> printed;  // the printed lines, in order
    for (int i = 1; i <= c.lines; ++i) {
      const std::string tag = "n" + std::to_string(i);
      letters.lines[i - 1] = c.wrapped ? std::string(74, 'a') + " " + tag : tag;
      if (c.wrapped) {
        printed.push_back(std::string(74, 'a') + " ");
      }
      printed.push_back(tag);
    }
    ASSERT_TRUE(addressbook::ReadRecord(book, fs, 2).ok());
    console.Type(c.keys);
    PrintLetterText(desk, IsPagePrinter(printer_type));
    EXPECT_EQ(console.KeysLeft(), 0u);

    const bool laser = c.type == 15;
    std::string expected;
    for (size_t i = 0; i < printed.size(); ++i) {
      if (c.break_after != 0 && i == static_cast<size_t>(c.break_after)) {
        expected += laser ? "\f" : "\f\r";
        if (!c.ended) {
          break;
        }
      }
      expected += laser ? "\n\x1b&a1C     " + printed[i] : "\n      " + printed[i] + "\r";
    }
    if (c.ended) {
      expected += laser ? "\f" : "\r\n\r";
    }
    EXPECT_EQ(Printed(), expected);
    EXPECT_EQ(ports.jobs.size(), c.jobs);
  }
}

TEST(PagePrinterTest, OnlyTheLaserJetTheLaserProAndTheDeskJetTakeWholePages) {
  // The LaserJet IIIP (18) is fed sheet by sheet like the line printers.
  for (int type = 0; type <= 19; ++type) {
    SCOPED_TRACE(type);
    EXPECT_EQ(IsPagePrinter(models::PrinterType{type}), type == 10 || type == 15 || type == 16);
  }
}

TEST_F(LetterPrintTest, NextSheetPromptIsTheListingsWindow) {
  printer_type = models::PrinterType{11};
  letters.lines.fill({});
  for (int i = 0; i < 56; ++i) {
    letters.lines[i] = "x";
  }
  ASSERT_TRUE(addressbook::ReadRecord(book, fs, 2).ok());
  console.Key(KeyEnter);  // the letter's own prompt; the next sheet's finds no key
  EXPECT_THROW(PrintLetterText(desk, false), testing::OutOfKeys);
  EXPECT_EQ(testing::RowText(console, 10, 25, 23), "│   Prepare Printer   │");
  EXPECT_EQ(testing::RowText(console, 12, 25, 23), "│Press [◄─┘] To Print │");
}

TEST(MergeValuesOf, TakesEveryFieldTrimmedThePhoneFormattedAndTheDateInWords) {
  addressbook::AddressRecord r = addressbook::DecodeRecord(std::string(450, ' '));
  r.name = "Bob Smiths" + std::string(21, ' ');
  r.street1 = " 9 Elm Rd";
  r.street2 = "Apt 4";
  r.city = "Boulder";
  r.state = "CO";
  r.zip = "803011234 ";
  r.attention = "Billing";
  r.phone = "5551234        ";
  r.comments1 = "c1";
  r.comments2 = "c2";
  for (int i = 1; i <= 7; ++i) {
    r.return_address[i] = "R" + std::to_string(i) + "  ";
  }
  MergeValues v = MergeValuesOf(r, platform::Date{2024, 3, 1, 5});
  EXPECT_EQ(v.date, "MARCH 1, 2024");
  EXPECT_EQ(v.to_name, "Bob Smiths");
  EXPECT_EQ(v.to_street1, "9 Elm Rd");
  EXPECT_EQ(v.to_street2, "Apt 4");
  EXPECT_EQ(v.to_city, "Boulder");
  EXPECT_EQ(v.to_state, "CO");
  EXPECT_EQ(v.to_zip, "803011234");
  EXPECT_EQ(v.to_attn, "Billing");
  EXPECT_EQ(v.to_phone, "555-1234");
  EXPECT_EQ(v.comments1, "c1");
  EXPECT_EQ(v.comments2, "c2");
  EXPECT_EQ(v.my_name, "R1");
  EXPECT_EQ(v.my_street1, "R2");
  EXPECT_EQ(v.my_street2, "R3");
  EXPECT_EQ(v.my_city, "R4");
  EXPECT_EQ(v.my_state, "R5");
  EXPECT_EQ(v.my_zip, "R6");
  EXPECT_EQ(v.my_attn, "R7");
  EXPECT_EQ(MergeValuesOf(r, platform::Date{1999, 12, 31, 5}).date, "DECEMBER 31, 1999");
}

TEST(MergeValuesOf, PhoneByLength) {
  struct Case {
    const char* stored;
    const char* merged;
  } cases[] = {{"5551234", "555-1234"},
               {"3035551234", "(303) 555-1234"},
               {"13035551234", "1 (303) 555-1234"},
               {"55512", "55512"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    addressbook::AddressRecord r = addressbook::DecodeRecord("");
    r.phone = c.stored;
    EXPECT_EQ(MergeLine("^TO_PHONE^", MergeValuesOf(r, platform::Date{2024, 3, 1, 5})), c.merged);
  }
}

}  // namespace
}  // namespace torb::letters

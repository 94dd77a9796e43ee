/*
 * Checks the printed address book, first as plain text lines and then as the bytes PrintListing
 * sends for a range of entries. The rig feeds it records through a callback, which doubles as a
 * hook for looking at the screen or pressing a key in the middle of a page. Each page is a header,
 * up to six entries and a footer, and some printer types ask for a new sheet between pages. Keys
 * for every prompt are queued beforehand, so a prompt too many throws and one too few leaves a key
 * over.
 */
#include "printing/listing.h"

#include <gtest/gtest.h>

#include "print_rig.h"
#include "screen/keys.h"

namespace torb::printing::test {
namespace {

using addressbook::AddressRecord;
using testing::OutOfKeys;
using testing::RowText;

const std::string kRule = "+----------------------------------+---------------------------------+";
const std::string kHead = "|  Name/Address                    |  Comments                       |";

AddressRecord Record(std::string name) {
  AddressRecord r;
  r.name = name;
  return r;
}

TEST(ListingLinesTest, AnEntryInItsBoxes) {
  AddressRecord r;
  r.name = "Jane Q. Public                 ";  // blank-filled as stored
  r.street1 = "12 Long Road";
  r.street2 = "";
  r.city = "Springfield";
  r.state = "IL";
  r.zip = "627011234 ";
  r.attention = "Purchasing";
  // Stray blanks around the stored digits are dropped before the phone number gets its brackets
  // and hyphen.
  r.phone = " 2175551234    ";
  // The right box is 33 wide and keeps a blank on each side, so 31 characters is the most that
  // fits.
  r.comments1 = "1234567890123456789012345678901";  // 31: fills its column exactly
  r.comments2 = "call first";
  const auto lines = ListingEntryLines(r);
  EXPECT_EQ(lines[0], "| Jane Q. Public                   | 1234567890123456789012345678901 |");
  EXPECT_EQ(lines[1], "| 12 Long Road                     | call first                      |");
  EXPECT_EQ(lines[2], "|                                  |                                 |");
  EXPECT_EQ(lines[3], "| Springfield                      |                                 |");
  EXPECT_EQ(lines[4], "|                 IL  62701-1234   |                                 |");
  EXPECT_EQ(lines[5], "| Purchasing                       |                                 |");
  EXPECT_EQ(lines[6], "|                  (217) 555-1234  |                                 |");
  EXPECT_EQ(lines[7], kRule);
  for (const std::string& line : lines) {
    EXPECT_EQ(line.size(), 70u);
  }
}

TEST(ListingLinesTest, HeaderAndFooter) {
  const auto head = ListingHeaderLines({2024, 3, 1, 5});
  EXPECT_EQ(head[0], "MARCH 1, 2024");
  EXPECT_EQ(head[1], kRule);
  EXPECT_EQ(head[2], kHead);
  EXPECT_EQ(head[3], kRule);
  const auto foot = ListingFooterLines(12);
  EXPECT_EQ(foot[0], std::string(70, ' '));
  EXPECT_EQ(foot[1], std::string(70, ' '));
  // The page number grows to the left: 37 blanks and 8 characters or 38 and 7 both end at column
  // 45.
  EXPECT_EQ(foot[2], std::string(37, ' ') + "Page #12");
  EXPECT_EQ(ListingFooterLines(1)[2], std::string(38, ' ') + "Page #1");
}

// Numbered names make entries countable in the output. The job covers entries 1 to the size of the
// book, so an empty book gives the range 1 to 0.
struct ListingRig : PrintRig {
  explicit ListingRig(int type, int count) : type(type) {
    for (int i = 1; i <= count; ++i) {
      book.push_back(Record("Name " + std::to_string(i)));
    }
    clock.today = {2024, 3, 1, 5};
  }
  void Print() {
    models::Printer printer = models::PrinterOf(type, port);
    ListingJob job{printer, 1, static_cast<int>(book.size()), [this](int i, AddressRecord& r) {
                     ++reads;
                     // The hook runs before the record is filled in, so what it does happens while
                     // that entry is still unprinted.
                     if (on_read) {
                       on_read(i);
                     }
                     // Entry numbers start at 1, the vector at 0.
                     r = book[static_cast<size_t>(i - 1)];
                     return true;
                   }};
    PrintListing(channel, job);
  }
  int type;
  int port = 1;
  std::vector<AddressRecord> book;
  std::function<void(int)> on_read;
  int reads = 0;
};

// One listing line on the Standard Printer: one line feed (2 halved), the
// five blanks of column 5, the text, CR.
std::string StdLine(const std::string& text) { return "\n     " + text + "\r"; }

std::string StdHeader() {
  return StdLine("MARCH 1, 2024") + StdLine(kRule) + StdLine(kHead) + StdLine(kRule);
}
std::string StdFooter(int page) {
  return StdLine(std::string(70, ' ')) + StdLine(std::string(70, ' ')) +
         StdLine(ListingFooterLines(page)[2]) + "\f\r";
}

TEST(ListingTest, EmptyBookPrintsOnePageWithHeaderAndFooter) {
  ListingRig rig(17, 0);
  rig.console.Key(screen::KeyEnter);
  rig.Print();
  EXPECT_BYTES(rig.lpt1(), StdHeader() + StdFooter(1));
  EXPECT_EQ(rig.ports.jobs.size(), 1u);
  EXPECT_EQ(rig.screen.windows.depth, 1);
}

TEST(ListingTest, OneAddressOnTheStandardPrinter) {
  ListingRig rig(17, 1);
  // The listing prompt takes + as well as Enter.
  rig.console.Key(screen::KeyPlus);
  rig.Print();
  const std::string empty_half = "  | " + std::string(31, ' ') + " |";
  // An entry keeps its eight lines even when nearly all fields are blank, and a blank ZIP or phone
  // prints no punctuation. The pieces are spelled out by hand so that this test does not lean on
  // ListingEntryLines.
  const std::string entry =
      StdLine("| Name 1" + std::string(25, ' ') + empty_half) +
      StdLine("| " + std::string(31, ' ') + empty_half) +
      StdLine("| " + std::string(31, ' ') + empty_half) +
      StdLine("| " + std::string(31, ' ') + empty_half) +
      StdLine("| " + std::string(30, ' ') + "   | " + std::string(32, ' ') + "|") +
      StdLine("| " + std::string(33, ' ') + "|" + std::string(33, ' ') + "|") +
      StdLine("| " + std::string(31, ' ') + "  | " + std::string(32, ' ') + "|") + StdLine(kRule);
  EXPECT_BYTES(rig.lpt1(), StdHeader() + entry + StdFooter(1));
}

TEST(ListingTest, LaserJetLinesArePositionedAtColumn5) {
  ListingRig rig(10, 0);
  rig.console.Key(screen::KeyEnter);
  rig.Print();
  const std::string line = ESC + "&k10H" + ESC + "&l6D" + "\n" + ESC + "&a5C" + "MARCH 1, 2024";
  EXPECT_EQ(Show(rig.lpt1().substr(0, line.size())), Show(line));
}

// Counts how often a text occurs, moving on one byte after each find.
int Count(const std::string& bytes, const std::string& what) {
  int n = 0;
  for (size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1)) {
    ++n;
  }
  return n;
}

TEST(ListingTest, PagesOfSixWithPromptsOnSheetFedPrinters) {
  struct Case {
    int type;
    int addresses;
    const char* keys;
    int pages;
  };
  // The page count is the number of addresses divided by six, rounded down, plus one: 13 gives 2 +
  // 1 = 3, and 12 also gives 3 because a full last page is followed by one without entries. Types
  // 11 and 17 need a key for each page, types 10 and 18 only the first.
  const Case cases[] = {
      {11, 7, "\r\r", 2},  // Epson: a prompt before page 2
      {10, 7, "\r", 2},    // LaserJet: none
      {17, 6, "\r\r", 2},  // six fill page 1; page 2 has header and footer only
      {18, 13, "\r", 3},  {11, 12, "\r+\r", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.addresses));
    ListingRig rig(c.type, c.addresses);
    rig.console.Type(c.keys);
    rig.Print();
    EXPECT_EQ(rig.console.KeysLeft(), 0u);
    EXPECT_EQ(Count(rig.lpt1(), "Page #"), c.pages);
    EXPECT_EQ(Count(rig.lpt1(), "MARCH 1, 2024"), c.pages);
    EXPECT_EQ(Count(rig.lpt1(), "\f"), c.pages);
    // The blank after the single-spaced Name keeps the column heading out of the count.
    EXPECT_EQ(Count(rig.lpt1(), "| Name "), c.addresses);
    EXPECT_EQ(rig.reads, c.addresses);
  }
}

TEST(ListingTest, SixAddressesOnTheStandardPrinterExactly) {
  ListingRig rig(17, 6);
  rig.console.Type("\r\r");
  rig.Print();
  std::string expected = StdHeader();
  for (const AddressRecord& r : rig.book) {
    for (const std::string& line : ListingEntryLines(r)) {
      expected += StdLine(line);
    }
  }
  expected += StdFooter(1) + StdHeader() + StdFooter(2);
  EXPECT_BYTES(rig.lpt1(), expected);
  // 55 lines a page.
  EXPECT_EQ(Count(rig.lpt1().substr(0, rig.lpt1().find('\f')), "\n"), 55);
}

TEST(ListingTest, CancelKeysAtTheFirstPrompt) {
  const std::vector<screen::Key> keys = {screen::Key::Char(screen::KeyEsc), screen::Key::Char('-'),
                                         screen::Key::Extended(screen::KeyPgUp)};
  for (const screen::Key& key : keys) {
    SCOPED_TRACE(::testing::PrintToString(key));
    ListingRig rig(17, 3);
    testing::FillPattern(rig.console);
    const auto before = rig.console.cells;
    rig.console.Type("x");
    rig.console.keys.push_back(key);
    rig.Print();
    EXPECT_EQ(rig.ports.touches, 0);
    EXPECT_EQ(rig.console.cells, before);
  }
}

TEST(ListingTest, MinusDoesNotCancelTheNextPagePrompt) {
  ListingRig rig(11, 7);
  // The minus is passed over at the second prompt and the Esc after it ends the listing; no key
  // left over shows that both were read.
  rig.console.Type("\r-");
  rig.console.Key(screen::KeyEsc);
  rig.Print();
  EXPECT_EQ(rig.console.KeysLeft(), 0u);
  EXPECT_EQ(Count(rig.lpt1(), "Page #"), 1);  // page 1 only
  EXPECT_EQ(rig.ports.jobs.size(), 1u);
}

TEST(ListingTest, TheWindows) {
  ListingRig rig(11, 7);
  EXPECT_THROW(rig.Print(), OutOfKeys);
  EXPECT_EQ(RowText(rig.console, 9, 25, 23), "┌─────────────────────┐");
  EXPECT_EQ(RowText(rig.console, 10, 25, 23), "│   Prepare Printer   │");
  EXPECT_EQ(RowText(rig.console, 11, 25, 23), "│                     │");
  EXPECT_EQ(RowText(rig.console, 12, 25, 23), "│Press [◄─┘] To Print │");
  EXPECT_EQ(RowText(rig.console, 13, 25, 23), "└─────────────────────┘");
  EXPECT_EQ(testing::AttrAt(rig.console, 10, 29), rig.screen.colors().bright);

  ListingRig second(11, 7);
  second.console.Key(screen::KeyEnter);
  EXPECT_THROW(second.Print(), OutOfKeys);  // waiting at the prompt for page 2
  EXPECT_EQ(RowText(second.console, 10, 25, 23), "│   Prepare Printer   │");
  // The row that showed the printing notice must be blank again when the prompt comes back.
  EXPECT_EQ(RowText(second.console, 11, 25, 23), "│                     │");
  EXPECT_EQ(Count(second.lpt1(), "Page #"), 1);
}

TEST(ListingTest, PrintingIsShownBlinking) {
  ListingRig rig(17, 1);
  rig.console.Key(screen::KeyEnter);
  rig.on_read = [&](int) {
    EXPECT_EQ(RowText(rig.console, 11, 25, 23), "│      Printing       │");
    // 128 is the blink bit of a text-mode attribute, added to the normal text colour.
    EXPECT_EQ(testing::AttrAt(rig.console, 11, 32), rig.screen.colors().text.value + 128);
    EXPECT_EQ(RowText(rig.console, 10, 25, 23), "│                     │");
  };
  rig.Print();
  // Proves that the hook ran, since the checks inside it would otherwise pass unnoticed.
  EXPECT_EQ(rig.reads, 1);
}

TEST(ListingTest, EscWhilePrintingStopsAfterTheEntryWithoutFooter) {
  ListingRig rig(17, 3);
  rig.console.Key(screen::KeyEnter);
  rig.on_read = [&](int i) {
    // The key comes while entry 2 is being read: that entry is still printed in full, entry 3 is
    // never fetched, and the page ends without footer or form feed.
    if (i == 2) {
      rig.console.TypeAhead("\x1b");
    }
  };
  rig.Print();
  EXPECT_EQ(Count(rig.lpt1(), "| Name "), 2);
  EXPECT_EQ(Count(rig.lpt1(), "Page #"), 0);
  EXPECT_EQ(Count(rig.lpt1(), "\f"), 0);
  EXPECT_EQ(rig.reads, 2);
}

TEST(ListingTest, SkipAtThePrinterErrorPrintsNothing) {
  ListingRig rig(17, 3);
  rig.ports.lpt(1).status = platform::kPrinterAbsent;
  rig.console.Type("\r3");
  rig.Print();
  EXPECT_TRUE(rig.lpt1().empty());
  // The printer is checked before the first address is fetched.
  EXPECT_EQ(rig.reads, 0);
  EXPECT_EQ(rig.screen.windows.depth, 1);
}

}  // namespace
}  // namespace torb::printing::test

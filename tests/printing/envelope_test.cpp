/*
 * Runs PrintEnvelope against a fake console, clock and printer port and compares the bytes that
 * reach LPT1 with sequences built by hand for each printer type and envelope size. A test fills
 * the draft, queues the keys the prompt window will read, and only then prints, because printing
 * runs straight through and a console without keys throws OutOfKeys. Row distances are counted in
 * half lines on the printers that halve them, so the same layout gives different line feed counts
 * from one type to another.
 */
#include "printing/envelope.h"

#include <gtest/gtest.h>

#include "models/envelope_sizes.h"
#include "models/printer_models.h"
#include "platform/codepage/cp437.h"
#include "print_rig.h"
#include "screen/keys.h"

namespace torb::printing::test {
namespace {

using testing::OutOfKeys;
using testing::RowText;

// Repeated ahead of each text line and again before the bar code is placed on the HP group, so
// expected pages for those types contain it many times.
const std::string kPclSetup = ESC + "&k10H" + ESC + "&l6D";
const std::string kEpsonSetup = B({27, 'x', 1, 27, 'M', 27, '2', 27, '3', 18});
// One tall bar: a filled rectangle 6 dots wide and 38 high, then a step of 15 dots to the right,
// which leaves 9 dots of gap before the next bar.
const std::string kFull = ESC + "*c6A" + ESC + "*c38B" + ESC + "*c0P" + ESC + "*p+15X";
// A short bar starts 21 dots lower and is 17 high; 21 + 17 = 38, so its foot lines up with that of
// a tall bar. The closing move goes back up 21 dots, otherwise each following bar would sink
// further.
const std::string kHalf =
    ESC + "*p+21Y" + ESC + "*c6A" + ESC + "*c17B" + ESC + "*c0P" + ESC + "*p+15X" + ESC + "*p-21Y";

// Turns a pattern of 1 (tall) and 0 (short) into printer commands. Other characters are passed
// over, so the patterns can be written with blanks between the five-bar digits.
std::string Bars(std::string_view pattern) {
  std::string out;
  for (char c : pattern) {
    if (c == '1') {
      out += kFull;
    } else if (c == '0') {
      out += kHalf;
    }
  }
  return out;
}

// Holds what one envelope job needs on top of the common rig. Size is the envelope's number in the
// size table, where 3 is the #10 envelope; the printer type is looked up afresh at each Print.
struct EnvelopeRig : PrintRig {
  explicit EnvelopeRig(int type, int size = 3) : type(type), size(size) {}

  void Address(std::string name, std::string street1, std::string street2, std::string city,
               std::string state, std::string zip, std::string attention) {
    draft.address[entry::kName] = name;
    draft.address[entry::kStreet1] = street1;
    draft.address[entry::kStreet2] = street2;
    draft.address[entry::kCity] = city;
    draft.address[entry::kState] = state;
    draft.address[entry::kZip] = zip;
    draft.address[entry::kAttention] = attention;
  }
  void ReturnAddress(std::string name, std::string street1, std::string street2, std::string city,
                     std::string state, std::string zip, std::string attention) {
    // The flag and the separate return address are set together here. The first slot of the return
    // address stays blank, so the name sits at index 1.
    draft.address[entry::kReturnFlag] = "XX";
    draft.return_address = {"", name, street1, street2, city, state, zip, attention};
  }
  // The argument is the number of draft fields over which the text width is taken; the tests with
  // a return address mostly pass 7. The callback only counts, which lets a test see that the
  // address was stored, and how often.
  void Print(int measured = 11) {
    models::Printer printer = models::PrinterOf(type, port);
    EnvelopeJob job{draft, printer, size, measured, [this] { ++stores; }};
    PrintEnvelope(channel, job);
  }

  entry::AddressDraft draft;
  int type;
  int port = 1;
  int size;
  int stores = 0;
};

TEST(EnvelopeTest, LaserJetNumber10WithoutReturnAddressAndZipPlus4) {
  EnvelopeRig rig(10);
  // The ZIP digits add up to 45, so the check digit that brings the sum to a multiple of ten is 5,
  // the last group of the bars. The city line gets a hyphen after the fifth digit.
  rig.Address("John Smith", "123 Main St", "", "Denver", "CO", "123456789", "");
  rig.console.Key(screen::KeyEnter);
  rig.Print();
  // w = 11 ("123 Main St"): column 60 - 5 = 55; the Name 20/2 line feeds down.
  const std::string expected =
      ESC + "(8U" + ESC + "&l1O" + ESC + "&l2H" + ESC + "&l81A" + kPclSetup + LF(10) + ESC +
      "&a55C" + "John Smith" + kPclSetup + LF(1) + ESC + "&a55C" + "123 Main St" + kPclSetup +
      LF(1) + ESC + "&a55C" + "Denver, CO  12345-6789" + kPclSetup + ESC + "&a18R" + ESC + "&a67C" +
      Bars("1 00011 00101 00110 01001 01010 01100 10001 10010 10100 01010 1") + ESC + "E" + "\r";
  EXPECT_BYTES(rig.lpt1(), expected);
  EXPECT_EQ(rig.stores, 1);
  ASSERT_EQ(rig.ports.jobs.size(), 1u);  // one job, handed over whole
  EXPECT_EQ(rig.ports.jobs[0], expected);
  // Only the base window is left, so the prompt window was closed again.
  EXPECT_EQ(rig.screen.windows.depth, 1);
}

TEST(EnvelopeTest, EpsonWithReturnAddress) {
  EnvelopeRig rig(11);
  // The nine-digit return ZIP is expected exactly as typed, without a hyphen.
  rig.ReturnAddress("Ann Lee", "1 Elm St", "Apt 2", "Boulder", "CO", "803011234", "Sales");
  rig.Address("Bob Day", "9 Oak Rd", "", "Aurora", "CO", "80010", "");
  rig.console.Key(screen::KeyEnter);
  rig.Print(7);
  const std::string move1 = B({27, 'D', 1, 0, 9});
  // w = 8 over the seven fields: column 60 - 4 = 56.
  const std::string move56 = B({27, 'D', 56, 0, 9});
  // The Name: 20 - 2 - 2 - 2 - 2 - 3 = 9 twelfths below the Attn line.
  const std::string expected =
      kEpsonSetup + move1 + "Ann Lee" + "\r" + kEpsonSetup + LF(2) + move1 + "1 Elm St" + "\r" +
      kEpsonSetup + LF(2) + move1 + "Apt 2" + "\r" + kEpsonSetup + LF(2) + move1 +
      "Boulder, CO  803011234" + "\r" + kEpsonSetup + LF(3) + move1 + "Sales" + "\r" + kEpsonSetup +
      LF(9) + move56 + "Bob Day" + "\r" + kEpsonSetup + LF(2) + move56 + "9 Oak Rd" + "\r" +
      kEpsonSetup + LF(2) + move56 + "Aurora, CO  80010" + "\r" + "\r" + "\r";
  EXPECT_BYTES(rig.lpt1(), expected);
}

TEST(EnvelopeTest, LaserJetWithTheSameReturnAddressPutsTheNameSixLinesLower) {
  EnvelopeRig rig(10);
  rig.ReturnAddress("Ann Lee", "1 Elm St", "Apt 2", "Boulder", "CO", "80301", "Sales");
  rig.Address("Bob Day", "9 Oak Rd", "", "Aurora", "CO", "80010", "");
  rig.console.Key(screen::KeyEnter);
  rig.Print(7);
  const std::string expected =
      ESC + "(8U" + ESC + "&l1O" + ESC + "&l2H" + ESC + "&l81A" + kPclSetup + ESC + "&a1C" +
      "Ann Lee" + kPclSetup + LF(1) + ESC + "&a1C" + "1 Elm St" + kPclSetup + LF(1) + ESC + "&a1C" +
      "Apt 2" + kPclSetup + LF(1) + ESC + "&a1C" + "Boulder, CO  80301" + kPclSetup + LF(1) + ESC +
      "&a1C" + "Sales" +
      // 20 - 2 - 2 - 2 - 1 - 1 = 12, halved.
      kPclSetup + LF(6) + ESC + "&a56C" + "Bob Day" + kPclSetup + LF(1) + ESC + "&a56C" +
      "9 Oak Rd" + kPclSetup + LF(1) + ESC + "&a56C" + "Aurora, CO  80010" + kPclSetup + ESC +
      "&a18R" + ESC + "&a67C" +
      Bars("1 10010 11000 11000 00011 11000 00011 1") +  // 8+1 = 9: check 1
      ESC + "E" + "\r";
  EXPECT_BYTES(rig.lpt1(), expected);
}

TEST(EnvelopeTest, StandardPrinter) {
  EnvelopeRig rig(17);
  // The width comes from the longest single field, here the ZIP with 5, and not from the joined
  // city line, which is 12 long. The two blank streets are left out without a feed of their own.
  rig.Address("Al", "", "", "X", "NY", "10001", "");
  rig.console.Key(screen::KeyEnter);
  rig.Print();
  // w = 5: column 58; rows halved; no bar code; form feed and CR at the end.
  const std::string expected = LF(10) + std::string(58, ' ') + "Al" + "\r" + LF(1) +
                               std::string(58, ' ') + "X, NY  10001" + "\r" + "\f" + "\r";
  EXPECT_BYTES(rig.lpt1(), expected);
}

// Covers a printer whose move command splits the column in two. Column 38 is offset 37, which is
// one group of 32 with 5 over, and 64 + 5 gives the last byte, 69. Texts carry no CR of their own
// here; a single one ends the envelope.
TEST(EnvelopeTest, NecDaisyWheelNumber6) {
  EnvelopeRig rig(1, 1);
  rig.Address("Jo", "", "", "Rome", "NY", "13440", "Mr Bo");
  rig.console.Key(screen::KeyEnter);
  rig.Print();
  // w = 5: column 40 - 2 = 38, the group 1 and 64 + 37 - 32 = 69. The
  // attention line takes 2 off the Name's 20.
  const std::string setup = B({27, 93, 83});
  const std::string move = B({27, 93, 74, 27, 81, 69});
  const std::string expected = setup + LF(18) + move + "Jo" + setup + LF(2) + move +
                               "Rome, NY  13440" + setup + LF(4) + move + "Mr Bo" + "\r";
  EXPECT_BYTES(rig.lpt1(), expected);
}

// Jo of Rome with two streets, on a #9 envelope of a Diablo daisy wheel:
// w = 6, so column 50 - 3 = 47; Street (2) takes 2 off the Name's 20.
std::string DiabloNumber9Jo() {
  const std::string setup = B({27, 30, 5});
  const std::string move = B({27, 31, 11, 27, 9, 47});
  return setup + LF(18) + move + "Jo" + setup + LF(2) + move + "1 A St" + setup + LF(2) + move +
         "Box 4" + setup + LF(2) + move + "Rome, NY  13440" + "\r";
}

TEST(EnvelopeTest, DiabloDaisyWheelNumber9) {
  EnvelopeRig rig(2, 2);
  rig.Address("Jo", "1 A St", "Box 4", "Rome", "NY", "13440", "");
  rig.console.Key(screen::KeyEnter);
  rig.Print();
  EXPECT_BYTES(rig.lpt1(), DiabloNumber9Jo());
}

// No type chosen, or a number outside the table (a damaged PRNT.SET):
// the envelope goes out as on the NEC 3515, type 2, the Diablo sequences.
TEST(EnvelopeTest, ATypeOutsideTheTablePrintsAsTheDiabloType2) {
  // 0 and 19 lie just past the two ends of the table, and the other two are far outside. All four
  // must give the very bytes of type 2 rather than an entry read from beyond the table.
  for (const int type : {0, -3, 19, 30000}) {
    SCOPED_TRACE(type);
    EnvelopeRig rig(type, 2);
    rig.Address("Jo", "1 A St", "Box 4", "Rome", "NY", "13440", "");
    rig.console.Key(screen::KeyEnter);
    rig.Print();
    EXPECT_BYTES(rig.lpt1(), DiabloNumber9Jo());
  }
}

TEST(EnvelopeTest, Number14OnTheHpGroupWithoutReturnAddress) {
  struct Case {
    int type;
    std::string street2, attention;
    int feeds;
  };
  // Each filled Street (2) or attention line takes 2 off the distance before it is halved. The
  // width is 2 or 3, and both halve to 1, so the column is 59 in each case.
  const Case cases[] = {
      {10, "", "", 18},       // (24 + 12) / 2
      {16, "B 4", "", 17},    // (24 + 12 - 2) / 2
      {18, "B 4", "Ed", 16},  // (24 + 12 - 4) / 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    EnvelopeRig rig(c.type, 4);
    rig.Address("Jo", "", c.street2, "", "", "", c.attention);
    rig.console.Key(screen::KeyEnter);
    rig.Print();
    // Type 16 starts straight with the page size, without the three commands that open the page on
    // types 10 and 18.
    std::string page = c.type == 16 ? "" : ESC + "(8U" + ESC + "&l1O" + ESC + "&l2H";
    const std::string name = kPclSetup + LF(c.feeds) + ESC + "&a59C" + "Jo";
    // Only the start of the output is compared, since the lines after the Name differ between the
    // cases. The 5 is the length of the page size command, ESC and four characters.
    EXPECT_EQ(Show(rig.lpt1().substr(0, page.size() + 5 + name.size())),
              Show(page + ESC + "&l1A" + name));
  }
}

// The 12 rows that a #14 adds at the top are halved to the 6 feeds before the return address. With
// city, state and ZIP all blank there is neither a city line nor a bar code.
TEST(EnvelopeTest, Number14ReturnAddressOnTheLaserJetStartsAtColumn0) {
  EnvelopeRig rig(10, 4);
  rig.ReturnAddress("Ann", "", "", "", "", "", "");
  rig.Address("Jo", "", "", "", "", "", "");
  rig.console.Key(screen::KeyEnter);
  rig.Print(7);
  const std::string expected = ESC + "(8U" + ESC + "&l1O" + ESC + "&l2H" + ESC + "&l1A" +
                               kPclSetup + LF(6) + ESC + "&a0C" + "Ann" +
                               // 24 - 2 = 22, halved; w = 3: 60 - 1.
                               kPclSetup + LF(11) + ESC + "&a59C" + "Jo" + ESC + "E" + "\r";
  EXPECT_BYTES(rig.lpt1(), expected);
}

TEST(EnvelopeTest, Number14ReturnAddressOnALinePrinterStartsFourRowsDown) {
  EnvelopeRig rig(2, 4);
  rig.ReturnAddress("Ann", "", "", "", "", "", "");
  rig.Address("Jo", "", "", "", "", "", "");
  rig.console.Key(screen::KeyEnter);
  rig.Print(7);
  // Not halved on the Diablo: the return address 4 rows down at column 1;
  // the addressee 28 - 2 = 26 rows below it; w = 2 over the seven fields:
  // column 80 - 1.
  const std::string setup = B({27, 30, 5});
  const std::string expected = setup + LF(4) + B({27, 31, 11, 27, 9, 1}) + "Ann" + setup + LF(26) +
                               B({27, 31, 11, 27, 9, 79}) + "Jo" + "\r";
  EXPECT_BYTES(rig.lpt1(), expected);
}

// Here a line feed stands where other printers get a CR, after each text and twice more at the
// end. The tab stop is set to the wanted column and then reached with a tab, so the column appears
// as a plain number in the bytes.
TEST(EnvelopeTest, TabStopPrinterEndsEachTextAndTheEnvelopeWithALineFeed) {
  EnvelopeRig rig(9);
  rig.ReturnAddress("Ann", "", "", "", "", "", "");
  rig.Address("Jo", "", "", "", "", "", "");
  rig.console.Key(screen::KeyEnter);
  rig.Print(7);
  // Rows not halved: the addressee 20 - 2 rows below; w = 2: column 60 - 1.
  const std::string setup = B({27, 'A', 4, 27, '2'});
  const std::string expected =
      setup + B({27, '+', 13, 27, 93, 74, 27, 'D', 1, 0, 9}) + "Ann" + "\n" + setup + LF(18) +
      B({27, '+', 13, 27, 93, 74, 27, 'D', 59, 0, 9}) + "Jo" + "\n" + "\n" + "\n";
  EXPECT_BYTES(rig.lpt1(), expected);
}

TEST(EnvelopeTest, Number9ReturnAddressOnTheLaserJetStartsAtColumn10) {
  EnvelopeRig rig(10, 2);
  rig.ReturnAddress("Ann", "", "", "", "", "", "");
  rig.Address("Jo", "", "", "", "", "", "");
  rig.console.Key(screen::KeyEnter);
  rig.Print(7);
  // (20 - 2) / 2 line feeds; w = 2: column 70 - 1.
  const std::string expected = ESC + "(8U" + ESC + "&l1O" + ESC + "&l2H" + ESC + "&l81A" +
                               kPclSetup + ESC + "&a10C" + "Ann" + kPclSetup + LF(9) + ESC +
                               "&a69C" + "Jo" + ESC + "E" + "\r";
  EXPECT_BYTES(rig.lpt1(), expected);
}

// Type 15 is a PCL printer with bar codes and halved rows, yet it stands outside the HP group: no
// set-up is repeated between lines and the address column is the one of the other printers. With
// only a ZIP filled in, the city line still prints its comma and blanks.
TEST(EnvelopeTest, LaserProUsesColumn15AndNoPclSetUp) {
  EnvelopeRig rig(15, 1);
  rig.ReturnAddress("Ann", "", "", "", "", "", "");
  rig.Address("Jo", "", "", "", "", "12345", "");
  rig.console.Key(screen::KeyEnter);
  rig.Print(7);
  // w = 5 over the seven fields: 60 is not the HP group's #6 column: 40 - 2.
  const std::string expected = ESC + "(8U" + ESC + "&l1O" + ESC + "&l2H" + ESC + "&l81A" + ESC +
                               "&a15C" + "Ann" + LF(9) + ESC + "&a38C" + "Jo" + LF(1) + ESC +
                               "&a38C" + ",   12345" + ESC + "&a17R" + ESC + "&a75C" +
                               Bars("1 00011 00101 00110 01001 01010 01010 1") + ESC + "E" + "\r";
  EXPECT_BYTES(rig.lpt1(), expected);
}

TEST(EnvelopeTest, BarCodePlaceBySizeAndType) {
  struct Case {
    int type, size;
    std::string place;
  };
  // Type 18 wants the bars a quarter row higher on the #6 and #9, 16.75 for 17 and 17.75 for 18,
  // but not on the #10. Size 9 is not in the size table and takes the place of the #10.
  const Case cases[] = {
      {10, 1, ESC + "&a17R" + ESC + "&a75C"}, {18, 1, ESC + "&a16.75R" + ESC + "&a75C"},
      {16, 2, ESC + "&a18R" + ESC + "&a67C"}, {18, 2, ESC + "&a17.75R" + ESC + "&a67C"},
      {18, 3, ESC + "&a18R" + ESC + "&a67C"}, {10, 4, ESC + "&a29R" + ESC + "&a70C"},
      {10, 9, ESC + "&a18R" + ESC + "&a67C"},
  };
  for (const Case& c : cases) {
    // Type and size in one number: 1802 is type 18 with size 2.
    SCOPED_TRACE(c.type * 100 + c.size);
    EnvelopeRig rig(c.type, c.size);
    rig.Address("Jo", "", "", "", "", "12345", "");
    rig.console.Key(screen::KeyEnter);
    rig.Print();
    const std::string bars = Bars("1 00011 00101 00110 01001 01010 01010 1");
    // Place, bars and reset are searched as one string, so nothing may come between them and the
    // bars must be the last thing on the envelope.
    EXPECT_NE(rig.lpt1().find(c.place + bars + ESC + "E\r"), std::string::npos);
  }
}

TEST(EnvelopeTest, NoBarCodeForABadZipOrANonPclPrinter) {
  for (int type : {10, 11}) {
    EnvelopeRig rig(type);
    // Type 10 can draw bars but gets a ZIP with a letter; type 11 gets a good ZIP but is no PCL
    // printer. The searched text is the fill command that ends every rectangle, so its absence
    // means no bar at all.
    rig.Address("Jo", "", "", "", "", type == 10 ? "12a4" : "12345", "");
    rig.console.Key(screen::KeyEnter);
    rig.Print();
    EXPECT_EQ(rig.lpt1().find("*c0P"), std::string::npos);
  }
}

TEST(EnvelopeTest, CancelKeysPrintNothing) {
  struct Case {
    const char* name;
    screen::Key key;
  };
  const Case cases[] = {
      {"C", testing::Ch('C')},
      {"I", testing::Ch('I')},
      {"Esc", testing::Ch('\x1b')},
      {"minus", testing::Ch('-')},
      {"F9", testing::Ext(screen::KeyF9)},
      {"PgUp", testing::Ext(screen::KeyPgUp)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EnvelopeRig rig(10);
    rig.Address("Jo", "", "", "Rome", "NY", "13440", "");
    // A known pattern under the window makes the later comparison meaningful: any cell the window
    // did not put back would differ.
    testing::FillPattern(rig.console);
    const auto before = rig.console.cells;
    rig.console.Type("x");  // ignored
    rig.console.keys.push_back(c.key);
    rig.Print();
    // Not a single access to the port, not even a status read, may happen before the prompt is
    // accepted.
    EXPECT_EQ(rig.ports.touches, 0);
    EXPECT_EQ(rig.stores, 1);  // stored before the window asked
    EXPECT_EQ(rig.console.cells, before);
    EXPECT_EQ(rig.console.KeysLeft(), 0u);
    EXPECT_EQ(rig.screen.windows.depth, 1);
  }
}

TEST(EnvelopeTest, OtherKeysAreIgnoredUntilEnter) {
  EnvelopeRig rig(17);
  rig.Address("Jo", "", "", "", "", "", "");
  // Small c and i do not cancel although the capitals do, and + does not start an envelope, unlike
  // a listing.
  rig.console.Type("ci+ ");
  rig.console.Press({screen::KeyF1, screen::KeyDown});
  rig.console.Key(screen::KeyEnter);
  rig.Print();
  EXPECT_FALSE(rig.lpt1().empty());
  EXPECT_EQ(rig.console.KeysLeft(), 0u);
}

TEST(EnvelopeTest, TheWindowAsksForTheEnvelopeOfTheSize) {
  struct Case {
    int size;
    const char* text;
    int column;
  };
  const Case cases[] = {{1, "Insert #6 Envelope", 35},
                        {2, "Insert #9 Envelope", 35},
                        {3, "Insert #10 Envelope", 35},
                        {4, "Insert #14 Envelope", 35},
                        {7, "Insert Envelope", 37}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    EnvelopeRig rig(10, c.size);
    // With no key queued the print stops at the prompt by throwing, which leaves the window on the
    // screen to be read.
    EXPECT_THROW(rig.Print(), OutOfKeys);
    EXPECT_EQ(RowText(rig.console, 10, 32, 24), "┌──────────────────────┐");
    // These texts are plain ASCII, so their length in bytes equals their width on the screen. The
    // frame rows hold multi-byte characters, hence the fixed width of 24 there.
    EXPECT_EQ(RowText(rig.console, 11, c.column, static_cast<int>(std::string(c.text).size())),
              c.text);
    EXPECT_EQ(RowText(rig.console, 13, 32, 24), "│ Press [◄─┘] To Print │");
    EXPECT_EQ(RowText(rig.console, 14, 32, 24), "│  Press [-] to Cancel │");
    EXPECT_EQ(RowText(rig.console, 15, 32, 24), "└──────────────────────┘");
    EXPECT_EQ(testing::AttrAt(rig.console, 11, c.column), rig.screen.colors().bright);
    EXPECT_EQ(testing::AttrAt(rig.console, 13, 34), rig.screen.colors().text);
  }
}

TEST(EnvelopeTest, SkippingAtThePrinterErrorPrintsNothing) {
  EnvelopeRig rig(10);
  rig.Address("Jo", "", "", "", "", "", "");
  rig.ports.lpt(1).status = platform::kPrinterAbsent;
  rig.console.Key(screen::KeyEnter);
  // The dialog comes up after Enter because the port reports no printer; 3 is its answer for
  // skipping the job.
  rig.console.Type("3");
  rig.Print();
  EXPECT_TRUE(rig.lpt1().empty());
  EXPECT_TRUE(rig.ports.jobs.empty());
  EXPECT_EQ(rig.screen.windows.depth, 1);
}

TEST(EnvelopeTest, EscWhilePrintingSkipsTheRestButEjects) {
  EnvelopeRig rig(11);
  rig.Address("Bob Day", "9 Oak Rd", "", "Aurora", "CO", "80010", "");
  rig.console.Key(screen::KeyEnter);
  // The user presses Esc once printing has begun.
  rig.ports.on_status_read = [&] { rig.console.TypeAhead("\x1b"); };
  rig.Print();
  // The Name goes out without its move and its CR; the rest is skipped;
  // the eject still comes.
  EXPECT_BYTES(rig.lpt1(), kEpsonSetup + LF(20) + "Bob Day" + "\r" + "\r");
  EXPECT_EQ(rig.ports.jobs.size(), 1u);
}

TEST(EnvelopeTest, AddressColumnByGroupAndSize) {
  struct Case {
    int type, size, width, column;
  };
  // The column is a centre less half the width, rounded down. The HP group has centres 75, 70, 60
  // and 60 for sizes 1 to 4, the others 40, 50, 60 and 80: type 18 at size 2 with width 31 gives
  // 70 - 15 = 55.
  const Case cases[] = {
      {10, 1, 10, 70},
      {10, 2, 10, 65},
      {10, 3, 10, 55},
      {10, 4, 11, 55},
      {11, 1, 10, 35},
      {11, 2, 10, 45},
      {11, 3, 10, 55},
      {11, 4, 11, 75},
      {15, 1, 10, 35},  // LaserPro is not in the
                        // HP group
      {16, 1, 0, 75},
      {18, 2, 31, 55},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type * 100 + c.size);
    EXPECT_EQ(AddressColumn(models::PrinterModelOf(PrinterType{c.type}),
                            models::EnvelopeSizeOf(c.size), c.width),
              c.column);
  }
}

}  // namespace
}  // namespace torb::printing::test

// The PCL printers read back: an envelope with its bar code, the listing,
// page sizes, moves, and bytes the reader must pass over.
#include <gtest/gtest.h>

#include "preview/interpreter.h"
#include "preview_rig.h"

namespace torb::preview::test {
namespace {

// The set-up before every positioned text on types 10, 16 and 18: 12
// characters an inch (HMI 10/120), 6 lines an inch.
const std::string kSetup = ESC + "&k10H" + ESC + "&l6D";
const std::string kPageSetup = ESC + "(8U" + ESC + "&l1O" + ESC + "&l2H";

// Positions on a PCL page: the left margin a quarter inch in, the first
// baseline 5/8 inch down; at the set-up's pitch and line spacing.
constexpr double kLeft = 0.25;
constexpr double kTop = 0.625;
constexpr double kCol = 1.0 / 12;
constexpr double kLine = 1.0 / 6;

// ZIP 60601-1234: frame, 6 0 6 0 1 1 2 3 4, check digit 7 (sum 23), frame.
constexpr std::string_view kZip4Bars =
    "1"
    "01100"
    "11000"
    "01100"
    "11000"
    "00011"
    "00011"
    "00101"
    "00110"
    "01001"
    "10001"
    "1";

// A #10 envelope on type 10 with a return address of two lines and a city
// line, and an addressee of three lines with a ZIP+4, as the program sends
// it: rows halved to line feeds, the bar code at absolute row 18, column 67.
std::string Type10Envelope() {
  return kPageSetup + ESC + "&l81A" +                                    //
         kSetup + ESC + "&a1C" + "Jane Doe" +                            // row 0
         kSetup + LF(1) + ESC + "&a1C" + "12 Oak St" +                   // row 2
         kSetup + LF(1) + ESC + "&a1C" + "Springfield, IL  627011234" +  // row 2
         // RemainingRows 20 - 2 - 2 - 1 = 15, halved to 7; width 14: column 53
         kSetup + LF(7) + ESC + "&a53C" + "John Smith" +      //
         kSetup + LF(1) + ESC + "&a53C" + "456 Elm Avenue" +  //
         kSetup + LF(1) + ESC + "&a53C" + "Chicago, IL  60601-1234" + kSetup + ESC + "&a18R" + ESC +
         "&a67C" + Bars(kZip4Bars) +  //
         ESC + "E" + "\r";
}

TEST(PclReader, Number10EnvelopeWithZipPlus4) {
  const std::vector<Page> pages = Interpret(Type10Envelope(), models::PrinterType{10}, 3);
  ASSERT_EQ(pages.size(), 1u);
  const Page& page = pages[0];
  EXPECT_EQ(page.paper, "#10 envelope");
  EXPECT_NEAR(page.width, 9.5, kNear);
  EXPECT_NEAR(page.height, 4.125, kNear);

  ExpectRuns(page,
             {
                 {"Jane Doe", kLeft + 1 * kCol, kTop},
                 {"12 Oak St", kLeft + 1 * kCol, kTop + 1 * kLine},
                 {"Springfield, IL  627011234", kLeft + 1 * kCol, kTop + 2 * kLine},
                 {"John Smith", kLeft + 53 * kCol, kTop + 9 * kLine},
                 {"456 Elm Avenue", kLeft + 53 * kCol, kTop + 10 * kLine},
                 {"Chicago, IL  60601-1234", kLeft + 53 * kCol, kTop + 11 * kLine},
             },
             kCol);
  for (const TextRun& run : page.texts) {
    EXPECT_NEAR(run.line_spacing, kLine, kNear);
  }

  // Row 18 is 3 inches below the first baseline: 3.625 inches, 1087.5
  // dots; column 67 is 1675 dots right of the margin's 75.
  ExpectBars(page.rects, kZip4Bars, 1750, 1087.5 + 38);

  // The bars sit at the lower right: under the addressee block, right of
  // its left edge, on the envelope.
  const FilledRect& first = page.rects.front();
  const FilledRect& last = page.rects.back();
  EXPECT_GT(first.y, page.texts.back().y);
  EXPECT_GT(first.x, page.texts[3].x);
  EXPECT_LT(last.x + last.width, page.width);
  EXPECT_LT(first.y + first.height, page.height);
}

TEST(PclReader, HalfBarsHangFromTheFullBarsTop) {
  const std::vector<Page> pages =
      Interpret(kPageSetup + ESC + "&l81A" + ESC + "&a0R" + ESC + "&a0C" + Bars("10"),
                models::PrinterType{10}, 3);
  ASSERT_EQ(pages[0].rects.size(), 2u);
  const FilledRect& full = pages[0].rects[0];
  const FilledRect& half = pages[0].rects[1];
  EXPECT_NEAR(Dots(full.y), Dots(kTop), kNear);
  EXPECT_NEAR(Dots(half.y), Dots(kTop) + 21, kNear);
  EXPECT_NEAR(Dots(half.x) - Dots(full.x), 15, kNear);
}

TEST(PclReader, PaperFollowsPageSizeOrientationAndEnvelopeSize) {
  struct Case {
    std::string bytes;
    int size;
    std::string paper;
    double width, height;
  };
  const Case cases[] = {
      {ESC + "&l1O" + ESC + "&l81A", 1, "#6 envelope", 6.5, 3.625},
      {ESC + "&l1O" + ESC + "&l81A", 2, "#9 envelope", 8.875, 3.875},
      {ESC + "&l1O" + ESC + "&l81A", 3, "#10 envelope", 9.5, 4.125},
      {ESC + "&l1O" + ESC + "&l1A", 4, "#14 envelope", 11.5, 5},
      // Type 16 sends the page size alone: the envelope is still long side
      // across.
      {ESC + "&l81A", 3, "#10 envelope", 9.5, 4.125},
      // No page size: a letter sheet, turned for landscape.
      {"", 3, "Letter", 8.5, 11},
      {ESC + "&l1O", 3, "Letter", 11, 8.5},
      {ESC + "&l1A", 3, "Executive", 7.25, 10.5},
      {ESC + "&l3A", 3, "Legal", 8.5, 14},
      // A code no printer knows leaves the page size as it was.
      {ESC + "&l81A" + ESC + "&l77A", 3, "#10 envelope", 9.5, 4.125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.paper + " size " + std::to_string(c.size));
    const std::vector<Page> pages = Interpret(c.bytes + "x", models::PrinterType{10}, c.size);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].paper, c.paper);
    EXPECT_NEAR(pages[0].width, c.width, kNear);
    EXPECT_NEAR(pages[0].height, c.height, kNear);
  }
}

// The page a PCL envelope job selects is the Com-10 envelope's, 9.5 x
// 4.125 inches long side across, or for #14 Executive paper, 10.5 x 7.25.
// The HP printers hold a smaller (or longer) envelope against the page's
// right end, the LaserPro against its left end; both centre it across. A
// text at column 40, row 5 and a bar below it, both well inside the page,
// land on each envelope where that puts them.
TEST(PclReader, EachEnvelopeLiesOnItsPageWhereThePrinterHoldsIt) {
  struct Case {
    int type;
    int size;
    std::string page_size;
    double width, height;
    double right, down;  // how far the page's corner lies from the envelope's
  };
  const Case cases[] = {
      {10, 1, "81", 6.5, 3.625, 6.5 - 9.5, (3.625 - 4.125) / 2},
      {10, 2, "81", 8.875, 3.875, 8.875 - 9.5, (3.875 - 4.125) / 2},
      {10, 3, "81", 9.5, 4.125, 0, 0},
      {10, 4, "1", 11.5, 5, 11.5 - 10.5, (5 - 7.25) / 2},
      {16, 1, "81", 6.5, 3.625, 6.5 - 9.5, (3.625 - 4.125) / 2},
      {18, 4, "1", 11.5, 5, 11.5 - 10.5, (5 - 7.25) / 2},
      {15, 1, "81", 6.5, 3.625, 0, (3.625 - 4.125) / 2},
      {15, 2, "81", 8.875, 3.875, 0, (3.875 - 4.125) / 2},
      {15, 4, "1", 11.5, 5, 0, (5 - 7.25) / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " size " + std::to_string(c.size));
    const std::string bytes = kPageSetup + ESC + "&l" + c.page_size + "A" + kSetup + ESC + "&a5R" +
                              ESC + "&a40C" + "John Smith" + ESC + "&a9R" + ESC + "*c6a38b0P" +
                              ESC + "E";
    const std::vector<Page> pages = Interpret(bytes, models::PrinterType{c.type}, c.size);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NEAR(pages[0].width, c.width, kNear);
    EXPECT_NEAR(pages[0].height, c.height, kNear);
    ExpectRuns(pages[0], {{"John Smith", kLeft + 40 * kCol + c.right, kTop + 5 * kLine + c.down}},
               kCol);
    ASSERT_EQ(pages[0].rects.size(), 1u);
    EXPECT_NEAR(pages[0].rects[0].x, kLeft + 40 * kCol + 10 * kCol + c.right, kNear);
    EXPECT_NEAR(pages[0].rects[0].y, kTop + 9 * kLine + c.down, kNear);
  }
}

// Where the layout's numbers put a mark past the envelope's edge, wherever
// the envelope lies, the drawing moves that mark, whole, by the least that
// keeps it 1/16 inch inside: type 15's bar code of a ZIP+4 at column 67 of
// its 10 characters an inch ends 9.52 inches from the page's left end, past
// the #9 envelope (8.875) and the page itself (9.5).
TEST(PclReader, AMarkPastTheEnvelopeMovesBackWhole) {
  const std::string bars = kPageSetup + ESC + "&l81A" + ESC + "&a1C" + "Jane Doe" + ESC + "&a18R" +
                           ESC + "&a67C" + Bars(kZip4Bars) + ESC + "E";
  for (int size : {2, 3}) {
    SCOPED_TRACE(size);
    const double width = size == 2 ? 8.875 : 9.5;
    const double down = size == 2 ? -0.125 : 0;
    const std::vector<Page> pages = Interpret(bars, models::PrinterType{15}, size);
    ASSERT_EQ(pages.size(), 1u);
    // The line is where it was printed: column 1, a tenth of an inch in.
    ExpectRuns(pages[0], {{"Jane Doe", kLeft + 0.1, kTop + down}}, 0.1);
    // The last bar's right edge 1/16 inch inside: 52 bars, 15 dots apart.
    const double right = width - 1.0 / 16;
    ExpectBars(pages[0].rects, kZip4Bars, Dots(right) - 51 * 15 - 6, Dots(kTop + 3 + down) + 38);
  }
}

// ESC &l#U and ESC &l#Z (decipoints, 1/720 inch) move the page on the
// paper the same way in every orientation: U across the paper as it is
// fed, Z along it, away from the edge fed first. In portrait that is right
// and down; turned a quarter for landscape, as an envelope always is, down
// and left; reversed, the other way. Each value stands until the next or
// the reset, which brings both back to 0.
TEST(PclReader, OffsetRegistrationMovesThePageOnThePaper) {
  const double inch = 720;
  struct Case {
    std::string name;
    std::string bytes;
    int type;
    std::string paper;
    double x, y;  // where "A" lands
  };
  const std::string at = ESC + "&a5R" + ESC + "&a40C" + "A";
  const double x = kLeft + 4;  // column 40 at 10 characters an inch
  const double y = kTop + 5 * kLine;
  const double moved = 122 / inch;  // 4.3 mm
  const Case cases[] = {
      {"portrait", ESC + "&l720U" + ESC + "&l-360Z" + at, 10, "Letter", x + 1, y - 0.5},
      {"the last value stands", ESC + "&l360U" + ESC + "&l720U" + at, 10, "Letter", x + 1, y},
      {"landscape", ESC + "&l1O" + ESC + "&l720U" + ESC + "&l-360Z" + at, 10, "Letter", x + 0.5,
       y + 1},
      {"reverse portrait", ESC + "&l2O" + ESC + "&l-720U" + ESC + "&l-360Z" + at, 10, "Letter",
       x + 1, y + 0.5},
      {"reverse landscape", ESC + "&l3O" + ESC + "&l-720U" + ESC + "&l360Z" + at, 10, "Letter",
       x + 0.5, y + 1},
      {"the #10 envelope", ESC + "&l122U" + ESC + "&l122Z" + kPageSetup + ESC + "&l81A" + at, 10,
       "#10 envelope", x - moved, y + moved},
      {"the #10 without orientation", ESC + "&l122U" + ESC + "&l122Z" + ESC + "&l81A" + at, 16,
       "#10 envelope", x - moved, y + moved},
      {"after the reset", ESC + "&l720U" + ESC + "&l720Z" + ESC + "E" + at, 10, "Letter", x, y},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Page> pages = Interpret(c.bytes, models::PrinterType{c.type}, 3);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].paper, c.paper);
    ExpectRuns(pages[0], {{"A", c.x, c.y}}, 0.1);
  }
}

// What the registration moves off the paper is cut away; the rest stays.
TEST(PclReader, RegistrationCutsWhatItMovesOffThePaper) {
  const std::string bytes = ESC + "&l-360U" + "AB" + ESC + "&a40C" + "CD" + ESC + "*c6a38b0P";
  const std::vector<Page> pages = Interpret(bytes, models::PrinterType{10}, 3);
  ASSERT_EQ(pages.size(), 1u);
  // AB from 0.25 - 0.5: off the left edge. CD at column 40 (4.25), the
  // bar after it.
  ExpectRuns(pages[0], {{"CD", kLeft + 4 - 0.5, kTop}}, 0.1);
  ASSERT_EQ(pages[0].rects.size(), 1u);
  EXPECT_NEAR(pages[0].rects[0].x, kLeft + 4.2 - 0.5, kNear);
}

TEST(PclReader, RowsColumnsAndSpacings) {
  const std::string bytes = ESC + "&a2R" + ESC + "&a4C" + "A" +             // absolute
                            ESC + "&a+1R" + ESC + "&a-2C" + "B" +           // relative
                            ESC + "&l8D" + "\r\n" + "C" +                   // 8 lines an inch
                            ESC + "&l12C" + "\n" + ESC + "&k6H" + "\rDE" +  // VMI 1/4, HMI 1/20
                            ESC + "*p300x150Y" + "F" +                      // dots, combined
                            ESC + "&a720H" + ESC + "&a+360V" + "G";         // decipoints
  const std::vector<Page> pages = Interpret(bytes, models::PrinterType{15}, 3);
  ASSERT_EQ(pages.size(), 1u);
  // Without set-up the printer's own pitch (10 an inch) and spacing apply.
  const double a_y = kTop + 2 * kLine;
  const double b_y = a_y + kLine;
  const double c_y = b_y + 1.0 / 8;
  const double d_y = c_y + 0.25;
  const double f_y = 0.5 + 0.5;  // 150 dots below the top margin
  const std::vector<TextRun>& t = pages[0].texts;
  ASSERT_EQ(t.size(), 6u);
  EXPECT_EQ(t[0].text, "A");
  EXPECT_NEAR(t[0].x, kLeft + 0.4, kNear);
  EXPECT_NEAR(t[0].y, a_y, kNear);
  EXPECT_EQ(t[1].text, "B");
  EXPECT_NEAR(t[1].x, kLeft + 0.4 + 0.1 - 0.2, kNear);
  EXPECT_NEAR(t[1].y, b_y, kNear);
  EXPECT_EQ(t[2].text, "C");
  EXPECT_NEAR(t[2].x, kLeft, kNear);
  EXPECT_NEAR(t[2].y, c_y, kNear);
  EXPECT_NEAR(t[2].line_spacing, 1.0 / 8, kNear);
  EXPECT_EQ(t[3].text, "DE");
  EXPECT_NEAR(t[3].x, kLeft, kNear);
  EXPECT_NEAR(t[3].y, d_y, kNear);
  EXPECT_NEAR(t[3].pitch, 0.05, kNear);
  EXPECT_EQ(t[4].text, "F");
  EXPECT_NEAR(t[4].x, kLeft + 1, kNear);
  EXPECT_NEAR(t[4].y, f_y, kNear);
  EXPECT_EQ(t[5].text, "G");
  EXPECT_NEAR(t[5].x, kLeft + 1, kNear);
  EXPECT_NEAR(t[5].y, f_y + 0.5, kNear);
}

TEST(PclReader, FormFeedResetAndTheFootOfThePageEjectSheets) {
  // FF ends a page; ESC E prints what is on the page and restores the
  // printer; a line feed past the text area's foot starts a new page. A
  // page with nothing on it is not kept.
  const std::string bytes =
      "one\f\f" + ESC + "&l1O" + ESC + "&k6H" + "two" + ESC + "E" + "three" + LF(60) + "four";
  const std::vector<Page> pages = Interpret(bytes, models::PrinterType{10}, 3);
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0].texts.at(0).text, "one");
  EXPECT_EQ(pages[1].texts.at(0).text, "two");
  EXPECT_NEAR(pages[1].width, 11, kNear);
  EXPECT_NEAR(pages[1].texts.at(0).pitch, 0.05, kNear);
  EXPECT_EQ(pages[2].texts.at(0).text, "three");
  EXPECT_NEAR(pages[2].width, 8.5, kNear);
  EXPECT_NEAR(pages[2].texts.at(0).pitch, 0.1, kNear);
  // 60 lines of 1/6 inch from 0.625 pass 10.5 inches after 59; the 60th
  // opens a page at its first line, in the column the text had reached.
  EXPECT_EQ(pages[3].texts.at(0).text, "four");
  EXPECT_NEAR(pages[3].texts.at(0).y, kTop, kNear);
  EXPECT_NEAR(pages[3].texts.at(0).x, kLeft + 0.5, kNear);
}

TEST(PclReader, LineTerminationModesAddTheirLineFeedsAndCarriageReturns) {
  // ESC &k#G: 0 each byte alone; 1 CR also feeds a line; 2 LF and FF also
  // return the carriage; 3 both. Other values keep the mode. At the
  // printer's own 10 characters an inch and 6 lines an inch.
  const double kPitch = 0.1;
  struct Case {
    std::string modes;
    double c_y, d_x, d_y, e_x;
  };
  const Case cases[] = {
      {ESC + "&k0G", kTop, kLeft + 0.1, kTop + kLine, kLeft + 0.2},
      {ESC + "&k1G", kTop + kLine, kLeft + 0.1, kTop + 2 * kLine, kLeft + 0.2},
      {ESC + "&k2G", kTop, kLeft, kTop + kLine, kLeft},
      {ESC + "&k3G", kTop + kLine, kLeft, kTop + 2 * kLine, kLeft},
      {ESC + "&k3G" + ESC + "&k4G", kTop + kLine, kLeft, kTop + 2 * kLine, kLeft},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modes.substr(1));
    const std::string bytes = c.modes + "AB\rC\nD\fE";
    const std::vector<Page> pages = Interpret(bytes, models::PrinterType{15}, 3);
    ASSERT_EQ(pages.size(), 2u);
    ExpectRuns(pages[0], {{"AB", kLeft, kTop}, {"C", kLeft, c.c_y}, {"D", c.d_x, c.d_y}}, kPitch);
    ExpectRuns(pages[1], {{"E", c.e_x, kTop}}, kPitch);
  }
}

TEST(PclReader, UnknownBytesAreSkipped) {
  // Commands it does not act on, raster data that must not print, control
  // bytes, an ESC before a control byte, a broken sequence.
  const std::string noise = ESC + "&z5Q" + ESC + "*b3W" + "XYZ" + B({1, 2, 7, 127}) + ESC + B({7}) +
                            ESC + "~" + ESC + "(s0p12h10v0s0b3T" + ESC + "%-12345X";
  const std::string clean = Type10Envelope();
  // The noise goes in right after the page set-up and just before the
  // addressee's name.
  std::string noisy = clean;
  noisy.insert(noisy.find("John Smith"), noise);
  noisy.insert(kPageSetup.size(), noise);
  const std::vector<Page> want = Interpret(clean, models::PrinterType{10}, 3);
  const std::vector<Page> got = Interpret(noisy, models::PrinterType{10}, 3);
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].texts.size(), want[0].texts.size());
  for (size_t i = 0; i < want[0].texts.size(); ++i) {
    SCOPED_TRACE(want[0].texts[i].text);
    EXPECT_EQ(got[0].texts[i].text, want[0].texts[i].text);
    EXPECT_NEAR(got[0].texts[i].x, want[0].texts[i].x, kNear);
    EXPECT_NEAR(got[0].texts[i].y, want[0].texts[i].y, kNear);
  }
  EXPECT_EQ(got[0].rects.size(), 52u);
}

TEST(PclReader, RectanglesAreCutAtThePaperEdge) {
  const std::string bytes = ESC + "&l81A" + ESC + "*p2700x900Y" + ESC + "*c300a300b0P" + ESC +
                            "*c25g2P" + ESC + "*c99999A" + ESC + "*c1P";
  const std::vector<Page> pages = Interpret(bytes, models::PrinterType{18}, 3);
  ASSERT_EQ(pages[0].rects.size(), 3u);
  // From 9.25 and 3.5 inches, on a 9.5 x 4.125 page.
  for (const FilledRect& r : pages[0].rects) {
    EXPECT_LE(r.x + r.width, 9.5 + kNear);
    EXPECT_LE(r.y + r.height, 4.125 + kNear);
  }
  EXPECT_EQ(pages[0].rects[1].fill, Fill::kShaded);
  EXPECT_NEAR(pages[0].rects[1].shade, 25, kNear);
  EXPECT_EQ(pages[0].rects[2].fill, Fill::kWhite);
}

// The listing on a LaserJet: every line at column 5, one line (row 2,
// halved) below the one before, then the form feed.
TEST(PclReader, ListingIsALetterPage) {
  const std::vector<std::string> lines = {
      "JANUARY 5, 1991",
      "+----------------------------------+---------------------------------+",
      "|  Name/Address                    |  Comments                       |",
      "+----------------------------------+---------------------------------+",
      "| John Smith                       | Old friend                      |",
      "| 456 Elm Avenue                   |                                 |",
      "|                                  |                                 |",
      "| Chicago                          |                                 |",
      "|                IL  60601-1234    |                                 |",
      "|                                  |                                 |",
      "|                  (312) 555-1212  |                                 |",
      "+----------------------------------+---------------------------------+",
      std::string(70, ' '),
      std::string(70, ' '),
      std::string(38, ' ') + "Page #1",
  };
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += kSetup + LF(1) + ESC + "&a5C" + line;
  }
  bytes += "\f";
  const std::vector<Page> pages = Interpret(bytes, models::PrinterType{10}, 3);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].paper, "Letter");
  EXPECT_NEAR(pages[0].width, 8.5, kNear);
  EXPECT_NEAR(pages[0].height, 11, kNear);
  std::vector<Spot> spots;
  for (size_t i = 0; i < lines.size(); ++i) {
    const double y = kTop + static_cast<double>(i + 1) * kLine;
    if (i == 14) {
      spots.push_back({"Page #1", kLeft + (5 + 38) * kCol, y});
    } else if (i < 12) {
      std::string text = lines[i];
      text.erase(text.find_last_not_of(' ') + 1);
      spots.push_back({text, kLeft + 5 * kCol, y});
    }
  }
  ExpectRuns(pages[0], spots, kCol);
}

}  // namespace
}  // namespace torb::preview::test

// The Epson printers read back: an envelope on the FX, the line-spacing
// units of the three models, tab stops.
#include <gtest/gtest.h>

#include "preview/interpreter.h"
#include "preview_rig.h"

namespace torb::preview::test {
namespace {

constexpr double kLeft = 0.25;
constexpr double kTop = 0.625;
constexpr double kElite = 1.0 / 12;  // ESC M
constexpr double kTwelfth = 1.0 / 12;

// The set-up of type 11: NLQ, elite, 1/6 inch, then 18/216 inch.
const std::string kSetup11 = B({27, 'x', 1, 27, 'M', 27, '2', 27, '3', 18});

// Set a tab stop at the column and go to it.
std::string Column(int c) { return B({27, 'D', c, 0, 9}); }

// A #10 envelope on the Epson FX: a return address of three lines, a city
// line and an Attn line, and an addressee without Street (2) or Attention.
// Rows are not halved: a row is one line feed of 1/12 inch. Every text is
// followed by CR, the eject by a second one.
TEST(EpsonReader, Number10EnvelopeOnTheFx) {
  const std::string bytes = kSetup11 + Column(1) + "Jane Doe\r" +                        // row 0
                            kSetup11 + LF(2) + Column(1) + "Acme Supply\r" +             //
                            kSetup11 + LF(2) + Column(1) + "12 Oak St\r" +               //
                            kSetup11 + LF(2) + Column(1) + "Springfield, IL  62701\r" +  //
                            kSetup11 + LF(3) + Column(1) + "Attn: Sales\r" +      // RemainingRows 9
                            kSetup11 + LF(9) + Column(53) + "John Smith\r" +      //
                            kSetup11 + LF(2) + Column(53) + "456 Elm Avenue\r" +  //
                            kSetup11 + LF(2) + Column(53) + "Chicago, IL  60601\r" + "\r\r";
  const std::vector<Page> pages = Interpret(bytes, models::PrinterType{11}, 3);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].paper, "#10 envelope");
  ExpectRuns(pages[0],
             {
                 {"Jane Doe", kLeft + kElite, kTop},
                 {"Acme Supply", kLeft + kElite, kTop + 2 * kTwelfth},
                 {"12 Oak St", kLeft + kElite, kTop + 4 * kTwelfth},
                 {"Springfield, IL  62701", kLeft + kElite, kTop + 6 * kTwelfth},
                 {"Attn: Sales", kLeft + kElite, kTop + 9 * kTwelfth},
                 {"John Smith", kLeft + 53 * kElite, kTop + 18 * kTwelfth},
                 {"456 Elm Avenue", kLeft + 53 * kElite, kTop + 20 * kTwelfth},
                 {"Chicago, IL  60601", kLeft + 53 * kElite, kTop + 22 * kTwelfth},
             },
             kElite);
  EXPECT_NEAR(pages[0].texts[0].line_spacing, kTwelfth, kNear);
  EXPECT_TRUE(pages[0].rects.empty());
}

TEST(EpsonReader, EachModelCountsLineSpacingInItsOwnUnit) {
  struct Case {
    int type;
    std::string setup;
  };
  // All three set 1/12 inch: 18/216 on the FX, 15/180 on the LQ, 30/360
  // with ESC + on the Panasonic.
  const Case cases[] = {
      {11, kSetup11},
      {12, B({27, 'x', 1, 27, 'M', 27, '2', 27, '3', 15})},
      {13, B({27, 'x', 1, 27, 'M', 27, '2', 27, '+', 30})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const std::vector<Page> pages =
        Interpret(c.setup + LF(6) + "x", models::PrinterType{c.type}, 3);
    ASSERT_EQ(pages[0].texts.size(), 1u);
    EXPECT_NEAR(pages[0].texts[0].y, kTop + 0.5, kNear);
    EXPECT_NEAR(pages[0].texts[0].x, kLeft, kNear);
  }
}

TEST(EpsonReader, TabsPitchesAndMoves) {
  const std::string bytes =
      // Default stops every 8 characters at pica.
      "\tA\r\n" +
      // Stops at columns 3 and 10 at elite; a second HT goes on to 10; a
      // third finds no stop ahead and stays.
      B({27, 'M', 27, 'D', 3, 10, 0, 9}) + "B" + B({9}) + "C" + B({9}) + "D\r\n" +
      // Absolute position 90/60 inch, 15 an inch, then 60/216 inch down.
      B({27, '$', 90, 0, 27, 'g', 27, 'J', 60}) + "E" +
      // A bit image of 3 columns is data, not text: F follows E.
      B({27, 'K', 3, 0, 'x', 'y', 'z'}) + "F";
  const std::vector<Page> pages = Interpret(bytes, models::PrinterType{11}, 3);
  const std::vector<TextRun>& t = pages.at(0).texts;
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].text, "A");
  EXPECT_NEAR(t[0].x, kLeft + 0.8, kNear);
  EXPECT_EQ(t[1].text, "B");
  EXPECT_NEAR(t[1].x, kLeft + 3 * kElite, kNear);
  EXPECT_NEAR(t[1].y, kTop + 1.0 / 6, kNear);
  EXPECT_EQ(t[2].text, "CD");
  EXPECT_NEAR(t[2].x, kLeft + 10 * kElite, kNear);
  EXPECT_EQ(t[3].text, "EF");
  EXPECT_NEAR(t[3].x, kLeft + 1.5, kNear);
  EXPECT_NEAR(t[3].y, kTop + 2.0 / 6 + 60.0 / 216, kNear);
  EXPECT_NEAR(t[3].pitch, 1.0 / 15, kNear);
}

}  // namespace
}  // namespace torb::preview::test

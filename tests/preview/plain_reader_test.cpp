// The plain printer read back: an envelope, the listing, form feeds.
#include <gtest/gtest.h>

#include "preview/interpreter.h"
#include "preview_rig.h"

namespace torb::preview::test {
namespace {

constexpr double kLeft = 0.25;
constexpr double kTop = 0.625;
constexpr double kPica = 0.1;
constexpr double kLine = 1.0 / 6;

// Column c is c blanks; every text ends with CR; rows are halved to line
// feeds of 1/6 inch; the eject is a form feed and its CR.
std::string At(int column, int line_feeds, const std::string& text) {
  return LF(line_feeds) + std::string(static_cast<size_t>(column), ' ') + text + "\r";
}

TEST(PlainReader, Number10EnvelopeWithReturnAddress) {
  const std::string bytes = At(1, 0, "Jane Doe") + At(1, 1, "12 Oak St") +
                            At(1, 1, "Springfield, IL  62701") +
                            // RemainingRows 15, halved to 7; width 14: column 53
                            At(53, 7, "John Smith") + At(53, 1, "456 Elm Avenue") +
                            At(53, 1, "Chicago, IL  60601") + "\f\r";
  const std::vector<Page> pages = Interpret(bytes, models::PrinterType{17}, 3);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].paper, "#10 envelope");
  EXPECT_NEAR(pages[0].width, 9.5, kNear);
  EXPECT_NEAR(pages[0].height, 4.125, kNear);
  // The blanks before a text move the head; they are not part of the run.
  ExpectRuns(pages[0],
             {
                 {"Jane Doe", kLeft + 1 * kPica, kTop},
                 {"12 Oak St", kLeft + 1 * kPica, kTop + 1 * kLine},
                 {"Springfield, IL  62701", kLeft + 1 * kPica, kTop + 2 * kLine},
                 {"John Smith", kLeft + 53 * kPica, kTop + 9 * kLine},
                 {"456 Elm Avenue", kLeft + 53 * kPica, kTop + 10 * kLine},
                 {"Chicago, IL  60601", kLeft + 53 * kPica, kTop + 11 * kLine},
             },
             kPica);
}

TEST(PlainReader, EnvelopeSizesGiveTheirPaper) {
  struct Case {
    int size;
    double width, height;
  };
  const Case cases[] = {
      {1, 6.5, 3.625}, {2, 8.875, 3.875}, {3, 9.5, 4.125}, {4, 11.5, 5}, {7, 9.5, 4.125}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    const std::vector<Page> pages =
        Interpret(At(25, 10, "John Smith") + "\f\r", models::PrinterType{17}, c.size);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NEAR(pages[0].width, c.width, kNear);
    EXPECT_NEAR(pages[0].height, c.height, kNear);
  }
}

// At 10 characters an inch the line printers' #6 places put the end of a
// long city line (47 characters from column 25) 7.45 inches in, past the
// 6.5-inch envelope: it is still the envelope, and the block is moved left,
// all its lines together, until the last glyph's reach (0.61 of the font's
// size, the size 0.1 / 0.6 inch) is 1/16 inch inside the right edge. The
// return address stays where it was printed.
TEST(PlainReader, ABlockPastTheEnvelopesEdgeMovesBackAsOne) {
  const std::string city = "Springfield Heights Township NW, IL  62704-1234";
  const std::string bytes =
      At(1, 0, "Jane Doe") + At(25, 8, "John Smith") + At(25, 1, city) + "\f\r";
  const std::vector<Page> pages = Interpret(bytes, models::PrinterType{17}, 1);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].paper, "#6 envelope");
  const double block = 6.5 - 1.0 / 16 - 46 * kPica - 0.61 * kPica / 0.6;
  ExpectRuns(pages[0],
             {
                 {"Jane Doe", kLeft + 1 * kPica, kTop},
                 {"John Smith", block, kTop + 8 * kLine},
                 {city, block, kTop + 9 * kLine},
             },
             kPica);
}

// Blanks at the end of a line move the head and print nothing: they do not
// make the line too wide for the envelope.
TEST(PlainReader, TrailingBlanksDoNotMakeALetter) {
  const std::string bytes = At(1, 0, "John Smith" + std::string(90, ' ')) + "\f";
  const std::vector<Page> pages = Interpret(bytes, models::PrinterType{17}, 3);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].paper, "#10 envelope");
  ExpectRuns(pages[0], {{"John Smith", kLeft + kPica, kTop}}, kPica);
}

// The listing's lines are 70 characters wide: not an envelope, whatever
// the size in the feeder, even with a single address on the page.
TEST(PlainReader, ListingIsALetterPage) {
  const std::string rule = "+----------------------------------+---------------------------------+";
  std::string bytes = At(5, 1, "JANUARY 5, 1991") + At(5, 1, rule);
  for (int i = 0; i < 3; ++i) {
    bytes += At(5, 1, std::string(70, ' '));
  }
  bytes += At(5, 1, std::string(38, ' ') + "Page #1") + "\f" + "\r";
  for (int size : {1, 3, 4}) {
    SCOPED_TRACE(size);
    const std::vector<Page> pages = Interpret(bytes, models::PrinterType{17}, size);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].paper, "Letter");
    ExpectRuns(pages[0],
               {
                   {"JANUARY 5, 1991", kLeft + 5 * kPica, kTop + 1 * kLine},
                   {rule, kLeft + 5 * kPica, kTop + 2 * kLine},
                   {"Page #1", kLeft + 43 * kPica, kTop + 6 * kLine},
               },
               kPica);
  }
}

TEST(PlainReader, PaperCanBeChosen) {
  const std::string envelope = At(25, 10, "John Smith");
  EXPECT_EQ(Interpret(envelope, models::PrinterType{17}, 3, PaperChoice::kSheet)[0].paper,
            "Letter");
  const std::string long_line = At(5, 1, std::string(60, 'x'));
  EXPECT_EQ(Interpret(long_line, models::PrinterType{17}, 3)[0].paper, "Letter");
  EXPECT_EQ(Interpret(long_line, models::PrinterType{17}, 3, PaperChoice::kEnvelope)[0].paper,
            "#10 envelope");
}

TEST(PlainReader, FormFeedsAndTheFootOfTheFormStartNewSheets) {
  // From 0.625, the 63rd line feed of 1/6 inch passes the foot of the
  // 11-inch form: the next form goes on at its top.
  const std::string bytes = "one\ftwo\r" + LF(63) + "three";
  const std::vector<Page> pages = Interpret(bytes, models::PrinterType{17}, 3);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].texts.at(0).text, "one");
  EXPECT_EQ(pages[1].texts.at(0).text, "two");
  EXPECT_EQ(pages[2].texts.at(0).text, "three");
  EXPECT_NEAR(pages[2].texts.at(0).y, kTop, kNear);
}

TEST(PlainReader, EscapesAndControlBytesPrintNothing) {
  const std::string bytes = B({27, 'E', 1, 2, 27}) + "\x7f" + "Hello" + B({7, 0}) + "\tX";
  const std::vector<Page> pages = Interpret(bytes, models::PrinterType{17}, 3);
  ASSERT_EQ(pages[0].texts.size(), 2u);
  EXPECT_EQ(pages[0].texts[0].text, "Hello");
  EXPECT_NEAR(pages[0].texts[0].x, kLeft, kNear);
  EXPECT_EQ(pages[0].texts[1].text, "X");
  EXPECT_NEAR(pages[0].texts[1].x, kLeft + 0.8, kNear);
}

}  // namespace
}  // namespace torb::preview::test

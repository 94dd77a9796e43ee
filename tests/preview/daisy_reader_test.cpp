// The daisy-wheel printers read back: the Diablo, NEC and tab-stop
// sequences the program sends, for the lines of an envelope.
#include <gtest/gtest.h>

#include "preview/interpreter.h"
#include "preview_rig.h"

namespace torb::preview::test {
namespace {

constexpr double kLeft = 0.25;
constexpr double kTop = 0.625;
constexpr double kTwelfth = 1.0 / 12;

// The return address's first two lines (column 1, rows 0 and 2) and the
// addressee's name (column 53, row 15) in each family's bytes. Rows are
// not halved: a row is a line feed of 1/12 inch.
struct Family {
  int type;
  std::string setup;
  std::string (*column)(int);
  std::string after;  // after every text
};

std::string Diablo(int c) { return B({27, 31, 11, 27, 9, c}); }
std::string Nec(int c) {
  const int h = (c - 1) / 32;
  return B({27, 93, 74, 27, 80 + h, 64 + (c - 1) - 32 * h});
}
std::string TabStop(int c) { return B({27, '+', 13, 27, 93, 74, 27, 'D', c, 0, 9}); }

TEST(DaisyReader, EnvelopeLinesInEveryFamily) {
  const Family families[] = {
      {2, B({27, 30, 5}), Diablo, ""},
      {7, B({27, 30, 5}), Diablo, ""},
      {14, B({27, 30, 5}), Diablo, ""},
      {0, B({27, 30, 5}), Diablo, ""},  // an unknown type is driven as type 2
      {1, B({27, 93, 83}), Nec, ""},
      {4, B({27, 93, 83}), Nec, ""},
      {5, B({27, 'O', 27, 93, 83}), Nec, "\r"},
      {6, B({27, 'A', 4, 27, '2'}), TabStop, ""},
      {9, B({27, 'A', 4, 27, '2'}), TabStop, "\n"},
  };
  for (const Family& f : families) {
    SCOPED_TRACE("type " + std::to_string(f.type));
    const std::string bytes = f.setup + f.column(1) + "Jane Doe" + f.after +           //
                              f.setup + LF(2) + f.column(1) + "12 Oak St" + f.after +  //
                              f.setup + LF(15) + f.column(53) + "John Smith" + f.after + "\r" +
                              f.after;
    const std::vector<Page> pages = Interpret(bytes, models::PrinterType{f.type}, 3);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].paper, "#10 envelope");
    // Type 9's line feed after every text moves the paper one line more.
    const double extra = f.after == "\n" ? kTwelfth : 0;
    ExpectRuns(pages[0],
               {
                   {"Jane Doe", kLeft, kTop},
                   {"12 Oak St", kLeft, kTop + 2 * kTwelfth + extra},
                   {"John Smith", kLeft + 52 * kTwelfth, kTop + 17 * kTwelfth + 2 * extra},
               },
               kTwelfth);
    EXPECT_NEAR(pages[0].texts[0].line_spacing, kTwelfth, kNear);
  }
}

TEST(DaisyReader, NecColumnsBeyondThirtyTwo) {
  // Column 33 is ESC 81 64; column 70 is ESC 82 69.
  const std::string bytes = Nec(33) + "A" + Nec(70) + "B";
  const std::vector<Page> pages = Interpret(bytes, models::PrinterType{4}, 3);
  ASSERT_EQ(pages[0].texts.size(), 2u);
  EXPECT_NEAR(pages[0].texts[0].x, kLeft + 32 * kTwelfth, kNear);
  EXPECT_NEAR(pages[0].texts[1].x, kLeft + 69 * kTwelfth, kNear);
}

TEST(DaisyReader, DiabloMovesAndUnknownEscapes) {
  const std::string bytes = B({27, 31, 13}) + "AB" +  // 12/120 inch: 10 an inch
                            B({27, 'Q', 27, 'Z'}) +   // unknown: skipped with their letter
                            B({27, 10}) + "C" +       // reverse line feed
                            B({27, 'U'}) + "\rD" +    // half line down
                            B({8}) + "E";             // backspace: over D
  const std::vector<Page> pages = Interpret(bytes, models::PrinterType{3}, 3);
  const std::vector<TextRun>& t = pages[0].texts;
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].text, "AB");
  EXPECT_NEAR(t[0].pitch, 0.1, kNear);
  EXPECT_EQ(t[1].text, "C");
  EXPECT_NEAR(t[1].y, kTop - 1.0 / 6, kNear);
  EXPECT_NEAR(t[1].x, kLeft + 0.2, kNear);
  EXPECT_EQ(t[2].text, "D");
  EXPECT_NEAR(t[2].y, kTop - 1.0 / 12, kNear);
  EXPECT_EQ(t[3].text, "E");
  EXPECT_NEAR(t[3].x, kLeft, kNear);
}

}  // namespace
}  // namespace torb::preview::test

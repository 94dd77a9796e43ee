// The papers the preview draws on: every sheet a PCL page-size code
// selects, the envelope sizes and the letter sheet.
#include "preview/paper.h"

#include <gtest/gtest.h>

#include <string>

#include "models/printer_models.h"
#include "preview_rig.h"

namespace torb::preview::test {
namespace {

struct PaperCase {
  std::string name;
  double width, height;
  bool envelope;
  std::string media;
};

void ExpectPaper(const Paper& paper, const PaperCase& c) {
  EXPECT_EQ(paper.name, c.name);
  EXPECT_NEAR(paper.width, c.width, kNear);
  EXPECT_NEAR(paper.height, c.height, kNear);
  EXPECT_EQ(paper.envelope, c.envelope);
  EXPECT_EQ(paper.media, c.media);
}

// Each code on its own: the sheet it names, the page the printer lays out
// being the paper itself. The #14 (envelope size 4) selects code 1, so
// code 81 stands for no envelope in the feeder there and gives the Com-10
// envelope, which is the #10.
TEST(Paper, EachPclPageSizeCodeIsItsSheet) {
  struct Case {
    int code;
    int envelope_size;
    PaperCase paper;
  };
  const Case cases[] = {
      {1, 3, {"Executive", 7.25, 10.5, false, "na_executive_7.25x10.5in"}},
      {2, 3, {"Letter", 8.5, 11, false, "na_letter_8.5x11in"}},
      {3, 3, {"Legal", 8.5, 14, false, "na_legal_8.5x14in"}},
      {26, 3, {"A4", 210 / 25.4, 297 / 25.4, false, "iso_a4_210x297mm"}},
      {80, 3, {"Monarch envelope", 7.5, 3.875, true, "na_monarch_3.875x7.5in"}},
      {81, 4, {"#10 envelope", 9.5, 4.125, true, "na_number-10_4.125x9.5in"}},
      {90, 3, {"DL envelope", 220 / 25.4, 110 / 25.4, true, "iso_dl_110x220mm"}},
      {91, 3, {"C5 envelope", 229 / 25.4, 162 / 25.4, true, "iso_c5_162x229mm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const std::optional<Paper> paper = PclPaper(c.code, c.envelope_size, models::kHp);
    ASSERT_TRUE(paper.has_value());
    ExpectPaper(*paper, c.paper);
    EXPECT_EQ(paper->page_width, 0);
    EXPECT_EQ(paper->page_height, 0);
  }
}

TEST(Paper, ACodeNoPrinterKnowsIsNoPaper) {
  for (const int code : {-1, 0, 4, 25, 27, 77, 79, 82, 89, 92, 101}) {
    SCOPED_TRACE(code);
    EXPECT_FALSE(PclPaper(code, 3, models::kHp).has_value());
    EXPECT_FALSE(PclPaper(code, 4, models::kLaserPro).has_value());
  }
}

TEST(Paper, EveryEnvelopeSizeAndTheLetterSheet) {
  struct Case {
    int envelope_size;
    PaperCase paper;
  };
  const Case cases[] = {
      {1, {"#6 envelope", 6.5, 3.625, true, "na_personal_3.625x6.5in"}},
      {2, {"#9 envelope", 8.875, 3.875, true, "na_number-9_3.875x8.875in"}},
      {3, {"#10 envelope", 9.5, 4.125, true, "na_number-10_4.125x9.5in"}},
      {4, {"#14 envelope", 11.5, 5, true, "na_number-14_5x11.5in"}},
      {0, {"#10 envelope", 9.5, 4.125, true, "na_number-10_4.125x9.5in"}},
      {5, {"#10 envelope", 9.5, 4.125, true, "na_number-10_4.125x9.5in"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.envelope_size);
    ExpectPaper(EnvelopePaper(c.envelope_size), c.paper);
  }
  const PaperCase letter{"Letter", 8.5, 11, false, "na_letter_8.5x11in"};
  ExpectPaper(LetterPaper(), letter);
  ExpectPaper(Paper{}, letter);
}

}  // namespace
}  // namespace torb::preview::test

// Keeping the marks on an envelope: each block of lines and each group of
// rectangles moves on its own, whole, by the least that keeps it 1/16 inch
// inside; what still lies off the paper is cut away.
#include "preview/page_fit.h"

#include <gtest/gtest.h>

#include "preview_rig.h"

namespace torb::preview::test {
namespace {

constexpr double kMargin = 1.0 / 16;
constexpr double kPitch = 1.0 / 12;
constexpr double kSize = kPitch / 0.6;  // the font's size at that pitch

Page Envelope() {
  Page page;
  page.width = 6.5;
  page.height = 3.625;
  return page;
}

TEST(PageFit, EachMarkMovesWholeByTheLeastThatKeepsItInside) {
  Page page = Envelope();
  // A block of two lines at one left edge whose long line passes the
  // right edge, and a line of its own above the top edge.
  page.texts.push_back({5, 2, kPitch, 1.0 / 6, "Name"});
  page.texts.push_back({5, 2.25, kPitch, 1.0 / 6, std::string(20, 'x')});
  page.texts.push_back({1, 0.1, kPitch, 1.0 / 6, "Top"});
  // Two bars 15 dots apart past the bottom edge, and a bar well inside.
  page.rects.push_back({3, 3.55, 6 / 300.0, 38 / 300.0});
  page.rects.push_back({3.05, 3.55, 6 / 300.0, 38 / 300.0});
  page.rects.push_back({1, 1, 6 / 300.0, 38 / 300.0});
  KeepOnPaper(page, kMargin);

  // The block: the long line's last glyph reaches 19 cells and 0.61 of the
  // font's size from its left edge.
  const double block = 6.5 - kMargin - 19 * kPitch - 0.61 * kSize;
  ExpectRuns(
      page,
      {{"Name", block, 2}, {std::string(20, 'x'), block, 2.25}, {"Top", 1, kMargin + 0.93 * kSize}},
      kPitch);
  const double up = 3.625 - kMargin - (3.55 + 38 / 300.0);
  EXPECT_NEAR(page.rects[0].x, 3, kNear);
  EXPECT_NEAR(page.rects[0].y, 3.55 + up, kNear);
  EXPECT_NEAR(page.rects[1].x, 3.05, kNear);
  EXPECT_NEAR(page.rects[1].y, 3.55 + up, kNear);
  EXPECT_NEAR(page.rects[2].x, 1, kNear);
  EXPECT_NEAR(page.rects[2].y, 1, kNear);
}

TEST(PageFit, AMarkTooBigForThePaperMovesOnlyToCoverIt) {
  Page page = Envelope();
  page.rects.push_back({2, 1, 10, 0.5});     // 10 inches wide from 2
  page.rects.push_back({-3, 2.5, 11, 0.5});  // already over the whole width
  KeepOnPaper(page, kMargin);
  EXPECT_NEAR(page.rects[0].x, kMargin, kNear);
  EXPECT_NEAR(page.rects[1].x, -3, kNear);
  CutToPaper(page);
  ASSERT_EQ(page.rects.size(), 2u);
  EXPECT_NEAR(page.rects[0].x, kMargin, kNear);
  EXPECT_NEAR(page.rects[0].width, 6.5 - kMargin, kNear);
  EXPECT_NEAR(page.rects[1].x, 0, kNear);
  EXPECT_NEAR(page.rects[1].width, 6.5, kNear);
}

TEST(PageFit, CutKeepsTheWholeCellsOnThePaper) {
  Page page = Envelope();
  const std::string letters = "cdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  page.texts.push_back({-0.15, 1, 0.1, 1.0 / 6, "ab " + letters + "abcdefg"});
  page.texts.push_back({1, 3.7, 0.1, 1.0 / 6, "below"});
  page.texts.push_back({6.45, 2, 0.1, 1.0 / 6, "x"});
  page.rects.push_back({6, 3.5, 1, 1});
  CutToPaper(page);
  // From "c", the first character after the blank at 0.05 whose cell is on
  // the paper (at 0.15), to the last whose cell ends by 6.5: the "c" at 6.35.
  ExpectRuns(page, {{letters + "abc", 0.15, 1}}, 0.1);
  ASSERT_EQ(page.rects.size(), 1u);
  EXPECT_NEAR(page.rects[0].width, 0.5, kNear);
  EXPECT_NEAR(page.rects[0].height, 0.125, kNear);
}

}  // namespace
}  // namespace torb::preview::test

/*
 * Tests WrapForPrint, which cuts a line into pieces of at most 75 characters, after a blank where
 * there is one. That blank stays at the end of its piece, and further blanks at the break are
 * dropped.
 */
#include "letters/print_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torb::letters {
namespace {

using Pieces = std::vector<std::string>;

TEST(PrintWrap, LineOfAtMostSeventyFiveIsOnePiece) {
  std::string exact(75, 'a');
  EXPECT_EQ(WrapForPrint(exact), Pieces{exact});
  // An empty line still gives one empty piece, not an empty list.
  EXPECT_EQ(WrapForPrint(""), Pieces{""});
  EXPECT_EQ(WrapForPrint("short line"), Pieces{"short line"});
}

TEST(PrintWrap, LongLineBreaksAfterLastBlankWithinSeventyFive) {
  // 70 a's, a blank at 71, then 29 b's: 100 characters.
  std::string line = std::string(70, 'a') + " " + std::string(29, 'b');
  EXPECT_EQ(WrapForPrint(line), (Pieces{std::string(70, 'a') + " ", std::string(29, 'b')}));
}

TEST(PrintWrap, BlankAtSeventyFiveStaysOnFirstPieceAndRestLosesLeadingBlanks) {
  // Of the four blanks, the first is character 75 and stays; the other three are dropped before
  // "tail".
  std::string line = std::string(74, 'a') + "    " + "tail";
  EXPECT_EQ(WrapForPrint(line), (Pieces{std::string(74, 'a') + " ", "tail"}));
}

TEST(PrintWrap, RestOfExactlySeventyFiveIsBrokenAgain) {
  std::string rest = std::string(40, 'c') + " " + std::string(34, 'd');  // 75
  // The first 75 characters end among the c's, so the break falls after the blank at 61. That
  // leaves 75, which are broken again after their own blank at 41.
  std::string line = std::string(60, 'a') + " " + rest;
  EXPECT_EQ(WrapForPrint(line),
            (Pieces{std::string(60, 'a') + " ", std::string(40, 'c') + " ", std::string(34, 'd')}));
}

TEST(PrintWrap, RestOfBlanksEndsTheLine) {
  std::string line = std::string(70, 'a') + std::string(20, ' ');
  // The remaining 15 blanks are dropped and add no empty piece.
  EXPECT_EQ(WrapForPrint(line), Pieces{std::string(70, 'a') + std::string(5, ' ')});
}

TEST(PrintWrap, WordLongerThanWidthIsCutAtSeventyFive) {
  std::string line(160, 'x');
  EXPECT_EQ(WrapForPrint(line),
            (Pieces{std::string(75, 'x'), std::string(75, 'x'), std::string(10, 'x')}));
}

TEST(PrintWrap, ManyPiecesEachAtMostSeventyFive) {
  std::string line;
  for (int i = 0; i < 60; ++i) {
    line += "word" + std::to_string(i) + " ";
  }
  Pieces pieces = WrapForPrint(line);
  ASSERT_GT(pieces.size(), 3u);
  std::string joined;
  for (const std::string& p : pieces) {
    EXPECT_LE(p.size(), 75u);
    EXPECT_NE(p.front(), ' ');
    joined += p;
  }
  // Single blanks between words: every blank stays on the piece before it.
  EXPECT_EQ(joined, line);
}

}  // namespace
}  // namespace torb::letters

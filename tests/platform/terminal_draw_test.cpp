#include "platform/terminal/terminal_draw.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "platform/terminal/console.h"

namespace torb::platform {
namespace {

// Terminal colour numbers, written out.
constexpr int kBlack = 0, kRed = 1, kGreen = 2, kYellow = 3, kBlue = 4, kMagenta = 5, kCyan = 6,
              kWhite = 7;

TEST(LookOf, MapsTheSchemeAttributesToSixteenColours) {
  struct Case {
    int attr;
    int fg;
    int bg;
    bool blink;
  };
  const Case cases[] = {
      {14, kYellow + 8, kBlack, false},  // titles: yellow on black
      {48, kBlack, kCyan, false},        // bar: black on cyan
      {11, kCyan + 8, kBlack, false},    // frame: bright cyan
      {15, kWhite + 8, kBlack, false},   // text: bright white
      {79, kWhite + 8, kRed, false},     // error box: bright white on red
      {31, kWhite + 8, kBlue, false},    // help box: bright white on blue
      {0x42, kGreen, kRed, false},
      {0x65, kMagenta, kYellow, false},  // PC brown background
      {14 + 128, kYellow + 8, kBlack, true},
      {0xF0, kBlack, kWhite, true},  // bit 7 blinks, it is no bright background
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attr);
    const CellLook look = LookOf('A', static_cast<uint8_t>(c.attr), ColorDepth::kSixteen);
    EXPECT_EQ(look.fg, c.fg);
    EXPECT_EQ(look.bg, c.bg);
    EXPECT_EQ(look.blink, c.blink);
    EXPECT_FALSE(look.bold);
    EXPECT_FALSE(look.reverse);
  }
}

TEST(LookOf, DrawsABrightForegroundBoldWithEightColours) {
  const CellLook yellow = LookOf('A', 14, ColorDepth::kEight);
  EXPECT_EQ(yellow.fg, kYellow);
  EXPECT_TRUE(yellow.bold);
  const CellLook dark = LookOf('A', 0x06, ColorDepth::kEight);
  EXPECT_EQ(dark.fg, kYellow);
  EXPECT_FALSE(dark.bold);
}

TEST(LookOf, UsesBoldReverseAndBlinkWithoutColours) {
  const CellLook normal = LookOf('A', 7, ColorDepth::kNone);
  EXPECT_FALSE(normal.bold || normal.reverse || normal.blink);
  EXPECT_TRUE(LookOf('A', 15, ColorDepth::kNone).bold);
  const CellLook bar = LookOf('A', 112, ColorDepth::kNone);
  EXPECT_TRUE(bar.reverse);
  EXPECT_FALSE(bar.bold);
  EXPECT_TRUE(LookOf('A', 7 + 128, ColorDepth::kNone).blink);
  EXPECT_EQ(LookOf('A', 0, ColorDepth::kNone).glyph, U' ');  // hidden text
  EXPECT_EQ(LookOf('A', 7, ColorDepth::kNone).glyph, U'A');
}

TEST(LookOf, ShowsCp437Glyphs) {
  const std::pair<uint8_t, char32_t> cases[] = {
      {0xB3, U'│'}, {0xDA, U'┌'}, {0xC4, U'─'}, {0x10, U'►'}, {0x11, U'◄'},
      {0x18, U'↑'}, {0x19, U'↓'}, {0x1B, U'←'}, {0xB0, U'░'}, {0xDB, U'█'},
  };
  for (auto [byte, glyph] : cases) {
    SCOPED_TRACE(byte);
    EXPECT_EQ(LookOf(byte, 15, ColorDepth::kSixteen).glyph, glyph);
  }
}

TEST(LookOf, MakesABlankOnBlackThePlainCell) {
  for (uint8_t blank : {uint8_t{0x00}, uint8_t{0x20}, uint8_t{0xFF}}) {
    SCOPED_TRACE(blank);
    // Blanks on black all become the plain default cell, whatever their
    // foreground or blink.
    const CellLook plain = LookOf(blank, 0x8E, ColorDepth::kSixteen);
    EXPECT_EQ(plain, (CellLook{U' ', kWhite, kBlack, false, false, false}));
    // On another background the blank keeps the colours of its attribute.
    EXPECT_EQ(LookOf(blank, 0x30, ColorDepth::kSixteen),
              (CellLook{U' ', kBlack, kCyan, false, false, false}));
  }
  EXPECT_TRUE(LookOf(' ', 112, ColorDepth::kNone).reverse);  // a reverse bar shows
}

TEST(ColorDepthOf, CountsColoursAndPairsAsTheProgramDrawsWithThem) {
  struct Case {
    int colors;
    int pairs;
    ColorDepth depth;
  };
  const Case cases[] = {
      {256, 65536, ColorDepth::kSixteen}, {16, 128, ColorDepth::kSixteen},
      {16, 127, ColorDepth::kEight},      {15, 256, ColorDepth::kEight},
      {8, 64, ColorDepth::kEight},        {8, 63, ColorDepth::kNone},
      {7, 64, ColorDepth::kNone},         {-1, -1, ColorDepth::kNone},  // no colours said
      {256, -1, ColorDepth::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.colors) + " colours, " + std::to_string(c.pairs) + " pairs");
    EXPECT_EQ(ColorDepthOf(c.colors, c.pairs), c.depth);
  }
}

TEST(LookOf, HidesTextInTheColourOfItsBackground) {
  EXPECT_EQ(LookOf('A', 0x00, ColorDepth::kSixteen),
            (CellLook{U' ', kWhite, kBlack, false, false, false}));
  EXPECT_EQ(LookOf('A', 0x33, ColorDepth::kSixteen),
            (CellLook{U' ', kCyan, kCyan, false, false, false}));
  EXPECT_EQ(LookOf('A', 0x08, ColorDepth::kSixteen).glyph, U'A');  // dark grey shows
  EXPECT_EQ(LookOf('A', 0x08, ColorDepth::kEight).glyph, U'A');    // as bold black
}

// One row of page 0 from a text and one attribute per character ('y'
// yellow 14, 'w' white 15, 'c' frame 11, 'b' bar 48, '.' fill 0).
std::array<uint8_t, 160> Row(std::string_view text, std::string_view attrs) {
  std::array<uint8_t, 160> row{};
  for (size_t i = 0; i < text.size(); ++i) {
    row[2 * i] = static_cast<uint8_t>(text[i]);
    const char a = attrs[i];
    row[2 * i + 1] = a == 'y' ? 14 : a == 'w' ? 15 : a == 'c' ? 11 : a == 'b' ? 48 : 0;
  }
  return row;
}

TEST(RowLooks, AShortGapOnBlackTakesTheColoursOnItsLeft) {
  const auto row = Row("|  PRINT ENVELOPE     Name:  x", "c..yyyyy.yyyyyyyy.....wwwww..b");
  const auto looks = RowLooks(row, ColorDepth::kSixteen);
  const CellLook plain;
  EXPECT_EQ(looks[0].fg, kCyan + 8);
  EXPECT_EQ(looks[1], (CellLook{U' ', kCyan + 8, kBlack, false, false, false}));  // gap of 2
  EXPECT_EQ(looks[2].fg, kCyan + 8);
  EXPECT_EQ(looks[8], (CellLook{U' ', kYellow + 8, kBlack, false, false, false}));
  for (int c = 17; c <= 21; ++c) {
    EXPECT_EQ(looks[c], plain) << c;  // five blanks: too long a gap
  }
  EXPECT_EQ(looks[27].fg, kWhite + 8);  // the gap before a bar cell
  EXPECT_EQ(looks[28].fg, kWhite + 8);
  EXPECT_EQ(looks[29].bg, kCyan);
  for (int c = 30; c < 80; ++c) {
    EXPECT_EQ(looks[c], plain) << c;  // blanks up to the row's end stay plain
  }
}

TEST(RowLooks, AGapAfterABarStaysPlain) {
  const auto row = Row("ab  c", "bb..w");
  const auto looks = RowLooks(row, ColorDepth::kSixteen);
  EXPECT_EQ(looks[2], CellLook{});
  EXPECT_EQ(looks[3], CellLook{});
}

TEST(TooSmallMessage, SaysTheSizeNeededAndTheSizeThereIs) {
  const auto lines = TooSmallMessage(60, 20);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "torb needs a terminal of at least 80 x 25;");
  EXPECT_EQ(lines[1], "this one is 60 x 20.");
  EXPECT_EQ(lines[2], "Please enlarge it.");
}

TEST(TooSmallMessage, FitsATinyTerminal) {
  const auto lines = TooSmallMessage(10, 2);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "torb needs");
  EXPECT_EQ(lines[1], "this one i");
  EXPECT_TRUE(TooSmallMessage(0, 0).empty());
}

}  // namespace
}  // namespace torb::platform

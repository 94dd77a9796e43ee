#include "platform/terminal/screen_writer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/terminal/console.h"

namespace torb::platform {
namespace {

const std::string E = "\x1b";

// The strings of an xterm-like terminal, written out.
TerminalStrings Xterm(bool bce = true, bool ech = true) {
  TerminalStrings t;
  t.move = [](int r, int c) {
    return E + "[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H";
  };
  t.foreground = [](int n) {
    return E + "[" + (n < 8 ? "3" + std::to_string(n) : "9" + std::to_string(n - 8)) + "m";
  };
  t.background = [](int n) { return E + "[4" + std::to_string(n) + "m"; };
  if (ech) {
    t.erase_blanks = [](int n) { return E + "[" + std::to_string(n) + "X"; };
  }
  t.forward = [](int n) { return E + "[" + std::to_string(n) + "C"; };
  t.clear = E + "[H" + E + "[2J";
  t.clear_eol = E + "[K";
  t.plain = E + "[m";
  t.bold = E + "[1m";
  t.blink = E + "[5m";
  t.reverse = E + "[7m";
  t.erase_keeps_background = bce;
  return t;
}

// Page 0: every cell a blank in white on black until Put changes it.
struct Page {
  std::array<uint8_t, kRows * kColumns * 2> bytes{};
  Page() {
    for (size_t i = 0; i < bytes.size(); i += 2) {
      bytes[i] = ' ';
      bytes[i + 1] = 0x07;
    }
  }
  void Put(int row, int column, const std::string& text, uint8_t attr) {
    for (size_t i = 0; i < text.size(); ++i) {
      const size_t at = ((row - 1) * kColumns + column - 1 + i) * 2;
      bytes[at] = static_cast<uint8_t>(text[i]);
      bytes[at + 1] = attr;
    }
  }
};

constexpr uint8_t kBlackOnCyan = 0x30;   // terminal colours 0 on 6
constexpr uint8_t kYellowOnBlue = 0x1E;  // bright yellow (11) on blue (4)

TEST(ScreenWriterTest, AWholeFrameClearsThenDrawsOnlyWhatIsNotPlain) {
  ScreenWriter writer(Xterm(), ColorDepth::kSixteen);
  Page page;
  page.Put(3, 5, "Hi", kBlackOnCyan);
  EXPECT_EQ(writer.Frame(page.bytes, {}, 1, 1), E + "[0;37;40m" + E + "[H" + E + "[2J" + E +
                                                    "[3;5H" + E + "[30;46m" + "Hi" + E + "[1;1H");
}

// Black is drawn as black, never left to the terminal's own background
// (white in a light-themed terminal): the screen is cleared in white on
// black, and text on black gets only its foreground on top.
TEST(ScreenWriterTest, TextOnBlackIsDrawnOnAnExplicitBlack) {
  struct Case {
    const char* name;
    ColorDepth depth;
    std::string expected;
  } cases[] = {
      {"sixteen colours", ColorDepth::kSixteen,
       E + "[0;37;40m" + E + "[H" + E + "[2J" + E + "[3;5H" + E + "[97m" + "Name:" + E + "[4;5H" +
           E + "[93m" + "Ann" + E + "[5;1H" + E + "[30;46m" + "Bar" + E + "[6;1H" + E + "[97;40m" +
           "Text"},
      {"eight colours, bright as bold", ColorDepth::kEight,
       E + "[0;37;40m" + E + "[H" + E + "[2J" + E + "[3;5H" + E + "[1m" + "Name:" + E + "[4;5H" +
           E + "[33m" + "Ann" + E + "[5;1H" + E + "[0;30;46m" + "Bar" + E + "[6;1H" + E +
           "[1;37;40m" + "Text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenWriter writer(Xterm(), c.depth);
    Page page;
    page.Put(3, 5, "Name:", 0x0F);  // a label: bright white on black
    page.Put(4, 5, "Ann", 0x0E);    // a typed value: yellow on black
    page.Put(5, 1, "Bar", kBlackOnCyan);
    page.Put(6, 1, "Text", 0x0F);
    EXPECT_EQ(writer.Frame(page.bytes, {}, 0, 0), c.expected);
  }
}

// Where erasing does not keep the background, erased cells would take the
// terminal's own: every blank on black is written, in white on black.
TEST(ScreenWriterTest, WithoutBackgroundEraseEveryBlankOnBlackIsWritten) {
  ScreenWriter writer(Xterm(false), ColorDepth::kSixteen);
  Page page;
  page.Put(1, 1, "Hi", kBlackOnCyan);
  std::string expected = E + "[0;37;40m" + E + "[H" + E + "[2J" + E + "[30;46m" + "Hi" + E +
                         "[37;40m" + std::string(78, ' ');
  for (int row = 2; row <= 25; ++row) {
    expected += E + "[" + std::to_string(row) + ";1H" + std::string(80, ' ');
  }
  EXPECT_EQ(writer.Frame(page.bytes, {}, 0, 0), expected);
}

// A character typed on black, as in the address fields, still costs the
// one byte.
TEST(ScreenWriterTest, ATypedCharacterOnBlackCostsOneByte) {
  ScreenWriter writer(Xterm(false), ColorDepth::kSixteen);
  Page page;
  page.Put(9, 30, "A", 0x0E);
  const Page before = page;
  (void)writer.Frame(page.bytes, {}, 9, 31);
  page.Put(9, 31, "B", 0x0E);
  EXPECT_EQ(writer.Frame(page.bytes, before.bytes, 9, 32), "B");
}

// The colours stay on between frames: a character typed after the last
// one costs that one byte when the cursor ends right after it.
TEST(ScreenWriterTest, ATypedCharacterCostsOneByte) {
  ScreenWriter writer(Xterm(), ColorDepth::kSixteen);
  Page page;
  page.Put(9, 30, "A", kBlackOnCyan);
  const Page before = page;
  (void)writer.Frame(page.bytes, {}, 9, 31);
  page.Put(9, 31, "B", kBlackOnCyan);
  EXPECT_EQ(writer.Frame(page.bytes, before.bytes, 9, 32), "B");
  EXPECT_EQ(writer.Frame(page.bytes, page.bytes, 9, 32), "");  // nothing changed
}

TEST(ScreenWriterTest, ColoursChangeAloneAndDroppedAttributesGoBackThroughPlain) {
  ScreenWriter writer(Xterm(), ColorDepth::kSixteen);
  Page page;
  page.Put(2, 1, "Y", kYellowOnBlue);
  const Page before = page;
  (void)writer.Frame(page.bytes, {}, 0, 0);
  page.Put(2, 2, "w", 0x07);  // white on black, both set
  EXPECT_EQ(writer.Frame(page.bytes, before.bytes, 0, 0), E + "[37;40m" + "w");
  const Page plain = page;
  page.Put(2, 3, "b", 0x87);  // blinking
  EXPECT_EQ(writer.Frame(page.bytes, plain.bytes, 0, 0), E + "[5m" + "b");
  const Page blinking = page;
  page.Put(2, 4, "n", 0x07);  // blink off: everything off, then the colours again
  EXPECT_EQ(writer.Frame(page.bytes, blinking.bytes, 0, 0), E + "[0;37;40m" + "n");
}

// Blanks: erased to the end of the row, erased and stepped over where
// that is shorter than writing them, written where the terminal would
// erase them in its own colours and they are coloured.
TEST(ScreenWriterTest, BlanksAreErasedWhereThatIsShorter) {
  struct Case {
    const char* name;
    bool bce;
    bool ech;
    uint8_t attr;
    std::string expected;
  } cases[] = {
      {"plain, to the row end", true, true, 0x07, E + "[5;1H" + E + "[0;37;40m" + E + "[K"},
      {"plain, no background erase", false, true, 0x07,
       E + "[5;1H" + E + "[0;37;40m" + std::string(40, ' ')},
      {"coloured, erased and stepped over", true, true, kBlackOnCyan,
       E + "[5;1H" + E + "[0;30;46m" + E + "[20X" + E + "[20C" + "X" + E + "[40m" + E + "[K"},
      {"coloured, no background erase", false, true, kBlackOnCyan,
       E + "[5;1H" + E + "[0;30;46m" + std::string(20, ' ') + "X" + E + "[37;40m" +
           std::string(19, ' ')},
      {"coloured, no erase at all", true, false, kBlackOnCyan,
       E + "[5;1H" + E + "[0;30;46m" + std::string(20, ' ') + "X" + E + "[40m" + E + "[K"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenWriter writer(Xterm(c.bce, c.ech), ColorDepth::kSixteen);
    Page page;
    page.Put(5, 1, std::string(40, 'o'), 0x07);
    (void)writer.Frame(page.bytes, {}, 0, 0);
    writer.Forget();
    const Page before = page;
    page.Put(5, 1, std::string(40, ' '), 0x07);
    if (c.attr != 0x07) {
      page.Put(5, 1, std::string(20, ' ') + "X", c.attr);
    }
    EXPECT_EQ(writer.Frame(page.bytes, before.bytes, 0, 0), c.expected);
  }
}

// A run of characters and blanks of one background, as a pick-list line:
// erased whole first and only its characters written, when that is
// shorter than going cell by cell.
TEST(ScreenWriterTest, ARunIsErasedFirstWhereThatIsShorter) {
  ScreenWriter writer(Xterm(), ColorDepth::kSixteen);
  Page page;
  page.Put(4, 1, std::string(38, 'o') + "|", 0x07);
  (void)writer.Frame(page.bytes, {}, 0, 0);
  writer.Forget();
  const Page before = page;
  page.Put(4, 1, "Ann" + std::string(26, ' ') + "X" + std::string(8, ' '), kBlackOnCyan);
  EXPECT_EQ(writer.Frame(page.bytes, before.bytes, 0, 0),
            E + "[4;1H" + E + "[0;30;46m" + E + "[38X" + "Ann" + E + "[26C" + "X");
}

// Without colours the plain cells are the terminal's own; with colours
// even white on black is set, and released for whoever writes next.
TEST(ScreenWriterTest, ReleaseAfterPlainCellsSendsNothing) {
  ScreenWriter writer(Xterm(), ColorDepth::kNone);
  Page page;
  page.Put(1, 1, "A", 0x07);
  (void)writer.Frame(page.bytes, {}, 0, 0);
  EXPECT_EQ(writer.Release(), "");
  ScreenWriter colours(Xterm(), ColorDepth::kSixteen);
  (void)colours.Frame(page.bytes, {}, 0, 0);
  EXPECT_EQ(colours.Release(), E + "[m");
}

TEST(ScreenWriterTest, WithoutColoursABackgroundIsReverseVideo) {
  ScreenWriter writer(Xterm(), ColorDepth::kNone);
  Page page;
  page.Put(1, 1, "OK", kBlackOnCyan);
  EXPECT_EQ(writer.Frame(page.bytes, {}, 0, 0), E + "[m" + E + "[H" + E + "[2J" + E + "[7m" + "OK");
}

// Reverse video goes off only by switching everything off: the cells
// after a reverse one, and after a bold one, are drawn in the plain pen.
TEST(ScreenWriterTest, WithoutColoursTheCellsAfterAReverseOneAreNotReversed) {
  ScreenWriter writer(Xterm(), ColorDepth::kNone);
  Page page;
  page.Put(1, 1, "OK", kBlackOnCyan);
  page.Put(1, 4, "ab", 0x07);
  page.Put(2, 1, "B", 0x0F);
  page.Put(3, 1, "n", 0x07);
  EXPECT_EQ(writer.Frame(page.bytes, {}, 0, 0), E + "[m" + E + "[H" + E + "[2J" + E + "[7m" + "OK" +
                                                    E + "[1C" + E + "[m" + "ab" + E + "[2;1H" + E +
                                                    "[1m" + "B" + E + "[3;1H" + E + "[m" + "n");
}

TEST(ScreenWriterTest, AfterSomebodyElseWroteThePenIsSetAfresh) {
  ScreenWriter writer(Xterm(), ColorDepth::kSixteen);
  Page page;
  page.Put(1, 1, "A", kBlackOnCyan);
  const Page before = page;
  (void)writer.Frame(page.bytes, {}, 0, 0);
  EXPECT_EQ(writer.Release(), E + "[m");
  page.Put(1, 2, "B", kBlackOnCyan);
  EXPECT_EQ(writer.Frame(page.bytes, before.bytes, 0, 0), E + "[1;2H" + E + "[0;30;46m" + "B");
}

}  // namespace
}  // namespace torb::platform

/*
 * Exercises the Screen calls that write text, paint attributes, clear a window, move the cursor,
 * choose colours, read keys and sound tones. Each test wraps a fresh FakeConsole, calls the Screen
 * and then inspects the cells, cursor flags, key queues or tone list that the fake recorded.
 * Scripted keys and typed-ahead keys sit in separate queues, so flushing can be told apart from
 * reading.
 */
#include "screen/screen.h"

#include <gtest/gtest.h>

#include "fake_console.h"
#include "screen/keys.h"

namespace torb::screen {
namespace {

using testing::AttrAt;
using testing::CharAt;
using testing::FakeConsole;
using testing::RowText;

TEST(PutText, RunsPastColumn80OntoTheNextRow) {
  FakeConsole console;
  Screen screen(console);
  // Column 80 is the last of a row: columns 78-80 take ABC, and DE continues in columns 1-2 of row
  // 4.
  screen.PutText("ABCDE", 3, 78, platform::Attr::Of(14));
  EXPECT_EQ(RowText(console, 3, 78, 3), "ABC");
  EXPECT_EQ(RowText(console, 4, 1, 2), "DE");
  EXPECT_EQ(AttrAt(console, 4, 2), 14);
}

TEST(PutText, EmptyTextChangesNothing) {
  FakeConsole console;
  Screen screen(console);
  auto before = console.cells;
  screen.PutText("", 1, 1, platform::Attr::Of(7));
  // The run is row, column and number of cells; a count of 0 paints nothing.
  screen.PaintAttr({1, 1, 0}, platform::Attr::Of(7));
  EXPECT_EQ(console.cells, before);
}

// What runs past the last cell of the screen goes nowhere: not back to the
// top, not out of the grid.
TEST(PutText, StopsAtTheEndOfTheScreen) {
  FakeConsole console;
  Screen screen(console);
  screen.PutText("ABC", 25, 79, platform::Attr::Of(9));
  // Asks for three cells where one is left. Only the attribute of the B written just before
  // changes, from 9 to 12, and the other two cells are dropped.
  screen.PaintAttr({25, 80, 3}, platform::Attr::Of(12));
  screen.PutText("Q", 26, 1, platform::Attr::Of(9));
  EXPECT_EQ(RowText(console, 25, 79, 2), "AB");
  EXPECT_EQ(AttrAt(console, 25, 79), 9);
  EXPECT_EQ(AttrAt(console, 25, 80), 12);
  EXPECT_EQ(CharAt(console, 1, 1), 0);
  EXPECT_EQ(AttrAt(console, 1, 1), 0);
}

TEST(PaintAttr, ChangesOnlyAttributes) {
  FakeConsole console;
  Screen screen(console);
  screen.PutText("abc", 5, 10, platform::Attr::Of(7));
  screen.PaintAttr({5, 11, 1}, platform::Attr::Of(48));
  EXPECT_EQ(RowText(console, 5, 10, 3), "abc");
  EXPECT_EQ(AttrAt(console, 5, 10), 7);
  EXPECT_EQ(AttrAt(console, 5, 11), 48);
  EXPECT_EQ(AttrAt(console, 5, 12), 7);
}

TEST(ClearWindow, BlanksTheRectangleOnly) {
  FakeConsole console;
  testing::FillPattern(console);
  Screen screen(console);
  // Taken before the clearing, to compare a neighbour of the window's corner afterwards.
  uint8_t outside = CharAt(console, 2, 2);
  screen.ClearWindow({3, 3, 4, 6}, platform::Attr::Of(15));
  EXPECT_EQ(RowText(console, 3, 3, 4), "    ");
  EXPECT_EQ(AttrAt(console, 4, 6), 15);
  EXPECT_EQ(CharAt(console, 2, 2), outside);
  EXPECT_NE(CharAt(console, 3, 7), ' ');
}

TEST(Cursor, RowAndColumnZeroLeaveItWhereItIs) {
  FakeConsole console;
  Screen screen(console);
  screen.SetCursorPos(7, 9);
  screen.SetCursorPos(0, 0);
  const Screen::CursorPos at = screen.GetCursorPos();
  EXPECT_EQ(at.row, 7);
  EXPECT_EQ(at.column, 9);
  screen.ShowCursor(false);
  EXPECT_FALSE(console.cursor_visible);
  screen.SetCursorShape(true);
  EXPECT_TRUE(console.cursor_block);
  // Showing the cursor also resets its shape, so a caller who wants a visible block must set the
  // shape after this call.
  screen.ShowCursor(true);
  EXPECT_TRUE(console.cursor_visible);
  EXPECT_FALSE(console.cursor_block);  // shown means the normal underline
}

TEST(Colors, ColourTerminalGetsTheColourSet) {
  FakeConsole console;
  Screen screen(console);
  EXPECT_EQ(static_cast<int>(screen.InitColors()), 7);
  EXPECT_EQ(screen.colors().frame, 11);
  EXPECT_EQ(screen.colors().text, 15);
  EXPECT_EQ(screen.colors().bright, 14);
  EXPECT_EQ(screen.colors().bar, 48);
  EXPECT_EQ(screen.colors().fill, 0);
}

TEST(Colors, MonochromeTerminalGetsTheMonochromeSet) {
  FakeConsole console;
  console.colors = false;
  Screen screen(console);
  EXPECT_EQ(static_cast<int>(screen.InitColors()), 6);
  // Frame and text share one attribute in this set; bright text and the bar still have values of
  // their own.
  EXPECT_EQ(screen.colors().frame, 7);
  EXPECT_EQ(screen.colors().text, 7);
  EXPECT_EQ(screen.colors().bright, 15);
  EXPECT_EQ(screen.colors().bar, 112);
}

TEST(Keys, WaitKeyGivesExtendedAndAsciiKeys) {
  FakeConsole console;
  Screen screen(console);
  console.Press({KeyF1});
  console.Type("a");
  // A typed NUL is a real key with code 0. It must not be confused with no key at all, which
  // PollKey reports as nullopt.
  console.keys.push_back(Key::Char(0));  // a NUL typed (Ctrl-@)
  // The flag is part of the key: 59 is also the character ';', and without the flag the two would
  // be equal.
  EXPECT_EQ(screen.WaitKey(), (Key{true, 59}));
  EXPECT_EQ(screen.WaitKey(), (Key{false, 'a'}));
  EXPECT_EQ(screen.WaitKey(), (Key{false, 0}));
}

TEST(Keys, WaitForEscDropsEveryOtherKey) {
  FakeConsole console;
  Screen screen(console);
  console.Press({KeyF1});
  // The literal is split because a hex escape takes all hex digits that follow: "\x1bb" would be
  // one escape, not Esc and then 'b'.
  console.Type(
      "a\x1b"
      "b");
  screen.WaitForEsc();
  EXPECT_EQ(screen.WaitKey(), (Key{false, 'b'}));
}

TEST(Keys, FlushKeysDropsEverythingTypedAhead) {
  FakeConsole console;
  Screen screen(console);
  console.TypeAhead("xyz");
  screen.FlushKeys();
  EXPECT_TRUE(console.ahead.empty());
  screen.FlushKeys();  // nothing waiting: returns at once
  EXPECT_EQ(screen.PollKey(), std::nullopt);
}

TEST(Tone, DurationOrDivisorBelowOneMakesNoSound) {
  FakeConsole console;
  Screen screen(console);
  screen.SoundTone(0, 5000);
  screen.SoundTone(3, 0);
  EXPECT_TRUE(console.tones.empty());
  screen.SoundTone(3, 5000);
  // Has to be an ASSERT: it stops the test before the next line indexes an empty list.
  ASSERT_EQ(console.tones.size(), 1u);
  EXPECT_EQ(console.tones[0], std::make_pair(3, 5000));
}

}  // namespace
}  // namespace torb::screen

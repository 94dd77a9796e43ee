/*
 * Runs PickBox, a list of items in a framed box, against scripted keys and checks the painted
 * cells, the selection returned and the key that ended it. List builds the items, the fixture's
 * Run turns them into PickItems and flattens the result into a Pick. Keys must be queued before
 * Run, since PickBox reads them until Enter or a hot key ends the list, unless the list is
 * display-only. The fixture's Screen lives through several Run calls of one test and carries the
 * first visible item from one list to the next.
 */
#include "screen/pickbox.h"

#include <gtest/gtest.h>

#include "fake_console.h"
#include "platform/codepage/cp437.h"
#include "screen/keys.h"

namespace torb::screen {
namespace {

using testing::AttrAt;
using testing::FakeConsole;
using testing::RowText;

// These four are the numbers the colour set has for text, frame, bright and bar. They differ from
// one another, so an attribute check shows which part painted a cell last.
constexpr int kText = 15;
constexpr int kFrame = 11;
constexpr int kHot = 14;
constexpr int kBar = 48;

// A list of `n` items "ITEM01".. padded to `width` characters.
struct List {
  // Entry 0 of both vectors is not an item: hot[0] holds the count and items[0] is empty, which
  // lets tests address item i as index i. The texts are padded with dots, or cut, to exactly
  // `width`; width 0 leaves them empty for a test to fill in.
  List(int n, int width) {
    hot.push_back(n);
    items.emplace_back();
    for (int i = 1; i <= n; ++i) {
      std::string s = "ITEM" + std::string(i < 10 ? "0" : "") + std::to_string(i);
      s.resize(width, '.');
      items.push_back(s);
      hot.push_back(0);
    }
  }
  // From index 1 on: the 1-based position of the item's hot letter, 0 for none, or -1 for an item
  // that Up and Down step over.
  std::vector<int> hot;
  std::vector<std::string> items;
};

const Key kEscKey = Key::Char(KeyEsc);
// Must stay below kEscKey, because it copies that key during initialization. The order matters
// too: a hot key can select by its position, so '2' stands for item 2 and Esc for 4.
const std::vector<Key> kDigitsAndEsc = {Key::Char('1'), Key::Char('2'), Key::Char('3'), kEscKey};

// The key that ended the list, split in two: the field of its kind gets the code and the other
// gets 0. The -1 defaults are seen only before Run fills them in.
struct Pick {
  int selection = 1;
  int ext = -1;
  int ascii = -1;
};

class PickBoxTest : public ::testing::Test {
 protected:
  Pick Run(const List& list, int top, int left, int bottom, int right, int selection,
           std::vector<Key> hot_keys = {Key::Char(KeyEsc)}, PickOptions options = {}) {
    std::vector<PickItem> items;
    // Starts at 1 to pass over the count entry, so the PickItem vector is 0-based while selections
    // stay 1-based.
    for (int i = 1; i <= list.hot[0]; ++i) {
      items.push_back({list.items[static_cast<size_t>(i)], list.hot[static_cast<size_t>(i)]});
    }
    const PickResult result =
        PickBox(screen, Rect{top, left, bottom, right}, selection,
                PickStyle{kText, 1, kFrame, kHot, kBar}, items, hot_keys, options);
    Pick p;
    // An empty list has no item to report, so the selection passed in is handed back.
    p.selection = items.empty() ? selection : result.selection;
    p.ext = result.key.extended ? result.key.code : 0;
    p.ascii = result.key.extended ? 0 : result.key.code;
    return p;
  }
  // Declared before the screen, whose initializer takes this console; members are built in order
  // of declaration.
  FakeConsole console;
  Screen screen{console};
};

// Rows 3-14 leave ten rows inside the frame, 4-13, so item 11 starts the second column. An item of
// 10 characters from column 7 ends in column 16, which is where the bar must end too.
TEST_F(PickBoxTest, TwentyItemsSpreadOverTwoColumns) {
  List list(20, 10);
  console.Key(KeyEnter);
  Pick p = Run(list, 3, 5, 14, 75, 1);
  EXPECT_EQ(RowText(console, 4, 7, 10), "ITEM01....");
  EXPECT_EQ(RowText(console, 13, 7, 10), "ITEM10....");
  EXPECT_EQ(RowText(console, 4, 40, 10), "ITEM11....");  // gap 23: 7 + 10 + 23
  EXPECT_EQ(RowText(console, 13, 40, 10), "ITEM20....");
  EXPECT_EQ(RowText(console, 3, 5, 3), "┌──");
  EXPECT_EQ(p.ascii, KeyEnter);
  EXPECT_EQ(p.ext, 0);
  EXPECT_EQ(p.selection, 1);
  EXPECT_EQ(AttrAt(console, 4, 7), kBar);  // the bar stays without unmark-on-exit
  EXPECT_EQ(AttrAt(console, 4, 16), kBar);
  EXPECT_EQ(AttrAt(console, 4, 17), 0);  // beyond the item: the box interior
}

// Rows 5-10 leave four rows inside and there are three items, so row 9 is an unused cell: blank,
// but painted with the text attribute.
TEST_F(PickBoxTest, ShortListFillsUnusedRowsWithBlanks) {
  List list(3, 8);
  console.Key(KeyEnter);
  Run(list, 5, 10, 10, 40, 1);
  EXPECT_EQ(RowText(console, 6, 12, 8), "ITEM01..");
  EXPECT_EQ(RowText(console, 8, 12, 8), "ITEM03..");
  EXPECT_EQ(RowText(console, 9, 12, 8), "        ");
  EXPECT_EQ(AttrAt(console, 9, 12), kText);
  EXPECT_EQ(RowText(console, 6, 21, 8), "        ");  // only one column
}

TEST_F(PickBoxTest, EmptyCellsKeepVerticalRules) {
  List list(2, 0);
  // In UTF-8 the rule character takes three bytes. Converted to CP437 it takes one, so the item is
  // five characters long and fills columns 3-7.
  list.items[1] = platform::Cp437("ab│cd");
  list.items[2] = platform::Cp437("ef│gh");
  console.Key(KeyEnter);
  Run(list, 1, 1, 6, 12, 1);
  EXPECT_EQ(RowText(console, 4, 3, 5), "  │  ");
  EXPECT_EQ(RowText(console, 5, 3, 5), "  │  ");
}

// The box holds 20 items in two columns of ten, so Right adds ten: 3 becomes 13. PgUp from 5 would
// pass the start and stops at 1, whereas PgDn on the last item and Left on the first go round to
// the other end.
TEST_F(PickBoxTest, MovesWrapAndClamp) {
  struct Case {
    const char* name;
    int start;
    std::vector<int> keys;
    int expected;
  } cases[] = {
      {"down on last wraps to 1", 20, {KeyDown}, 1},
      {"up on 1 wraps to last", 1, {KeyUp}, 20},
      {"end then pgdn", 1, {KeyEnd, KeyPgDn}, 1},
      {"pgup from 5 clamps", 5, {KeyPgUp}, 1},
      {"right moves one column", 3, {KeyRight}, 13},
      {"left from 1 wraps", 1, {KeyLeft}, 20},
      {"home", 17, {KeyHome}, 1},
      {"other key no move", 4, {KeyF5}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    List list(20, 10);
    for (int k : c.keys) {
      console.Press({k});
    }
    console.Key(KeyEnter);
    Pick p = Run(list, 3, 5, 14, 75, c.start);
    EXPECT_EQ(p.selection, c.expected);
  }
}

TEST_F(PickBoxTest, UpAndDownStepOverItemsWithNegativeHotPosition) {
  List list(4, 6);
  // Item 2 is passed over in both directions: Down from 1 lands on 3, and Up from 3 lands on 1.
  list.hot[2] = -1;
  console.Press({KeyDown});
  console.Key(KeyEnter);
  EXPECT_EQ(Run(list, 1, 1, 8, 20, 1).selection, 3);
  console.Press({KeyUp});
  console.Key(KeyEnter);
  EXPECT_EQ(Run(list, 1, 1, 8, 20, 3).selection, 1);
}

TEST_F(PickBoxTest, HotKeySelectsByPosition) {
  List list(3, 6);
  // The three options are, in order, display only, unmark on exit and hot key selects.
  PickOptions selects{0, 0, 1};
  console.Type("2");
  Pick p = Run(list, 1, 1, 6, 20, 1, kDigitsAndEsc, selects);
  EXPECT_EQ(p.selection, 2);
  EXPECT_EQ(p.ascii, 50);
  console.Key(KeyEsc);
  p = Run(list, 1, 1, 6, 20, 1, kDigitsAndEsc, selects);
  // Esc is the fourth hot key, so the selection becomes 4 although the list has three items. With
  // this option a caller must look at the key before using the selection as an item number.
  EXPECT_EQ(p.selection, 4);
  EXPECT_EQ(p.ascii, 27);
  console.Key(KeyEsc);
  p = Run(list, 1, 1, 6, 20, 2, kDigitsAndEsc);
  EXPECT_EQ(p.selection, 2);  // without hot-key-selects the selection stays
}

// A hot key is a whole key: the characters '?' and ';' are not F5 and F1
// (whose scan codes are those bytes), and F1 is not ';'. A key that is no
// hot key moves nothing and the list goes on to the Enter after it.
TEST_F(PickBoxTest, HotKeysAreComparedAsWholeKeys) {
  const std::vector<Key> esc_f1_f5 = {kEscKey, Key::Extended(KeyF1), Key::Extended(KeyF5)};
  const std::vector<Key> esc_semicolon = {kEscKey, Key::Char(';')};
  struct Case {
    const char* label;
    std::vector<Key> hot_keys;
    PickOptions options;
    std::string typed;  // one character typed, then Enter
    int selection;      // where the list ends
    int ext;
    int ascii;
  };
  const Case cases[] = {
      {"? is not F5", esc_f1_f5, {}, "?", 2, 0, KeyEnter},
      {"; is not F1", esc_f1_f5, {}, ";", 2, 0, KeyEnter},
      {"; selects nothing", esc_f1_f5, {0, 0, 1}, ";", 2, 0, KeyEnter},
      {"? selects nothing", esc_f1_f5, {0, 0, 1}, "?", 2, 0, KeyEnter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    List list(3, 6);
    console.Type(c.typed);
    console.Key(KeyEnter);
    const Pick p = Run(list, 1, 1, 6, 20, 2, c.hot_keys, c.options);
    EXPECT_EQ(p.selection, c.selection);
    EXPECT_EQ(p.ext, c.ext);
    EXPECT_EQ(p.ascii, c.ascii);
    // F1 is the second hot key, so a ';' wrongly taken for it would also give selection 2. The
    // Enter code and the empty queue tell the two apart: a list ended by ';' would leave the Enter
    // unread.
    EXPECT_EQ(console.KeysLeft(), 0u);
    // A failed expectation does not stop the loop, so a key left over here would otherwise be
    // typed into the next case.
    console.keys.clear();
  }
  // F1 is not the character ';' of a list that has it as a hot key.
  List list(3, 6);
  console.Press({KeyF1});
  console.Key(KeyEnter);
  const Pick p = Run(list, 1, 1, 6, 20, 2, esc_semicolon, {0, 0, 1});
  EXPECT_EQ(p.selection, 2);
  EXPECT_EQ(p.ascii, KeyEnter);
  // F1 and F5 themselves still end the list.
  console.Press({KeyF5});
  EXPECT_EQ(Run(list, 1, 1, 6, 20, 2, esc_f1_f5).ext, KeyF5);
  console.Press({KeyF1});
  EXPECT_EQ(Run(list, 1, 1, 6, 20, 2, esc_f1_f5).ext, KeyF1);
}

// Both the typed letter and the hot key are lower case here, yet the key comes back as 'Q'.
// Callers must compare the result with the upper-case letter.
TEST_F(PickBoxTest, LowerCaseLetterMatchesUpperCaseHotKey) {
  List list(3, 6);
  console.Type("q");
  Pick p = Run(list, 1, 1, 6, 20, 1, {Key::Char('q'), kEscKey});
  EXPECT_EQ(p.ascii, 'Q');
}

TEST_F(PickBoxTest, HotLetterPaintedAndRestoredAfterTheBarMoves) {
  List list(3, 6);
  // Position 2 of an item starting in column 3 is column 4. When the bar leaves row 2, the text
  // attribute returns first and the hot letter has to be painted over it again.
  list.hot[1] = 2;
  console.Press({KeyDown});
  console.Key(KeyEnter);
  Run(list, 1, 1, 6, 20, 1);
  EXPECT_EQ(AttrAt(console, 2, 3), kText);
  EXPECT_EQ(AttrAt(console, 2, 4), kHot);
  EXPECT_EQ(AttrAt(console, 3, 3), kBar);
}

TEST_F(PickBoxTest, UnmarkOnExitClearsTheBarHotLetterIncluded) {
  List list(3, 6);
  list.hot[1] = 1;
  console.Key(KeyEnter);
  // Unmarking paints the whole item as plain text: column 3, the hot letter of item 1, ends as
  // kText and not kHot.
  Run(list, 1, 1, 6, 20, 1, {kEscKey}, PickOptions{0, 1, 0});
  EXPECT_EQ(AttrAt(console, 2, 3), kText);
  EXPECT_EQ(AttrAt(console, 2, 8), kText);
}

TEST_F(PickBoxTest, DisplayOnlyReadsNoKey) {
  List list(3, 6);
  console.Type("x");
  Pick p = Run(list, 1, 1, 6, 20, 2, {kEscKey}, PickOptions{1, 0, 0});
  EXPECT_EQ(p.selection, 2);
  EXPECT_EQ(console.KeysLeft(), 1u);
  EXPECT_EQ(RowText(console, 3, 3, 6), "ITEM02");
}

TEST_F(PickBoxTest, ScrollsByWholeColumnsAndKeepsFirstForTheNextList) {
  // Usable width 25 and 10 rows: two columns of 10 at columns 7 and 18.
  List list(30, 10);
  console.Press({KeyEnd});
  console.Key(KeyEnter);
  // Thirty items need three columns and two fit. End goes to item 30 in the third column, so the
  // view moves by one column of ten and starts at item 11.
  Pick p = Run(list, 3, 5, 14, 33, 21);
  EXPECT_EQ(p.selection, 30);
  EXPECT_EQ(RowText(console, 4, 7, 10), "ITEM11....");  // scrolled one column
  EXPECT_EQ(RowText(console, 4, 18, 10), "ITEM21....");
  EXPECT_EQ(screen.pick_first, 11);
  // The next list starts from the first item the last one left.
  console.Key(KeyEnter);
  // Item 15 is already visible in a view that starts at 11, so the view is kept. A list that began
  // afresh would show ITEM01 in this cell.
  Run(list, 3, 5, 14, 33, 15);
  EXPECT_EQ(RowText(console, 4, 7, 10), "ITEM11....");
  // All items on one page: it starts again from item 1.
  List small(5, 10);
  console.Key(KeyEnter);
  Run(small, 3, 5, 14, 33, 3);
  EXPECT_EQ(screen.pick_first, 1);
}

TEST_F(PickBoxTest, FlushesKeysTypedAheadBeforeEachWait) {
  List list(3, 6);
  // Keys typed ahead go to a queue of their own, which flushing empties; the keys scripted with
  // Press and Key survive it.
  console.TypeAhead("\r");
  console.Press({KeyDown});
  console.Key(KeyEnter);
  // The Enter typed ahead is dropped: Down then Enter choose item 2.
  EXPECT_EQ(Run(list, 1, 1, 6, 20, 1).selection, 2);
}

}  // namespace
}  // namespace torb::screen

#include "screen/window_store.h"

#include <gtest/gtest.h>

#include "fake_console.h"
#include "screen/box.h"

namespace torb::screen {
namespace {

using testing::FakeConsole;

class WindowStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::FillPattern(console);
    ASSERT_EQ(InitWindowStore(store(), 10, 16384), StoreStatus::kOk);
  }
  WindowStack& store() { return screen.windows; }
  StoreStatus Save(int slot, int top, int left, int bottom, int right) {
    return SaveWindow(screen, store(), slot, Rect{top, left, bottom, right});
  }
  StoreStatus Restore(int slot, int top, int left, int bottom, int right) {
    return RestoreWindow(screen, store(), slot, Rect{top, left, bottom, right});
  }
  FakeConsole console;
  Screen screen{console};
};

TEST_F(WindowStoreTest, InitCountsTheHeader) {
  EXPECT_EQ(store().budget, 16384);
  EXPECT_EQ(store().slots.size(), 10u);
  EXPECT_EQ(SlotOffset(store(), 1), 44);  // slot 1 right after the 4-byte header and 10 x 4 table
  EXPECT_EQ(SlotBytes(store(), 1), 0);
  EXPECT_EQ(SlotOffset(store(), 2), 0);  // slot 2 not placed yet
}

TEST_F(WindowStoreTest, InitRefusesSmallBufferAndNoSlots) {
  EXPECT_EQ(InitWindowStore(store(), 10, 1000), StoreStatus::kFull);
  EXPECT_EQ(InitWindowStore(store(), 0, 16384), StoreStatus::kBadSlot);
}

TEST_F(WindowStoreTest, SavePlacesTheNextSlotAndStoresCellsRowByRow) {
  auto before = console.cells;
  ASSERT_EQ(Save(1, 2, 3, 3, 5), StoreStatus::kOk);  // 3 x 2 cells = 12 bytes
  EXPECT_EQ(SlotBytes(store(), 1), 12);
  EXPECT_EQ(SlotOffset(store(), 2), 44 + 12);
  const std::vector<platform::Cell>& saved = store().slots[0].cells;
  ASSERT_EQ(saved.size(), 6u);
  EXPECT_EQ(saved[0].glyph, before.At(2, 3).glyph);
  EXPECT_EQ(saved[0].attr.value, before.At(2, 3).attr.value);
  EXPECT_EQ(saved[3].glyph,
            before.At(3, 3).glyph);  // the second row after the 3 cells of the first
}

TEST_F(WindowStoreTest, NestedWindowsRestoreStepByStep) {
  auto v0 = console.cells;
  Rect a{2, 2, 20, 60};
  Rect b{5, 10, 15, 70};
  Rect c{1, 1, 25, 80};
  OpenWindow(screen, a);
  DrawBox(screen, a, {.style = 1, .frame = platform::Attr::Of(11), .fill = platform::Attr::Of(0)});
  auto v1 = console.cells;
  OpenWindow(screen, b);
  DrawBox(screen, b, {.style = 2, .frame = platform::Attr::Of(11), .fill = platform::Attr::Of(0)});
  auto v2 = console.cells;
  OpenWindow(screen, c);
  screen.ClearWindow({1, 1, 25, 80}, platform::Attr::Of(0));
  EXPECT_EQ(screen.windows.depth, 3);
  CloseWindow(screen, c);
  EXPECT_EQ(console.cells, v2);
  CloseWindow(screen, b);
  EXPECT_EQ(console.cells, v1);
  CloseWindow(screen, a);
  EXPECT_EQ(console.cells, v0);
  EXPECT_EQ(screen.windows.depth, 0);
}

TEST_F(WindowStoreTest, ScopedWindowClosesAtTheEndOfItsScope) {
  auto v0 = console.cells;
  {
    ScopedWindow outer(screen, {2, 2, 20, 60});
    screen.ClearWindow({2, 2, 20, 60}, platform::Attr::Of(0));
    {
      ScopedWindow inner(screen, {5, 10, 15, 70});
      EXPECT_EQ(screen.windows.depth, 2);
      screen.ClearWindow({5, 10, 15, 70}, platform::Attr::Of(0x70));
    }
    EXPECT_EQ(screen.windows.depth, 1);
    EXPECT_NE(console.cells, v0);
  }
  EXPECT_EQ(console.cells, v0);
  EXPECT_EQ(screen.windows.depth, 0);
}

TEST_F(WindowStoreTest, ScopedWindowClosedEarlyIsNotClosedAgain) {
  auto v0 = console.cells;
  OpenWindow(screen, {1, 1, 25, 80});  // a window below, left open
  screen.ClearWindow({1, 1, 25, 80}, platform::Attr::Of(0));
  auto v1 = console.cells;
  {
    ScopedWindow w(screen, {5, 10, 15, 70});
    screen.ClearWindow({5, 10, 15, 70}, platform::Attr::Of(0x70));
    w.Close();
    EXPECT_EQ(console.cells, v1);
    EXPECT_EQ(screen.windows.depth, 1);
    screen.ClearWindow({5, 10, 15, 70}, platform::Attr::Of(0x70));
  }
  EXPECT_EQ(screen.windows.depth, 1);  // the window below is still open
  CloseWindow(screen, {1, 1, 25, 80});
  EXPECT_EQ(console.cells, v0);
}

TEST_F(WindowStoreTest, ScopedWindowLeftByAnExceptionStaysOnTheScreen) {
  struct Stop {};
  try {
    ScopedWindow w(screen, {5, 10, 15, 70});
    screen.ClearWindow({5, 10, 15, 70}, platform::Attr::Of(0x70));
    throw Stop{};
  } catch (const Stop&) {
  }
  EXPECT_EQ(testing::AttrAt(console, 5, 10), 0x70);
  EXPECT_EQ(screen.windows.depth, 1);
}

TEST_F(WindowStoreTest, GrowingASlotMovesTheDeeperSlotsWhichStayRestorable) {
  ASSERT_EQ(Save(1, 1, 1, 1, 10), StoreStatus::kOk);  // 20 bytes
  auto under2 = console.cells;
  ASSERT_EQ(Save(2, 10, 10, 12, 20), StoreStatus::kOk);  // 66 bytes, at 64
  screen.ClearWindow({10, 10, 12, 20}, platform::Attr::Of(0));
  ASSERT_EQ(Save(1, 1, 1, 5, 80), StoreStatus::kOk);  // slot 1 grows to 800 bytes
  EXPECT_EQ(SlotBytes(store(), 1), 800);
  EXPECT_EQ(SlotOffset(store(), 2), 44 + 800);  // slot 2 moved up by the growth
  ASSERT_EQ(Restore(2, 10, 10, 12, 20), StoreStatus::kOk);
  EXPECT_EQ(console.cells, under2);
}

// A slot may grow only as far as the slots counted after it still fit in
// the budget: 44 + 2 + 3 x 4000 + 640 bytes are in use, and slot 1 growing
// by 3998 would take them to 16684.
TEST_F(WindowStoreTest, GrowthThatWouldPushTheLaterSlotsPastTheBudgetFails) {
  ASSERT_EQ(Save(1, 1, 1, 1, 1), StoreStatus::kOk);
  for (int slot = 2; slot <= 4; ++slot) {
    ASSERT_EQ(Save(slot, 1, 1, 25, 80), StoreStatus::kOk) << slot;
  }
  ASSERT_EQ(Save(5, 1, 1, 4, 80), StoreStatus::kOk);
  const auto under5 = console.cells;
  screen.ClearWindow({1, 1, 4, 80}, platform::Attr::Of(0x70));
  EXPECT_EQ(SlotOffset(store(), 5), 12046);
  EXPECT_EQ(SlotOffset(store(), 6), 12686);
  EXPECT_EQ(Save(1, 1, 1, 25, 80), StoreStatus::kFull);
  EXPECT_EQ(SlotBytes(store(), 1), 2);  // nothing changed
  EXPECT_EQ(SlotOffset(store(), 6), 12686);
  // Growing by 318 fits; the later slots move up and keep their cells.
  EXPECT_EQ(Save(1, 1, 1, 2, 80), StoreStatus::kOk);
  EXPECT_EQ(SlotOffset(store(), 5), 12364);
  ASSERT_EQ(Restore(5, 1, 1, 4, 80), StoreStatus::kOk);
  EXPECT_EQ(console.cells, under5);
}

// A slot keeps what its largest save left behind the cells of a smaller
// one, and a restore takes the cells in the order they were kept.
TEST_F(WindowStoreTest, RestoreAfterASmallerSaveTakesTheLeftOverCellsBehindIt) {
  ASSERT_EQ(Save(1, 1, 1, 1, 4), StoreStatus::kOk);  // row 1, columns 1-4
  ASSERT_EQ(Save(1, 2, 1, 2, 2), StoreStatus::kOk);  // row 2, columns 1-2 in front of them
  const auto before = console.cells;
  ASSERT_EQ(Restore(1, 5, 1, 5, 4), StoreStatus::kOk);
  EXPECT_EQ(console.cells.At(5, 1), before.At(2, 1));
  EXPECT_EQ(console.cells.At(5, 2), before.At(2, 2));
  EXPECT_EQ(console.cells.At(5, 3), before.At(1, 3));
  EXPECT_EQ(console.cells.At(5, 4), before.At(1, 4));
}

TEST_F(WindowStoreTest, SmallerSaveKeepsTheLargerSize) {
  ASSERT_EQ(Save(1, 1, 1, 5, 80), StoreStatus::kOk);
  ASSERT_EQ(Save(1, 1, 1, 1, 2), StoreStatus::kOk);
  EXPECT_EQ(SlotBytes(store(), 1), 800);
}

TEST_F(WindowStoreTest, ErrorCodes) {
  EXPECT_EQ(Save(3, 1, 1, 1, 1), StoreStatus::kNotPlaced);  // slot 2 never saved
  EXPECT_EQ(Save(11, 1, 1, 1, 1), StoreStatus::kBadSlot);
  EXPECT_EQ(Save(1, 5, 5, 4, 5), StoreStatus::kEmptyRect);
  WindowStack never_set_up;
  EXPECT_EQ(SaveWindow(screen, never_set_up, 1, Rect{1, 1, 1, 1}), StoreStatus::kNoBuffer);
  // Five full screens do not fit in 16384 bytes less the table.
  for (int slot = 1; slot <= 4; ++slot) {
    ASSERT_EQ(Save(slot, 1, 1, 25, 80), StoreStatus::kOk) << slot;
  }
  EXPECT_EQ(Save(5, 1, 1, 25, 80), StoreStatus::kFull);
}

TEST_F(WindowStoreTest, RestoreOfALargerRectangleChangesNothingAndReports3) {
  ASSERT_EQ(Save(1, 3, 3, 4, 4), StoreStatus::kOk);
  screen.ClearWindow({1, 1, 25, 80}, platform::Attr::Of(0));
  auto before = console.cells;
  EXPECT_EQ(Restore(1, 3, 3, 5, 5), StoreStatus::kTooLarge);
  EXPECT_EQ(console.cells, before);
}

}  // namespace
}  // namespace torb::screen

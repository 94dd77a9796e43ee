#include "screen/window_store.h"

#include <gtest/gtest.h>

#include "fake_console.h"
#include "screen/box.h"

namespace torb::screen {
namespace {

using testing::FakeConsole;

int Get16(const std::array<uint8_t, kWindowBufferBytes>& b, int at) {
  return b[at] | (b[at + 1] << 8);
}

class WindowStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::FillPattern(console);
    ASSERT_EQ(InitWindowStore(buf(), 10, 16384), StoreStatus::kOk);
  }
  std::span<uint8_t> buf() { return screen.windows.buffer; }
  StoreStatus Save(int slot, int top, int left, int bottom, int right) {
    return SaveWindow(screen, buf(), slot, Rect{top, left, bottom, right});
  }
  StoreStatus Restore(int slot, int top, int left, int bottom, int right) {
    return RestoreWindow(screen, buf(), slot, Rect{top, left, bottom, right});
  }
  FakeConsole console;
  Screen screen{console};
};

TEST_F(WindowStoreTest, InitWritesTheHeader) {
  const auto& b = screen.windows.buffer;
  EXPECT_EQ(Get16(b, 0), 16384);
  EXPECT_EQ(Get16(b, 2), 10);
  EXPECT_EQ(Get16(b, 4), 44);  // slot 1 right after the 4-byte header and 10 x 4 table
  EXPECT_EQ(Get16(b, 6), 0);
  EXPECT_EQ(Get16(b, 8), 0);  // slot 2 not placed yet
}

TEST_F(WindowStoreTest, InitRefusesSmallBufferAndNoSlots) {
  EXPECT_EQ(InitWindowStore(buf(), 10, 1000), StoreStatus::kFull);
  EXPECT_EQ(InitWindowStore(buf(), 0, 16384), StoreStatus::kBadSlot);
}

TEST_F(WindowStoreTest, SavePlacesTheNextSlotAndStoresCellsRowByRow) {
  auto before = console.cells;
  ASSERT_EQ(Save(1, 2, 3, 3, 5), StoreStatus::kOk);  // 3 x 2 cells = 12 bytes
  const auto& b = screen.windows.buffer;
  EXPECT_EQ(Get16(b, 6), 12);
  EXPECT_EQ(Get16(b, 8), 44 + 12);
  EXPECT_EQ(b[44], before.At(2, 3).glyph);
  EXPECT_EQ(b[45], before.At(2, 3).attr.value);
  EXPECT_EQ(b[44 + 6], before.At(3, 3).glyph);
}

TEST_F(WindowStoreTest, NestedWindowsRestoreStepByStep) {
  auto v0 = console.cells;
  Rect a{2, 2, 20, 60};
  Rect b{5, 10, 15, 70};
  Rect c{1, 1, 25, 80};
  OpenWindow(screen, a);
  DrawBox(screen, a, {.style = 1, .frame = 11, .fill = 0});
  auto v1 = console.cells;
  OpenWindow(screen, b);
  DrawBox(screen, b, {.style = 2, .frame = 11, .fill = 0});
  auto v2 = console.cells;
  OpenWindow(screen, c);
  screen.ClearWindow({1, 1, 25, 80}, 0);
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
    screen.ClearWindow({2, 2, 20, 60}, 0);
    {
      ScopedWindow inner(screen, {5, 10, 15, 70});
      EXPECT_EQ(screen.windows.depth, 2);
      screen.ClearWindow({5, 10, 15, 70}, 0x70);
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
  screen.ClearWindow({1, 1, 25, 80}, 0);
  auto v1 = console.cells;
  {
    ScopedWindow w(screen, {5, 10, 15, 70});
    screen.ClearWindow({5, 10, 15, 70}, 0x70);
    w.Close();
    EXPECT_EQ(console.cells, v1);
    EXPECT_EQ(screen.windows.depth, 1);
    screen.ClearWindow({5, 10, 15, 70}, 0x70);
  }
  EXPECT_EQ(screen.windows.depth, 1);  // the window below is still open
  CloseWindow(screen, {1, 1, 25, 80});
  EXPECT_EQ(console.cells, v0);
}

TEST_F(WindowStoreTest, ScopedWindowLeftByAnExceptionStaysOnTheScreen) {
  struct Stop {};
  try {
    ScopedWindow w(screen, {5, 10, 15, 70});
    screen.ClearWindow({5, 10, 15, 70}, 0x70);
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
  screen.ClearWindow({10, 10, 12, 20}, 0);
  ASSERT_EQ(Save(1, 1, 1, 5, 80), StoreStatus::kOk);  // slot 1 grows to 800 bytes
  const auto& b = screen.windows.buffer;
  EXPECT_EQ(Get16(b, 6), 800);
  EXPECT_EQ(Get16(b, 8), 44 + 800);  // slot 2 moved up by the growth
  ASSERT_EQ(Restore(2, 10, 10, 12, 20), StoreStatus::kOk);
  EXPECT_EQ(console.cells, under2);
}

TEST_F(WindowStoreTest, SmallerSaveKeepsTheLargerSize) {
  ASSERT_EQ(Save(1, 1, 1, 5, 80), StoreStatus::kOk);
  ASSERT_EQ(Save(1, 1, 1, 1, 2), StoreStatus::kOk);
  EXPECT_EQ(Get16(screen.windows.buffer, 6), 800);
}

TEST_F(WindowStoreTest, ErrorCodes) {
  EXPECT_EQ(Save(3, 1, 1, 1, 1), StoreStatus::kNotPlaced);  // slot 2 never saved
  EXPECT_EQ(Save(11, 1, 1, 1, 1), StoreStatus::kBadSlot);
  EXPECT_EQ(Save(1, 5, 5, 4, 5), StoreStatus::kEmptyRect);
  EXPECT_EQ(SaveWindow(screen, {}, 1, Rect{1, 1, 1, 1}), StoreStatus::kNoBuffer);
  // Five full screens do not fit in 16384 bytes less the table.
  for (int slot = 1; slot <= 4; ++slot) {
    ASSERT_EQ(Save(slot, 1, 1, 25, 80), StoreStatus::kOk) << slot;
  }
  EXPECT_EQ(Save(5, 1, 1, 25, 80), StoreStatus::kFull);
}

TEST_F(WindowStoreTest, RestoreOfALargerRectangleChangesNothingAndReports3) {
  ASSERT_EQ(Save(1, 3, 3, 4, 4), StoreStatus::kOk);
  screen.ClearWindow({1, 1, 25, 80}, 0);
  auto before = console.cells;
  EXPECT_EQ(Restore(1, 3, 3, 5, 5), StoreStatus::kTooLarge);
  EXPECT_EQ(console.cells, before);
}

}  // namespace
}  // namespace torb::screen

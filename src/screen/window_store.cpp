/*
 * Copies rectangles of screen cells into numbered slots and back, and keeps a count of bytes as if
 * the slots lay one after another in a single buffer. InitWindowStore has to run first, as a
 * budget of 0 refuses each save and restore. SaveWindow makes its checks before it changes
 * anything, and its success gives the next slot a place, so slots come into use in order.
 * OpenWindow and CloseWindow take the depth as the slot number, so windows must close in the
 * reverse order of opening.
 */
#include "screen/window_store.h"

#include <cstddef>

namespace torb::screen {
namespace {

constexpr int kHeaderBytes = 4;
constexpr int kSlotEntryBytes = 4;
constexpr int kMinimumBudget = 1024;

int SlotCount(const WindowStack& store) { return static_cast<int>(store.slots.size()); }

// Slots are numbered from 1 and the vector from 0. The number is not checked here: callers make
// sure it lies in 1..SlotCount.
SavedWindow& Slot(WindowStack& store, int slot) {
  return store.slots[static_cast<size_t>(slot - 1)];
}
const SavedWindow& Slot(const WindowStack& store, int slot) {
  return store.slots[static_cast<size_t>(slot - 1)];
}

// The end of the last slot that has its place: the slots are counted one
// after another, so this is where the budget is used up to.
int UsedBytes(const WindowStack& store) {
  int used = kHeaderBytes + kSlotEntryBytes * SlotCount(store);
  for (const SavedWindow& w : store.slots) {
    if (w.placed) {
      used += w.bytes;
    }
  }
  return used;
}

bool InsideScreen(const Rect& r) {
  return r.top >= 1 && r.left >= 1 && r.bottom <= platform::kRows && r.right <= platform::kColumns;
}

// Checks what Save and Restore have in common; kOk when the operation may go on.
StoreStatus CheckSlotAndRect(const WindowStack& store, int slot, const Rect& r) {
  if (store.budget == 0) {
    return StoreStatus::kNoBuffer;
  }
  if (slot < 1 || slot > SlotCount(store)) {
    return StoreStatus::kBadSlot;
  }
  // The two span tests let an inverted rectangle through to kEmptyRect below, even when it also
  // lies off the screen.
  if (!InsideScreen(r) && r.right - r.left >= 0 && r.bottom - r.top >= 0) {
    return StoreStatus::kFull;  // a rectangle off the screen is never read or written
  }
  if (r.right < r.left || r.bottom < r.top) {
    return StoreStatus::kEmptyRect;
  }
  return StoreStatus::kOk;
}

// Both corners count: rows 1 to 3 by columns 1 to 10 are 3 * 10 = 30 cells, or 60 bytes in the
// budget.
int CellCount(const Rect& r) { return (r.right - r.left + 1) * (r.bottom - r.top + 1); }

}  // namespace

int SlotOffset(const WindowStack& store, int slot) {
  // 0 can mean "no place" because the header and table put every real offset above it.
  if (slot < 1 || slot > SlotCount(store) || !Slot(store, slot).placed) {
    return 0;
  }
  // With ten slots, slot 1 counts from 4 + 4 * 10 = 44; once it holds 60 bytes, slot 2 counts from
  // 104.
  int offset = kHeaderBytes + kSlotEntryBytes * SlotCount(store);
  for (int k = 1; k < slot; ++k) {
    offset += Slot(store, k).bytes;
  }
  return offset;
}

int SlotBytes(const WindowStack& store, int slot) {
  if (slot < 1 || slot > SlotCount(store)) {
    return 0;
  }
  return Slot(store, slot).bytes;
}

StoreStatus InitWindowStore(WindowStack& store, int slot_count, int size) {
  if (size < kMinimumBudget || size > kWindowBufferBytes) {
    return StoreStatus::kFull;
  }
  if (slot_count <= 0) {
    return StoreStatus::kBadSlot;
  }
  store.budget = size;
  // Setting up again drops all cells saved so far, and the screen is not restored from them.
  store.slots.assign(static_cast<size_t>(slot_count), SavedWindow{});
  // Slot 1 has no slot before it whose save could place it; without this every save would end in
  // kNotPlaced.
  store.slots.front().placed = true;
  return StoreStatus::kOk;
}

StoreStatus SaveWindow(Screen& screen, WindowStack& store, int slot, const Rect& rect) {
  if (const StoreStatus status = CheckSlotAndRect(store, slot, rect); status != StoreStatus::kOk) {
    return status;
  }
  const int need = 2 * CellCount(rect);
  const int offset = SlotOffset(store, slot);
  if (offset == 0) {
    return StoreStatus::kNotPlaced;
  }
  if (offset + need > store.budget) {
    return StoreStatus::kFull;
  }
  SavedWindow& w = Slot(store, slot);
  // A save that needs no more than the slot already counts leaves the count alone, so later slots
  // keep their offsets. A slot of 60 bytes saved with 40 cells needs 80 and adds 20 to the total.
  if (need > w.bytes) {
    // The slot grows; the slots counted after it move up by as much.
    if (UsedBytes(store) + (need - w.bytes) > store.budget) {
      return StoreStatus::kFull;
    }
    w.bytes = need;
    w.cells.resize(static_cast<size_t>(need / 2));
  }
  // Reached only after the budget checks, so a failed save places nothing. The last slot has no
  // next one.
  if (slot < SlotCount(store)) {
    Slot(store, slot + 1).placed = true;
  }
  const platform::CellGrid& grid = screen.console().Cells();
  size_t at = 0;
  for (int r = rect.top; r <= rect.bottom; ++r) {
    for (int c = rect.left; c <= rect.right; ++c) {
      w.cells[at++] = grid.At(r, c);
    }
  }
  w.rect = rect;
  return StoreStatus::kOk;
}

StoreStatus RestoreWindow(Screen& screen, const WindowStack& store, int slot, const Rect& rect) {
  if (const StoreStatus status = CheckSlotAndRect(store, slot, rect); status != StoreStatus::kOk) {
    return status;
  }
  const SavedWindow& w = Slot(store, slot);
  // The vector holds w.bytes / 2 cells, so this keeps the copy below from reading past its end.
  // Only the number of cells is compared, not the shape or position saved.
  if (!w.placed || 2 * CellCount(rect) > w.bytes) {
    return StoreStatus::kTooLarge;
  }
  platform::CellGrid& grid = screen.console().Cells();
  size_t at = 0;
  for (int r = rect.top; r <= rect.bottom; ++r) {
    for (int c = rect.left; c <= rect.right; ++c) {
      grid.At(r, c) = w.cells[at++];
    }
  }
  return StoreStatus::kOk;
}

void ResetWindows(Screen& screen) {
  (void)InitWindowStore(screen.windows, kWindowSlots, kWindowBufferBytes);
  screen.windows.depth = 0;
}

void OpenWindow(Screen& screen, const Rect& rect) {
  // The depth goes up even if the save fails, which keeps it paired with CloseWindow. An eleventh
  // window in the ten slots gets kBadSlot both on opening and on closing.
  ++screen.windows.depth;
  (void)SaveWindow(screen, screen.windows, screen.windows.depth, rect);
}

void CloseWindow(Screen& screen, const Rect& rect) {
  (void)RestoreWindow(screen, screen.windows, screen.windows.depth, rect);
  // Comes after the restore, which needs the old depth as its slot number.
  --screen.windows.depth;
}

}  // namespace torb::screen

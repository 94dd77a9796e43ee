#include "screen/window_store.h"

#include <algorithm>
#include <cstring>

namespace torb::screen {
namespace {

constexpr int kHeaderBytes = 4;

int Get16(std::span<uint8_t> b, int at) { return b[at] | (b[at + 1] << 8); }

void Put16(std::span<uint8_t> b, int at, int value) {
  b[at] = static_cast<uint8_t>(value & 0xFF);
  b[at + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

int SlotEntry(int slot) { return kHeaderBytes + (slot - 1) * 4; }

// The header: the buffer's size in use, then its count of slots.
int BufferSize(std::span<uint8_t> b) { return Get16(b, 0); }
int SlotCount(std::span<uint8_t> b) { return Get16(b, 2); }

// Moves the data of every placed slot after `slot` up by `growth` bytes,
// the last one first. False when one would pass the end of the buffer.
bool MakeRoom(std::span<uint8_t> b, int slot, int growth) {
  const int slot_count = SlotCount(b);
  const int buffer_size = BufferSize(b);
  for (int k = slot_count; k > slot; --k) {
    int offset = Get16(b, SlotEntry(k));
    if (offset != 0 && offset + Get16(b, SlotEntry(k) + 2) + growth > buffer_size) {
      return false;
    }
  }
  for (int k = slot_count; k > slot; --k) {
    int offset = Get16(b, SlotEntry(k));
    if (offset == 0) {
      continue;
    }
    int size = Get16(b, SlotEntry(k) + 2);
    std::memmove(&b[offset + growth], &b[offset], size);
    Put16(b, SlotEntry(k), offset + growth);
  }
  return true;
}

StoreStatus Save(Screen& screen, std::span<uint8_t> b, const Rect& rect, int slot) {
  const auto [top, left, bottom, right] = rect;
  int w = right - left + 1;
  int h = bottom - top + 1;
  if (w <= 0 || h <= 0) {
    return StoreStatus::kEmptyRect;
  }
  int need = 2 * w * h;
  int offset = Get16(b, SlotEntry(slot));
  if (offset == 0) {
    return StoreStatus::kNotPlaced;
  }
  if (offset + need > BufferSize(b)) {
    return StoreStatus::kFull;
  }
  int size = Get16(b, SlotEntry(slot) + 2);
  if (need > size) {
    if (!MakeRoom(b, slot, need - size)) {
      return StoreStatus::kFull;
    }
    Put16(b, SlotEntry(slot) + 2, need);
    size = need;
  }
  if (slot < SlotCount(b) && Get16(b, SlotEntry(slot + 1)) == 0) {
    Put16(b, SlotEntry(slot + 1), offset + size);
  }
  const platform::CellGrid& grid = screen.console().Cells();
  int at = offset;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      b[at++] = grid.At(r, c).glyph;
      b[at++] = grid.At(r, c).attr.value;
    }
  }
  return StoreStatus::kOk;
}

StoreStatus Restore(Screen& screen, std::span<uint8_t> b, const Rect& rect, int slot) {
  const auto [top, left, bottom, right] = rect;
  int w = right - left + 1;
  int h = bottom - top + 1;
  if (w <= 0 || h <= 0) {
    return StoreStatus::kEmptyRect;
  }
  int need = 2 * w * h;
  int offset = Get16(b, SlotEntry(slot));
  if (offset == 0 || need > Get16(b, SlotEntry(slot) + 2)) {
    return StoreStatus::kTooLarge;
  }
  platform::CellGrid& grid = screen.console().Cells();
  int at = offset;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      grid.At(r, c) = {b[at], platform::Attr::Of(b[at + 1])};
      at += 2;
    }
  }
  return StoreStatus::kOk;
}

bool InsideScreen(const Rect& r) {
  return r.top >= 1 && r.left >= 1 && r.bottom <= platform::kRows &&
         r.right <= platform::kColumns;
}

// Checks what Save and Restore have in common; kOk when the operation may go on.
StoreStatus CheckSlotAndRect(std::span<uint8_t> buffer, int slot, const Rect& r) {
  if (buffer.empty()) {
    return StoreStatus::kNoBuffer;
  }
  if (slot < 1 || slot > SlotCount(buffer)) {
    return StoreStatus::kBadSlot;
  }
  if (!InsideScreen(r) && r.right - r.left >= 0 && r.bottom - r.top >= 0) {
    return StoreStatus::kFull;  // a rectangle off the screen is never read or written
  }
  return StoreStatus::kOk;
}

}  // namespace

StoreStatus InitWindowStore(std::span<uint8_t> buffer, int slot_count, int size) {
  if (buffer.empty()) {
    return StoreStatus::kNoBuffer;
  }
  if (size < 1024 || size > static_cast<int>(buffer.size())) {
    return StoreStatus::kFull;
  }
  if (slot_count <= 0) {
    return StoreStatus::kBadSlot;
  }
  std::fill(buffer.begin(), buffer.begin() + size, 0);
  Put16(buffer, 0, size);
  Put16(buffer, 2, slot_count);
  Put16(buffer, SlotEntry(1), kHeaderBytes + 4 * slot_count);
  return StoreStatus::kOk;
}

StoreStatus SaveWindow(Screen& screen, std::span<uint8_t> buffer, int slot, const Rect& rect) {
  if (const StoreStatus status = CheckSlotAndRect(buffer, slot, rect);
      status != StoreStatus::kOk) {
    return status;
  }
  return Save(screen, buffer, rect, slot);
}

StoreStatus RestoreWindow(Screen& screen, std::span<uint8_t> buffer, int slot,
                          const Rect& rect) {
  if (const StoreStatus status = CheckSlotAndRect(buffer, slot, rect);
      status != StoreStatus::kOk) {
    return status;
  }
  return Restore(screen, buffer, rect, slot);
}

void ResetWindows(Screen& screen) {
  (void)InitWindowStore(screen.windows.buffer, kWindowSlots, kWindowBufferBytes);
  screen.windows.depth = 0;
}

void OpenWindow(Screen& screen, const Rect& rect) {
  ++screen.windows.depth;
  (void)SaveWindow(screen, screen.windows.buffer, screen.windows.depth, rect);
}

void CloseWindow(Screen& screen, const Rect& rect) {
  (void)RestoreWindow(screen, screen.windows.buffer, screen.windows.depth, rect);
  --screen.windows.depth;
}

}  // namespace torb::screen

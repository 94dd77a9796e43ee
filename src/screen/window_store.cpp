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

// Moves the data of every placed slot after `slot` up by `growth` bytes,
// the last one first. False when one would pass the end of the buffer.
bool MakeRoom(std::span<uint8_t> b, int slot, int slot_count, int buffer_size, int growth) {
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

int Save(Screen& screen, std::span<uint8_t> b, int page, int top, int left, int bottom,
         int right, int slot, int slot_count, int buffer_size) {
  int w = right - left + 1;
  int h = bottom - top + 1;
  if (w <= 0 || h <= 0) {
    return StoreEmptyRect;
  }
  int need = 2 * w * h;
  int offset = Get16(b, SlotEntry(slot));
  if (offset == 0) {
    return StoreNotPlaced;
  }
  if (offset + need > buffer_size) {
    return StoreFull;
  }
  int size = Get16(b, SlotEntry(slot) + 2);
  if (need > size) {
    if (!MakeRoom(b, slot, slot_count, buffer_size, need - size)) {
      return StoreFull;
    }
    Put16(b, SlotEntry(slot) + 2, need);
    size = need;
  }
  if (slot < slot_count && Get16(b, SlotEntry(slot + 1)) == 0) {
    Put16(b, SlotEntry(slot + 1), offset + size);
  }
  auto video = screen.console().Video();
  int at = offset;
  for (int r = top; r <= bottom; ++r) {
    int from = platform::CellOffset(r, left, page);
    std::memcpy(&b[at], &video[from], 2 * w);
    at += 2 * w;
  }
  return StoreOk;
}

int Restore(Screen& screen, std::span<uint8_t> b, int page, int top, int left, int bottom,
            int right, int slot) {
  int w = right - left + 1;
  int h = bottom - top + 1;
  if (w <= 0 || h <= 0) {
    return StoreEmptyRect;
  }
  int need = 2 * w * h;
  int offset = Get16(b, SlotEntry(slot));
  if (offset == 0 || need > Get16(b, SlotEntry(slot) + 2)) {
    return StoreTooLarge;
  }
  auto video = screen.console().Video();
  int at = offset;
  for (int r = top; r <= bottom; ++r) {
    int to = platform::CellOffset(r, left, page);
    std::memcpy(&video[to], &b[at], 2 * w);
    at += 2 * w;
  }
  return StoreOk;
}

bool InsideScreen(int page, int top, int left, int bottom, int right) {
  return page >= 0 && page <= 3 && top >= 1 && left >= 1 && bottom <= platform::kRows &&
         right <= platform::kColumns;
}

}  // namespace

int WindowStore(Screen& screen, std::span<uint8_t> buffer, int operation, int page, int top,
                int left, int bottom, int right, int slot, int size) {
  if (buffer.empty()) {
    return StoreNoBuffer;
  }
  if (operation == StoreInit) {
    if (size < 1024 || size > static_cast<int>(buffer.size())) {
      return StoreFull;
    }
    if (slot <= 0) {
      return StoreBadSlot;
    }
    std::fill(buffer.begin(), buffer.begin() + size, 0);
    Put16(buffer, 0, size);
    Put16(buffer, 2, slot);
    Put16(buffer, SlotEntry(1), kHeaderBytes + 4 * slot);
    return StoreOk;
  }
  int buffer_size = Get16(buffer, 0);
  int slot_count = Get16(buffer, 2);
  if (slot < 1 || slot > slot_count) {
    return StoreBadSlot;
  }
  if (!InsideScreen(page, top, left, bottom, right) && right - left >= 0 && bottom - top >= 0) {
    return StoreFull;  // a rectangle off the screen is never read or written
  }
  if (operation == StoreSave) {
    return Save(screen, buffer, page, top, left, bottom, right, slot, slot_count, buffer_size);
  }
  if (operation == StoreRestore) {
    return Restore(screen, buffer, page, top, left, bottom, right, slot);
  }
  return StoreOk;
}

void OpenWindow(Screen& screen, const Rect& rect) {
  ++screen.windows.depth;
  (void)WindowStore(screen, screen.windows.buffer, StoreSave, 0, rect.top, rect.left,
                    rect.bottom, rect.right, screen.windows.depth, 0);
}

void CloseWindow(Screen& screen, const Rect& rect) {
  (void)WindowStore(screen, screen.windows.buffer, StoreRestore, 0, rect.top, rect.left,
                    rect.bottom, rect.right, screen.windows.depth, 0);
  --screen.windows.depth;
}

}  // namespace torb::screen

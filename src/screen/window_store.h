// Saved windows. Every dialog saves the screen rectangle it covers into a
// numbered slot of one 16384-byte arena and puts it back when it closes.
//
// Arena layout (all 16-bit numbers little-endian):
//   0  buffer size        2  slot count n
//   4  slot table: n entries of (16-bit data offset, 16-bit data size);
//      offset 0 means the slot has no place yet
//   4 + 4n  data area: saved rectangles slot after slot, each row by row,
//      two bytes a cell (character, attribute)
// Slot 1 starts right after the table; slot k+1 is placed right after slot k
// the first time slot k is saved. A slot keeps the largest size it has
// needed; when it grows, the data of the later placed slots moves up.
#pragma once

#include <cstdint>
#include <exception>
#include <span>

#include "screen/screen.h"

namespace torb::screen {

// What an operation on the arena came to. The numbers are those the arena
// has always reported; a failed operation changes neither screen nor arena.
enum class StoreStatus : uint8_t {
  kOk = 0,
  kNoBuffer = 1,   // the buffer is empty
  kBadSlot = 2,    // a slot outside 1..slot count, or no slots asked for
  kTooLarge = 3,   // a restore of more than the slot holds
  kNotPlaced = 4,  // the slot before it was never saved
  kFull = 5,       // the arena has no room (or the rectangle is off the screen)
  kEmptyRect = 11,
};

// Sets the arena up: `slot_count` slots in the first `size` bytes of
// `buffer` (at least 1024), all empty.
[[nodiscard]] StoreStatus InitWindowStore(std::span<uint8_t> buffer, int slot_count, int size);
// Saves the cells of `rect` into `slot`, growing it as needed.
[[nodiscard]] StoreStatus SaveWindow(Screen& screen, std::span<uint8_t> buffer, int slot,
                                     const Rect& rect);
// Puts the cells saved in `slot` back at `rect`.
[[nodiscard]] StoreStatus RestoreWindow(Screen& screen, std::span<uint8_t> buffer, int slot,
                                        const Rect& rect);

// The program's own arena (kWindowSlots slots in kWindowBufferBytes) set up
// afresh, with no window open.
void ResetWindows(Screen& screen);

// The open/close convention: opening adds 1 to the depth and saves the
// rectangle into that slot; closing restores it and subtracts 1.
void OpenWindow(Screen& screen, const Rect& rect);
void CloseWindow(Screen& screen, const Rect& rect);

// A window open for the life of the object: the constructor opens it, the
// destructor closes it, so no early return leaves it open. Close puts the
// screen back sooner, for a window that must go before the scope ends (the
// destructor then does nothing). An exception passing through leaves the
// window on the screen, showing where the work stopped: no exception is
// part of the program's flow (the tests' console throws one when its
// scripted keys run out, and the tests then read the screen as it was).
class ScopedWindow {
 public:
  ScopedWindow(Screen& screen, const Rect& rect)
      : screen_(screen), rect_(rect), exceptions_(std::uncaught_exceptions()) {
    OpenWindow(screen_, rect_);
  }
  ~ScopedWindow() {
    if (std::uncaught_exceptions() == exceptions_) {
      Close();
    }
  }
  ScopedWindow(const ScopedWindow&) = delete;
  ScopedWindow& operator=(const ScopedWindow&) = delete;

  void Close() {
    if (open_) {
      open_ = false;
      CloseWindow(screen_, rect_);
    }
  }

 private:
  Screen& screen_;
  const Rect rect_;
  const int exceptions_;  // in flight when the window opened
  bool open_ = true;
};

}  // namespace torb::screen

// Saved windows. Every dialog saves the screen rectangle it covers into a
// numbered slot and puts it back when it closes.
//
// The slots share a budget of bytes, counted as if the windows were kept
// one after another in a buffer of that size: a header of 4 bytes and a
// table of 4 bytes a slot, then each slot's cells at two bytes a cell.
// Slot 1 has its place from the start; slot k+1 gets its place, right after
// slot k, the first time slot k is saved. A slot counts the most it has
// held; a save that would take the slots past the budget fails.
#pragma once

#include <cstdint>
#include <exception>

#include "screen/screen.h"

namespace torb::screen {

// What an operation on the saved windows came to. The numbers are those the
// store has always reported; a failed operation changes neither screen nor
// store.
enum class StoreStatus : uint8_t {
  kOk = 0,
  kNoBuffer = 1,   // the store was never set up
  kBadSlot = 2,    // a slot outside 1..slot count, or no slots asked for
  kTooLarge = 3,   // a restore of more than the slot holds
  kNotPlaced = 4,  // the slot before it was never saved
  kFull = 5,       // the budget has no room (or the rectangle is off the screen)
  kEmptyRect = 11,
};

// Sets the store up: `slot_count` slots, all empty, in a budget of `size`
// bytes (1024 to kWindowBufferBytes).
[[nodiscard]] StoreStatus InitWindowStore(WindowStack& store, int slot_count, int size);
// Saves the cells of `rect` into `slot`, growing it as needed.
[[nodiscard]] StoreStatus SaveWindow(Screen& screen, WindowStack& store, int slot,
                                     const Rect& rect);
// Puts the cells saved in `slot` back at `rect`: a rectangle of as many
// cells or fewer takes them row by row.
[[nodiscard]] StoreStatus RestoreWindow(Screen& screen, const WindowStack& store, int slot,
                                        const Rect& rect);

// Where the budget counts a slot from (0 for a slot without its place yet)
// and how many bytes it counts.
int SlotOffset(const WindowStack& store, int slot);
int SlotBytes(const WindowStack& store, int slot);

// The program's own store (kWindowSlots slots in kWindowBufferBytes) set up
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

// The text screen, the keyboard and the speaker, as the rest of the program
// sees them. Two implementations: the real terminal (terminal.cpp, terminfo)
// and the fake used by the tests (tests/support/fake_console.h).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/key.h"

namespace torb::platform {

// Video memory: four pages of 4096 bytes. The cell at row r, column c of
// page p is at byte (r-1)*160 + (c-1)*2 + p*4096, character then attribute.
inline constexpr int kVideoBytes = 16384;
inline constexpr int kPageBytes = 4096;
inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

inline constexpr int CellOffset(int row, int column, int page = 0) {
  return (row - 1) * 160 + (column - 1) * 2 + page * kPageBytes;
}

class Console {
 public:
  virtual ~Console() = default;

  // The whole video memory. Page 0 is what the user sees.
  virtual std::span<uint8_t, kVideoBytes> Video() = 0;

  // Cursor of page 0, rows and columns from 1.
  virtual void SetCursor(int row, int column) = 0;
  virtual int CursorRow() const = 0;
  virtual int CursorColumn() const = 0;
  // Block (true) or underline (false) shape; shown or hidden.
  virtual void SetCursorShape(bool block) = 0;
  virtual void SetCursorVisible(bool visible) = 0;

  // True on a terminal that shows colours (adapter type 7), false on one
  // without them or when the user asked for none (type 6).
  virtual bool HasColors() const = 0;

  // Keys (platform/key.h): PollKey gives the key waiting, nothing when none
  // does, and never waits; WaitKey sleeps until a key arrives. A NUL typed
  // is the character key of code 0. Both show page 0 first.
  virtual std::optional<Key> PollKey() = 0;
  virtual Key WaitKey() = 0;

  // For long work that reads no keys (a clean-up, printing): shows the cells
  // of page 0 that changed since they were last shown, at once; does nothing
  // at all when none did.
  virtual void ShowProgress() = 0;

  // A tone of 1193180 / divisor Hz for `ticks` clock ticks.
  virtual void Tone(int ticks, int divisor) = 0;
};

}  // namespace torb::platform

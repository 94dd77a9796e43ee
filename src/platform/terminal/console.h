// The text screen, the keyboard and the speaker, as the rest of the program
// sees them. Two implementations: the real terminal (terminal.cpp, terminfo)
// and the fake used by the tests (tests/support/fake_console.h).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/keyboard/key.h"

namespace torb::platform {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

// The colours of a cell: the foreground in the low four bits (8 and up the
// bright ones), the background in the next three, blinking in the top bit.
// The colour scheme and the screens name their colours by these bytes.
struct Attr {
  uint8_t value = 0;

  static constexpr Attr Of(int byte) { return {static_cast<uint8_t>(byte)}; }
  // The same colours, blinking.
  constexpr Attr Blinking() const { return {static_cast<uint8_t>(value | 0x80)}; }

  friend constexpr bool operator==(Attr, Attr) = default;
};

// One character cell: its CP437 glyph and its colours.
struct Cell {
  uint8_t glyph = 0;
  Attr attr;

  friend constexpr bool operator==(Cell, Cell) = default;
};

// The screen's cells, kRows rows of kColumns, rows and columns from 1.
struct CellGrid {
  std::array<Cell, static_cast<size_t>(kRows) * kColumns> cells{};

  static constexpr bool Inside(int row, int column) {
    return row >= 1 && row <= kRows && column >= 1 && column <= kColumns;
  }
  // The cell at (row, column), which must be Inside.
  Cell& At(int row, int column) { return cells[Index(row, column)]; }
  const Cell& At(int row, int column) const { return cells[Index(row, column)]; }

  friend bool operator==(const CellGrid&, const CellGrid&) = default;

 private:
  static constexpr size_t Index(int row, int column) {
    return static_cast<size_t>((row - 1) * kColumns + (column - 1));
  }
};

class Console {
 public:
  virtual ~Console() = default;

  // The cells the user sees.
  virtual CellGrid& Cells() = 0;

  // Cursor, rows and columns from 1.
  virtual void SetCursor(int row, int column) = 0;
  virtual int CursorRow() const = 0;
  virtual int CursorColumn() const = 0;
  // Block (true) or underline (false) shape; shown or hidden.
  virtual void SetCursorShape(bool block) = 0;
  virtual void SetCursorVisible(bool visible) = 0;

  // True on a terminal that shows colours (adapter type 7), false on one
  // without them or when the user asked for none (type 6).
  virtual bool HasColors() const = 0;

  // Keys (platform/keyboard/key.h): PollKey gives the key waiting, nothing when none
  // does, and never waits; WaitKey sleeps until a key arrives. A NUL typed
  // is the character key of code 0. Both show the cells first.
  virtual std::optional<Key> PollKey() = 0;
  virtual Key WaitKey() = 0;

  // For long work that reads no keys (a clean-up, printing): shows the cells
  // that changed since they were last shown, at once; does nothing
  // at all when none did.
  virtual void ShowProgress() = 0;

  // A tone of 1193180 / divisor Hz for `ticks` clock ticks.
  virtual void Tone(int ticks, int divisor) = 0;
};

}  // namespace torb::platform

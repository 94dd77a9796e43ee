// The bytes that bring a terminal from what it shows to what the packed
// cells (terminal_draw.h) hold. The writer keeps the terminal's colours and
// attributes from one frame to the next rather than putting the plain
// colours back after each (which would make a typed character cost some 35
// bytes, the colour change and the change back), so that a character
// typed in a field is that one byte, and it erases long stretches of
// blanks instead of writing them.
//
// With colours, every cell gets both its colours, black and white included:
// the terminal's own background may be white (a light theme), and white or
// yellow text on it unreadable. The colours are set once for a run of
// cells alike, and blanks are erased where the terminal erases in the
// current background (bce); elsewhere erasing would give them the
// terminal's own, so blanks on black are written. Without colours the
// plain cell is the terminal's own and costs nothing.
// Pure: the terminal's control strings come in a TerminalStrings.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "platform/terminal/console.h"
#include "platform/terminal/terminal_draw.h"

namespace torb::platform {

// A terminal's control strings, from its description. A missing one is
// empty (or an empty function); only `move` is required.
struct TerminalStrings {
  std::function<std::string(int row, int column)> move;  // rows, columns from 0
  std::function<std::string(int color)> foreground;      // terminal colours 0-15
  std::function<std::string(int color)> background;
  std::function<std::string(int count)> erase_blanks;  // blanks from the cursor on, which stays
  std::function<std::string(int count)> forward;       // the cursor count columns right
  std::string clear;                                   // the whole screen, cursor home
  std::string clear_eol;                               // from the cursor to the end of the row
  std::string plain;                                   // every attribute and colour off
  std::string bold;
  std::string blink;
  std::string reverse;
  bool erase_keeps_background = false;  // erased cells take the current background
};

class ScreenWriter {
 public:
  ScreenWriter(TerminalStrings strings, ColorDepth depth);

  // The bytes for the packed cells (4000 bytes, character and attribute per
  // cell) as `now`, the terminal showing `shown` (empty: nothing known, so the screen
  // is cleared and drawn whole), leaving the cursor at (row, column), from 1
  // (a row of 0: wherever it is, for a cursor that is not shown).
  std::string Frame(std::span<const uint8_t> now, std::span<const uint8_t> shown, int cursor_row,
                    int cursor_column);

  // Somebody else wrote to the terminal: its colours, attributes and cursor
  // are unknown until the next frame sets them.
  void Forget();
  // The bytes that put the plain colours back before somebody else writes
  // to the terminal; afterwards as Forget.
  std::string Release();

 private:
  struct Pen {
    int fg = -1;  // -1: the terminal's own colour (only without colours)
    int bg = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool operator==(const Pen&) const = default;
  };

  // The looks of one row and which of its cells are to be drawn.
  struct RowCells {
    std::array<CellLook, kColumns> looks;
    std::array<bool, kColumns> changed{};
  };

  void DrawRow(int row, std::span<const uint8_t> now, std::span<const uint8_t> shown, bool whole,
               std::string& out);
  // Draws the changed cells of columns first..last (from 0) one by one.
  void DrawCells(int row, const RowCells& cells, int first, int last, std::string& out);
  // Erases columns first..last in `erase_pen`, then writes their characters.
  void EraseThenDraw(int row, const RowCells& cells, int first, int last, const Pen& erase_pen,
                     std::string& out);
  std::optional<Pen> ErasePen(const CellLook& look) const;
  void MoveTo(int row, int column, std::string& out);
  void Use(const Pen& pen, std::string& out);
  // The bytes that change the terminal's pen to `pen` (none when it is).
  std::string PenChange(const Pen& pen) const;
  // The pen a cell is drawn with.
  Pen PenFor(const CellLook& look) const;
  // The pen a cell is written with.
  Pen WrittenPen(const CellLook& look) const;
  // Whether the cell shows as the cleared screen does, which needs no drawing.
  bool ShowsCleared(const CellLook& look) const;
  // The pen blanks are erased with: the current one where that gives them
  // the same background, or the one closest to it.
  Pen BlankPen(const CellLook& look) const;

  TerminalStrings strings_;
  ColorDepth depth_;
  Pen pen_;
  bool pen_known_ = false;
  int row_ = 0;  // where the cursor is, from 1; 0 when not known
  int column_ = 0;
};

}  // namespace torb::platform

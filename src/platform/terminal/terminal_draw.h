// How the cells become terminal cells: the colour depth of a terminal,
// the look of one cell for it, the cells that changed since the last show,
// and the message for a terminal that is too small.
// Pure functions; terminal.cpp does the drawing.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/terminal/console.h"

namespace torb::platform {

// The terminal draws the cells packed as bytes, row by row, character then
// attribute: the cell at row r, column c at byte (r-1)*160 + (c-1)*2.
inline constexpr int kScreenBytes = kRows * kColumns * 2;
inline constexpr int CellOffset(int row, int column) { return (row - 1) * 160 + (column - 1) * 2; }
// The cells packed so.
std::array<uint8_t, kScreenBytes> PackedCells(const CellGrid& grid);

enum class ColorDepth {
  kNone,     // no colours, or the user asked for none: bold, reverse, blink
  kEight,    // eight colours; a bright foreground is drawn bold
  kSixteen,  // sixteen colours; a bright foreground is its own colour
};

// The colours of a terminal that has `colors` colours and `pairs` colour
// pairs (-1: not said): none below 8 and 64, sixteen from 16 and 128.
ColorDepth ColorDepthOf(int colors, int pairs);

// One cell as the terminal draws it. Colours are terminal colour numbers
// (0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white,
// 8-15 their bright forms).
struct CellLook {
  char32_t glyph = U' ';
  int fg = 7;
  int bg = 0;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool operator==(const CellLook&) const = default;
};

// The terminal colour of a PC colour 0-7 (1 is blue, 4 red, 6 brown).
int TerminalColor(int pc_color);

// The look of a character and attribute byte: bits 0-3 the foreground,
// bits 4-6 the background, bit 7 blink. Text in the colour of its
// background is a blank, and a blank on black is the plain cell (white on
// black, nothing else), the one the screen is cleared to, so that where
// the clearing shows it the cell costs nothing to draw. Without colours a
// background makes reverse video, a bright foreground bold, and a cell
// with neither foreground nor background shows nothing.
CellLook LookOf(uint8_t ch, uint8_t attr, ColorDepth depth);

// The looks of the 80 cells of one row of page 0 (160 bytes, character
// then attribute): LookOf for each, except that a gap of up to
// kMaxBlankGap blanks on black that follows a cell on black, and ends
// before the row does, takes that cell's colours. The gap shows the same
// either way; drawn so, it needs no colour change (the space in "PRINT
// ENVELOPE" would otherwise cost two).
inline constexpr int kMaxBlankGap = 4;
std::array<CellLook, 80> RowLooks(std::span<const uint8_t> row, ColorDepth depth);

// The plain message shown while the terminal is smaller than 80 x 25, as
// lines no wider than `width`.
std::vector<std::string> TooSmallMessage(int width, int height);

}  // namespace torb::platform

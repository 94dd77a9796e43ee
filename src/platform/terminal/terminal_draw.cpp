#include "platform/terminal/terminal_draw.h"

#include <algorithm>
#include <array>

#include "platform/codepage/cp437.h"
#include "platform/terminal/console.h"

namespace torb::platform {
namespace {

bool IsBlank(uint8_t ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

char32_t Glyph(uint8_t ch) { return IsBlank(ch) ? U' ' : Cp437ToUnicode(ch); }

}  // namespace

int TerminalColor(int pc_color) {
  // PC order: black, blue, green, cyan, red, magenta, brown, white.
  static constexpr std::array<int, 8> kMap = {0, 4, 2, 6, 1, 5, 3, 7};
  return kMap[pc_color & 7];
}

ColorDepth ColorDepthOf(int colors, int pairs) {
  if (colors < 8 || pairs < 64) {
    return ColorDepth::kNone;
  }
  return colors >= 16 && pairs >= 128 ? ColorDepth::kSixteen : ColorDepth::kEight;
}

CellLook LookOf(uint8_t ch, uint8_t attr, ColorDepth depth) {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  CellLook look;
  look.glyph = Glyph(ch);
  if (depth == ColorDepth::kNone) {
    if ((attr & 0x77) == 0) {
      look.glyph = U' ';  // black on black: nothing to see
      return look;
    }
    look.reverse = bg != 0;
    look.bold = (fg & 8) != 0;
    look.blink = (attr & 0x80) != 0;
  } else {
    look.bg = TerminalColor(bg);
    look.fg = TerminalColor(fg);
    if ((fg & 8) != 0) {
      if (depth == ColorDepth::kSixteen) {
        look.fg += 8;
      } else {
        look.bold = true;
      }
    }
    look.blink = (attr & 0x80) != 0;
  }
  if (depth != ColorDepth::kNone && look.fg == look.bg && !look.bold) {
    look.glyph = U' ';  // text in the colour of its background: nothing to see
  }
  if (look.glyph == U' ' && look.bg == 0 && !look.reverse) {
    // Only the background of a blank shows: on black, the plain cell the
    // screen is cleared to, which costs nothing to draw. (On any other
    // background the blank keeps its foreground, usually that of the text
    // around it, so that drawing it changes no colour.)
    look.fg = 7;
    look.bold = false;
    look.blink = false;
  }
  return look;
}

std::array<CellLook, kColumns> RowLooks(std::span<const uint8_t> row, ColorDepth depth) {
  std::array<CellLook, kColumns> looks;
  for (size_t c = 0; c < kColumns; ++c) {
    looks[c] = LookOf(row[2 * c], row[2 * c + 1], depth);
  }
  const CellLook plain;
  int c = 1;
  while (c < kColumns) {
    if (looks[c] != plain) {
      ++c;
      continue;
    }
    int end = c;
    while (end < kColumns && looks[end] == plain) {
      ++end;
    }
    const CellLook left = looks[c - 1];
    if (end < kColumns && end - c <= kMaxBlankGap && left.bg == 0 && !left.reverse) {
      for (int i = c; i < end; ++i) {
        looks[i] = left;
        looks[i].glyph = U' ';
      }
    }
    c = end;
  }
  return looks;
}

std::array<uint8_t, kScreenBytes> PackedCells(const CellGrid& grid) {
  std::array<uint8_t, kScreenBytes> bytes{};
  size_t at = 0;
  for (const Cell& cell : grid.cells) {
    bytes[at++] = cell.glyph;
    bytes[at++] = cell.attr.value;
  }
  return bytes;
}

std::vector<std::string> TooSmallMessage(int width, int height) {
  std::vector<std::string> lines = {
      "torb needs a terminal of at least 80 x 25;",
      "this one is " + std::to_string(width) + " x " + std::to_string(height) + ".",
      "Please enlarge it.",
  };
  if (height >= 0 && static_cast<int>(lines.size()) > height) {
    lines.resize(static_cast<size_t>(height));
  }
  for (auto& line : lines) {
    if (width >= 0 && static_cast<int>(line.size()) > width) {
      line.resize(static_cast<size_t>(width));
    }
  }
  return lines;
}

}  // namespace torb::platform

/*
 * Draws frames, rules and junctions as code page 437 bytes through the screen's text calls. A box
 * is written row by row from one set of frame characters. A grid is written in three passes,
 * horizontal rules, vertical rules and then junctions, and the later passes overwrite the
 * crossings left by the earlier ones. Grid cells are clipped to the screen one by one, whereas
 * boxes are passed on as given.
 */
#include "screen/box.h"

#include <array>
#include <utility>
#include <vector>

#include "platform/codepage/cp437.h"

namespace torb::screen {
namespace {

struct FrameChars {
  uint8_t top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

FrameChars FrameFor(int style) {
  switch (style) {
    case 1:
      return {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};  // ┌ ┐ └ ┘ ─ │
    case 2:
      return {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};  // ╔ ╗ ╚ ╝ ═ ║
    case 3:
      return {0xD5, 0xB8, 0xD4, 0xBE, 0xCD, 0xB3};  // ╒ ╕ ╘ ╛ ═ │
    case 4:
      return {0xD6, 0xB7, 0xD3, 0xBD, 0xC4, 0xBA};  // ╓ ╖ ╙ ╜ ─ ║
    default: {
      // The style number itself becomes the character, so 42 frames the box with asterisks; only
      // its low eight bits count.
      auto c = static_cast<uint8_t>(style);
      return {c, c, c, c, c, c};
    }
  }
}

// Rows and columns count from 1. A cell off the screen is dropped, so a grid that is partly
// outside still shows the part that fits.
void PutCell(Screen& screen, int row, int column, uint8_t ch, Attr attr) {
  if (row < 1 || row > platform::kRows || column < 1 || column > platform::kColumns) {
    return;
  }
  screen.PutText(std::string(1, static_cast<char>(ch)), row, column, attr);
}

// Junction characters by position code, for the styles "/", "//", "///".
//   code: 0 inner, 1 bottom edge, 2 top edge, 4 right edge, 5 bottom-right,
//         6 top-right, 8 left edge, 9 bottom-left, 10 top-left.
struct Junction {
  int code;
  std::array<const char*, 3> glyph;
};
constexpr std::array<Junction, 9> kJunctions = {{
    {0, {"┼", "╬", "┼"}},
    {1, {"┴", "╩", "╧"}},
    {2, {"┬", "╦", "╤"}},
    {4, {"┤", "╣", "╢"}},
    {5, {"┘", "╝", "╝"}},
    {6, {"┐", "╗", "╗"}},
    {8, {"├", "╠", "╟"}},
    {9, {"└", "╚", "╚"}},
    {10, {"┌", "╔", "╔"}},
}};

uint8_t JunctionChar(int code, int style_index) {
  for (const auto& j : kJunctions) {
    if (j.code == code) {
      // The glyph is UTF-8 in the source; its converted form is a single byte, hence the index 0.
      // The style index must be 0, 1 or 2.
      return static_cast<uint8_t>(platform::Cp437(j.glyph[style_index])[0]);
    }
  }
  // With one column, left and right coincide and give codes such as 12 or 14, which the table
  // lacks. Code 1 is in the table, so the recursion ends after one step.
  return JunctionChar(1, style_index);  // a grid of one row or one column
}

}  // namespace

void DrawBox(Screen& screen, Rect rect, const BoxLook& look) {
  // The corners, put in order below (plain variables: the line lambda
  // reads them, and clang lets no lambda capture a structured binding).
  int top = rect.top;
  int left = rect.left;
  int bottom = rect.bottom;
  int right = rect.right;
  const Attr fill_attr = look.fill;
  const Attr frame_attr = look.frame;
  if (top > bottom) {
    std::swap(top, bottom);
  }
  if (left > right) {
    std::swap(left, right);
  }
  FrameChars f = FrameFor(look.style);
  // Is -1 when left equals right, and 0 when the sides touch. The clamp in the lambda matters
  // because a negative count would turn into a huge unsigned length.
  int inner = right - left - 1;
  auto line = [&](uint8_t first, uint8_t middle, uint8_t last, Attr attr_middle) {
    std::string s(1, static_cast<char>(first));
    s.append(std::max(inner, 0), static_cast<char>(middle));
    if (right > left) {
      s += static_cast<char>(last);
    }
    return s;
  };
  screen.PutText(line(f.top_left, f.horizontal, f.top_right, frame_attr), top, left, frame_attr);
  // A box one row high is just its top line; going on would overwrite it with the bottom one.
  if (bottom == top) {
    return;
  }
  for (int r = top + 1; r < bottom; ++r) {
    screen.PutText(std::string(1, static_cast<char>(f.vertical)), r, left, frame_attr);
    if (inner > 0) {
      screen.PutText(std::string(inner, ' '), r, left + 1, fill_attr);
    }
    if (right > left) {
      screen.PutText(std::string(1, static_cast<char>(f.vertical)), r, right, frame_attr);
    }
  }
  screen.PutText(line(f.bottom_left, f.horizontal, f.bottom_right, frame_attr), bottom, left,
                 frame_attr);
}

void DrawGrid(Screen& screen, std::string_view style, std::span<const int> cols,
              std::span<const int> rws, Attr attr) {
  // Must come before front(), back() and style[0], which need at least one element.
  if (cols.empty() || rws.empty() || style.empty()) {
    return;
  }
  int style_index = -1;  // custom character
  if (style == "/") {
    style_index = 0;
  } else if (style == "//") {
    style_index = 1;
  } else if (style == "///") {
    style_index = 2;
  }
  const int c1 = cols.front();
  const int cm = cols.back();
  const int r1 = rws.front();
  const int rn = rws.back();
  const auto custom = static_cast<uint8_t>(style[0]);

  for (size_t i = 0; i < rws.size(); ++i) {
    bool outer = i == 0 || i + 1 == rws.size();
    uint8_t ch = custom;
    if (style_index == 0) {
      ch = 0xC4;
    } else if (style_index == 1) {
      ch = 0xCD;
    } else if (style_index == 2) {
      ch = outer ? 0xCD : 0xC4;
    }
    // A custom character covers the end columns too, since it gets no junction pass. The line
    // styles leave the ends to the junctions: columns 5 to 20 are ruled from 6 to 19.
    int from = style_index < 0 ? c1 : c1 + 1;
    int to = style_index < 0 ? cm : cm - 1;
    for (int c = from; c <= to; ++c) {
      PutCell(screen, rws[i], c, ch, attr);
    }
  }
  // Runs through the inner rule rows as well, so the crossings hold a vertical character until the
  // junction pass replaces them. The first and last rows are left out.
  for (int r = r1 + 1; r <= rn - 1; ++r) {
    for (size_t i = 0; i < cols.size(); ++i) {
      bool outer = i == 0 || i + 1 == cols.size();
      uint8_t ch = custom;
      if (style_index == 0) {
        ch = 0xB3;
      } else if (style_index == 1) {
        ch = 0xBA;
      } else if (style_index == 2) {
        ch = outer ? 0xBA : 0xB3;
      }
      PutCell(screen, r, cols[i], ch, attr);
    }
  }
  if (style_index < 0) {
    return;
  }
  int last_row = 0;
  int last_col = 0;
  for (int r : rws) {
    for (int c : cols) {
      // Each edge the cell lies on adds its bit: the top-left corner gives 8 | 2 = 10, a cell on
      // the right edge between the corners gives 4, and an inner crossing gives 0.
      int code = (c == c1 ? 8 : 0) | (c == cm ? 4 : 0) | (r == r1 ? 2 : 0) | (r == rn ? 1 : 0);
      PutCell(screen, r, c, JunctionChar(code, style_index), attr);
      last_row = r;
      last_col = c;
    }
  }
  screen.SetCursorPos(last_row, last_col);
}

}  // namespace torb::screen

// Framed boxes and ruled grids.
#pragma once

#include <span>
#include <string_view>

#include "screen/screen.h"

namespace torb::screen {

// Frame styles: 1 single, 2 double, 3 double top and bottom, 4 double sides;
// any other value draws every frame character as that byte.
inline constexpr int BoxSingle = 1;
inline constexpr int BoxDouble = 2;

// How a box is drawn: its frame style and the attributes of its frame and
// of the blanks inside.
struct BoxLook {
  int style = BoxSingle;
  Attr frame;
  Attr fill;
};

// Draws the frame around the rectangle and blanks its inside. The corners
// may be given in either order.
void DrawBox(Screen& screen, Rect rect, const BoxLook& look);

// Draws the lines of a table at the columns and rows given, in
// ascending order (the first and last of each are the frame).
// Style "/" single, "//" double, "///" double outside and single inside; any
// other first character draws every line, junctions included, with it.
// Leaves the cursor on the last junction written.
void DrawGrid(Screen& screen, std::string_view style, std::span<const int> columns,
              std::span<const int> rows, Attr attr);

}  // namespace torb::screen

/*
 * Moves the cursor through the letter's text without changing the text, and shifts top_line and
 * left_column when the cursor would leave the view. Lines and columns count from 1, and the view
 * shows width columns from left_column and height lines from top_line. Some moves, such as the
 * word moves, change cursor_line without touching top_line; KeepCursorVisible, run last, then
 * brings the view after the cursor.
 */
#include "letters/text_moves.h"

#include <algorithm>

namespace torb::letters {

namespace {

bool IsBlankAt(TextState& s, int c) { return CharAtColumn(s.current(), c) == ' '; }

}  // namespace

void MoveUp(TextState& s, const TextView& view) {
  if (s.cursor_line > 1) {
    --s.cursor_line;
    if (s.top_line > s.cursor_line) {
      --s.top_line;
      s.needs_redraw = true;
    }
  }
}

void MoveDown(TextState& s, const TextView& view) {
  if (s.cursor_line < s.ub()) {
    ++s.cursor_line;
    if (s.cursor_line - s.top_line > view.height - 1) {
      ++s.top_line;
      s.needs_redraw = true;
    }
  }
}

void MoveLeft(TextState& s, const TextView& view) {
  if (s.cursor_column > 1) {
    --s.cursor_column;
    if (s.left_column > s.cursor_column) {
      --s.left_column;
      s.needs_redraw = true;
    }
  } else if (s.cursor_line > 1 && view.wraps()) {
    // The cursor lands on the wrap column even when the line above is shorter. With wrap off,
    // column 1 is a stop.
    s.cursor_column = view.wrap_column;
    s.left_column = std::max(view.wrap_column - view.width + 1, 1);
    MoveUp(s, view);
    s.needs_redraw = true;
  }
}

void MoveRight(TextState& s, const TextView& view) {
  ++s.cursor_column;
  if (s.cursor_column - s.left_column + 1 > view.width) {
    ++s.left_column;
    s.needs_redraw = true;
  }
  // On the last line of the list MoveDown does nothing, so the cursor returns to column 1 of the
  // same line.
  if (view.wraps() && s.cursor_column > view.wrap_column) {
    s.cursor_column = 1;
    s.left_column = 1;
    MoveDown(s, view);
    s.needs_redraw = true;
  }
}

void WordLeft(TextState& s, const TextView& view) {
  while (true) {
    if (s.cursor_column > 1) {
      --s.cursor_column;
      // In "one two" from column 7 the scans stop on the blank at 4 and the step forward gives 5.
      // From 5 they run to column 1, where no step is needed.
      while (s.cursor_column > 1 && IsBlankAt(s, s.cursor_column)) {
        --s.cursor_column;
      }
      while (s.cursor_column > 1 && !IsBlankAt(s, s.cursor_column)) {
        --s.cursor_column;
      }
      if (s.cursor_column > 1) {
        ++s.cursor_column;  // onto the first letter of the word
      }
      break;
    }
    if (s.cursor_line <= 1) {
      s.cursor_column = std::max(s.cursor_column, 1);  // only empty lines passed
      break;
    }
    // An empty line gives column 0, which fails the test above, so the loop goes on to the line
    // before it.
    s.cursor_column = s.length(s.cursor_line - 1);
    s.left_column = std::max(view.wrap_column - view.width + 1, 1);
    --s.cursor_line;
    s.needs_redraw = true;
  }
  if (s.left_column > s.cursor_column) {
    s.left_column = s.cursor_column;
    s.needs_redraw = true;
  }
}

void WordRight(TextState& s, const TextView& view) {
  while (true) {
    const int n = s.length(s.cursor_line);
    // Both scans stop at column n at the latest, and reaching it sends the cursor to the next line
    // while text follows. In "one two" from column 1 they stop at 4 and then 5, short of n = 7, so
    // the move ends there.
    while (s.cursor_column + 1 <= n && !IsBlankAt(s, s.cursor_column)) {
      ++s.cursor_column;
    }
    while (s.cursor_column + 1 <= n && IsBlankAt(s, s.cursor_column)) {
      ++s.cursor_column;
    }
    if (n > s.cursor_column || s.last_line <= s.cursor_line) {
      break;
    }
    s.cursor_column = 1;
    s.left_column = 1;
    s.cursor_line = std::min(s.cursor_line + 1, s.ub());
    s.needs_redraw = true;
    // An empty line ends the move too, since its column 1 lies past the end and is no blank.
    if (!IsBlankAt(s, 1) || s.last_line <= s.cursor_line) {
      break;  // a line that begins with a word, or the last one
    }
  }
  if (s.cursor_column - s.left_column + 1 > view.width) {
    s.left_column = s.cursor_column - view.width + 1;
    s.needs_redraw = true;
  }
}

void LineHome(TextState& s, const TextView& view) {
  s.cursor_column = 1;
  // On a line of blanks only, the cursor ends just after the last blank.
  while (s.cursor_column <= s.length(s.cursor_line) && IsBlankAt(s, s.cursor_column)) {
    ++s.cursor_column;
  }
  if (s.left_column > s.cursor_column) {
    s.left_column = s.cursor_column;
    s.needs_redraw = true;
  } else if (s.cursor_column - view.width + 1 > s.left_column) {
    s.left_column = s.cursor_column - view.width + 1;
    s.needs_redraw = true;
  }
}

void LineEnd(TextState& s, const TextView& view) {
  s.cursor_column = s.length(s.cursor_line) + 1;
  if (s.cursor_column < s.left_column) {
    // The line's end lies left of the view: it becomes the last visible column, or the view
    // returns to column 1 when the line is short enough.
    s.left_column = std::max(s.cursor_column - view.width + 1, 1);
    s.needs_redraw = true;
  } else if (s.cursor_column - s.left_column >= view.width) {
    s.left_column = s.cursor_column - view.width + 1;
    s.needs_redraw = true;
  }
}

void ScreenTop(TextState& s, const TextView& view) { s.cursor_line = s.top_line; }

void ScreenBottom(TextState& s, const TextView& view) {
  s.cursor_line = std::min(s.top_line + view.height - 1, s.ub());
}

void PageUp(TextState& s, const TextView& view) {
  if (s.top_line > 1) {
    const int old = s.top_line;
    s.top_line = std::max(1, s.top_line - view.height);
    s.cursor_line = std::max(s.cursor_line - (old - s.top_line), 1);
    s.needs_redraw = true;
  }
}

void PageDown(TextState& s, const TextView& view) {
  // The limit is the size of the list, not last_line, so paging runs on into the empty lines. With
  // 100 lines and height 20, top_line 60 goes to 80, but 61 goes to 81.
  if (s.ub() - 2 * view.height < s.top_line) {
    // The last page: the cursor keeps its row on the screen.
    const int row = s.cursor_line - s.top_line;
    s.top_line = std::max(s.ub() - view.height + 1, 1);
    s.cursor_line = std::min(s.top_line + row, s.ub());
  } else {
    s.top_line += view.height;
    s.cursor_line += view.height;
  }
  s.needs_redraw = true;
}

void FirstPage(TextState& s, const TextView& view) {
  s.cursor_column = 1;
  s.cursor_line = 1;
  s.top_line = 1;
  s.left_column = 1;
  s.needs_redraw = true;
}

void LastPage(TextState& s, const TextView& view) {
  if (s.ub() - view.height < s.top_line || s.last_line == 0) {
    return;  // the last page is already shown, or there is no text
  }
  s.cursor_line = s.last_line;
  const int row = s.last_line - s.top_line;
  if (row <= 0 || row >= view.height) {
    s.top_line = std::max(s.last_line - view.height + 1, 1);
    s.needs_redraw = true;
  }
}

void KeepCursorVisible(TextState& s, const TextView& view) {
  // The cursor is clamped first because the view's bounds derive from it, and std::clamp needs its
  // low bound not above its high one. For the same reason the list must hold at least one line.
  s.cursor_line = std::clamp(s.cursor_line, 1, s.ub());
  s.cursor_column = std::max(s.cursor_column, 1);
  const int top =
      std::clamp(s.top_line, std::max(s.cursor_line - view.height + 1, 1), s.cursor_line);
  const int left =
      std::clamp(s.left_column, std::max(s.cursor_column - view.width + 1, 1), s.cursor_column);
  if (top != s.top_line || left != s.left_column) {
    s.top_line = top;
    s.left_column = left;
    s.needs_redraw = true;
  }
}

}  // namespace torb::letters

#include "letters/text_edits.h"

#include <algorithm>

#include "letters/letter_lines.h"
#include "letters/text_moves.h"
#include "letters/word_wrap.h"

namespace torb::letters {

namespace {

void PadTo(std::string& text, int length) {
  if (static_cast<int>(text.size()) < length) {
    text.resize(static_cast<size_t>(length), ' ');
  }
}

// A line that got characters past the last used one becomes the last.
void NoteLineUsed(TextState& s) {
  if (!s.current().empty()) {
    s.last_line = std::max(s.last_line, s.cursor_line);
  }
}

// Backspace in column 1: the line is appended to the one above.
void JoinWithPrevious(TextState& s, const TextView& view) {
  const std::string text = s.current();
  std::string& previous = s.line(s.cursor_line - 1);
  s.cursor_column = std::max(static_cast<int>(previous.size()), 1);
  previous += text;
  ++s.cursor_column;
  // Scrolled so that the cursor, right after the old end, stays in view.
  s.left_column = std::max(s.cursor_column - view.width + 1, s.left_column);
  if (s.last_line >= s.cursor_line) {
    RemoveLine(s.lines, s.cursor_line, s.last_line - s.cursor_line);
    s.line(s.last_line).clear();
    --s.last_line;
  }
  MoveUp(s, view);
  s.needs_redraw = true;
  BreakLongLines(s, view);
}

// Enter in insert mode: the text from the cursor on becomes a new line.
void SplitLine(TextState& s) {
  if (s.cursor_line >= s.ub()) {
    return;  // the last line has no line below to take the rest
  }
  if (s.cursor_line > s.last_line) {
    return;  // an empty line past the text: nothing to split
  }
  if (ListIsFull(s)) {
    s.refused = true;
    return;
  }
  std::string& text = s.current();
  const size_t at = static_cast<size_t>(s.cursor_column - 1);
  std::string tail = at < text.size() ? text.substr(at) : std::string();
  if (at < text.size()) {
    text.resize(at);
  }
  s.last_line = std::min(s.last_line + 1, s.ub());
  InsertLine(s.lines, s.cursor_line + 1, std::move(tail), s.last_line - 1 - s.cursor_line);
}

}  // namespace

void TypeCharacter(TextState& s, const TextView& view, char ch) {
  if (s.cursor_column - s.left_column + 1 == view.width) {
    ++s.left_column;  // the cursor is in the last visible column
    s.needs_redraw = true;
  }
  std::string& text = s.current();
  const int n = static_cast<int>(text.size());
  PadTo(text, s.cursor_column);
  s.last_line = std::max(s.last_line, s.cursor_line);
  if (n >= s.cursor_column && s.insert_mode) {
    text.insert(static_cast<size_t>(s.cursor_column - 1), 1, ch);
    s.line_changed = true;
    BreakLongLines(s, view);
  } else {
    text[static_cast<size_t>(s.cursor_column - 1)] = ch;
    s.line_changed = true;
    if (view.wraps() && s.cursor_column > view.wrap_column) {
      BreakLongLines(s, view);
    }
  }
  ++s.cursor_column;
}

void Backspace(TextState& s, const TextView& view) {
  if (s.cursor_column > 1) {
    --s.cursor_column;
    if (s.left_column > s.cursor_column) {
      --s.left_column;
      s.needs_redraw = true;
    }
    std::string& text = s.current();
    const size_t at = static_cast<size_t>(s.cursor_column - 1);
    if (at < text.size()) {
      if (s.insert_mode) {
        text.erase(at, 1);
      } else {
        text[at] = ' ';
      }
    }
    s.line_changed = true;
  } else if (s.cursor_line > 1) {
    JoinWithPrevious(s, view);
  }
}

void Tab(TextState& s, const TextView& view) {
  std::string& text = s.current();
  const bool inside = static_cast<int>(text.size()) > s.cursor_column;
  if (inside && s.insert_mode) {
    text.insert(static_cast<size_t>(s.cursor_column - 1), 5, ' ');
  } else {
    text.append(5, ' ');
  }
  NoteLineUsed(s);
  s.line_changed = true;
  s.cursor_column += 5;
  // The cursor moves before the break, so that it follows the character it
  // was on when that goes to the next line.
  if (inside && s.insert_mode) {
    BreakLongLines(s, view);
  }
  if (s.cursor_column > view.width + s.left_column - 1) {
    s.left_column += 5;
    s.needs_redraw = true;
  }
}

void Enter(TextState& s, const TextView& view) {
  if (s.insert_mode) {
    SplitLine(s);
    if (s.refused) {
      return;
    }
  }
  s.cursor_column = 1;
  s.left_column = 1;
  if (s.cursor_line < s.ub()) {
    ++s.cursor_line;
    if (s.cursor_line - s.top_line > view.height - 1) {
      ++s.top_line;
    }
  }
  FillShortLines(s, view);
  s.needs_redraw = true;
}

void InsertEmptyLine(TextState& s, const TextView& view) {
  if (s.last_line < s.cursor_line) {
    return;
  }
  if (s.cursor_line < s.ub() && ListIsFull(s)) {
    s.refused = true;
    return;
  }
  s.last_line = std::min(s.last_line + 1, s.ub());
  if (s.last_line > s.cursor_line) {
    InsertLine(s.lines, s.cursor_line, std::string(), s.last_line - s.cursor_line);
  }
  s.needs_redraw = true;
}

void DeleteLine(TextState& s, const TextView& view) {
  if (s.last_line < s.cursor_line) {
    return;
  }
  if (s.last_line > s.cursor_line) {
    RemoveLine(s.lines, s.cursor_line, s.last_line - s.cursor_line);
  }
  s.line(s.last_line).clear();
  --s.last_line;
  s.needs_redraw = true;
}

void DeleteAtCursor(TextState& s, const TextView& view) {
  std::string& text = s.current();
  PadTo(text, s.cursor_column - 1);
  if (static_cast<int>(text.size()) <= s.cursor_column) {
    // At or past the end: the next line joins this one at the cursor.
    text.resize(static_cast<size_t>(s.cursor_column - 1));
    const int next = s.cursor_line + 1;
    if (next <= s.ub()) {
      text += s.line(next);
      if (s.last_line > next) {
        RemoveLine(s.lines, next, s.last_line - next);
      }
      if (s.last_line >= next) {
        s.line(s.last_line).clear();
        --s.last_line;
      }
    }
    NoteLineUsed(s);
    s.needs_redraw = true;
    BreakLongLines(s, view);
  } else {
    text.erase(static_cast<size_t>(s.cursor_column - 1), 1);
    s.line_changed = true;
  }
  FillShortLines(s, view);
}

void ToggleInsert(TextState& s) {
  s.insert_mode = !s.insert_mode;
  s.mode_changed = true;
}

}  // namespace torb::letters

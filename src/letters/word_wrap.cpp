#include "letters/word_wrap.h"

#include <algorithm>

#include "letters/letter_lines.h"

namespace torb::letters {

void BreakLongLines(TextState& s, const TextView& view) {
  if (!view.wraps()) {
    return;
  }
  const int wrap = view.wrap_column;
  int l = s.cursor_line;
  if (s.length(l) < 2) {
    return;
  }
  while (l <= s.ub() && s.length(l) > wrap) {
    const std::string& text = s.line(l);
    // The last blank at or before the margin + 1.
    const size_t blank = text.find_last_of(' ', static_cast<size_t>(wrap));
    if (blank == std::string::npos) {
      return;  // one word longer than the margin stays where it is
    }
    const size_t first = text.find_first_not_of(' ', blank);
    if (first == std::string::npos) {
      ++l;  // only blanks past the break: go on with the next line
      continue;
    }
    const int start = static_cast<int>(first) + 1;
    if (l + 1 > s.ub()) {
      return;
    }
    if (ListIsFull(s)) {
      s.refused = true;  // the carried words would push the last line out
      return;
    }
    std::string tail = text.substr(first);
    ++l;
    s.last_line = std::min(s.last_line + 1, s.ub());
    if (s.line(l).empty() && s.last_line <= l) {
      s.line(l) = std::move(tail);
    } else {
      // Before an empty line it moves down and keeps the paragraph break;
      // before a line of text the carried words stand alone until a refill.
      InsertLine(s.lines, l, std::move(tail), s.last_line - l);
    }
    if (s.cursor_line == l - 1 && s.cursor_column >= start) {
      s.cursor_column = s.cursor_column - start + 1;
      s.left_column = (s.cursor_column / view.width) * view.width + 1;
      s.cursor_line = l;
    }
    s.top_line = std::max(s.top_line, s.cursor_line - view.height + 1);
    s.line(l - 1).resize(static_cast<size_t>(start - 1));  // keeps the blanks before the word
    s.needs_redraw = true;
  }
}

namespace {

// How many characters from the start of `next` may join a line that has
// `room` columns left up to the margin + 1: the whole line when its last
// letter stays within the margin, else up to and including a blank.
int FillCut(const std::string& next, int room) {
  const int m = static_cast<int>(next.size());
  if (m < room || (m == room && next.back() == ' ')) {
    return m;
  }
  if (next[room - 1] == ' ') {
    return room;
  }
  const size_t blank =
      room >= 2 ? next.find_last_of(' ', static_cast<size_t>(room - 2)) : std::string::npos;
  return blank == std::string::npos ? 0 : static_cast<int>(blank) + 1;
}

}  // namespace

void FillShortLines(TextState& s, const TextView& view) {
  if (!view.wraps()) {
    return;
  }
  const int wrap = view.wrap_column;
  int l = s.cursor_line;
  // A line of blanks ends a paragraph like an empty one: the lines of a
  // letter opened again come back blank-filled, and its paragraphs must not
  // run together.
  while (s.last_line > l && l < s.ub() && HasText(s.line(l))) {
    const int room = wrap - s.length(l) + 1;
    const int m = s.length(l + 1);
    if (!HasText(s.line(l + 1))) {
      return;  // the paragraph ends here
    }
    if (room > 0) {
      const int cut = FillCut(s.line(l + 1), room);
      if (cut > 0) {
        std::string& next = s.line(l + 1);
        s.line(l) += next.substr(0, static_cast<size_t>(cut));
        next.erase(0, static_cast<size_t>(cut));
        s.needs_redraw = true;
        if (next.empty()) {
          if (l + 1 < s.last_line) {
            RemoveLine(s.lines, l + 1, s.last_line - l - 1);
          }
          s.line(s.last_line).clear();
          --s.last_line;
          if (l + 1 > s.last_line) {
            return;
          }
        }
      }
    }
    if (m >= room) {
      ++l;  // line l is full
    }
  }
}

}  // namespace torb::letters

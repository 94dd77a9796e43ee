// The editor's text and cursor between two keys, without any screen: the
// key actions and the word wrap work on this and say through the flags
// what the screen must show again.
#pragma once

#include <span>
#include <string>

namespace torb::letters {

// The window on the text and the wrap margin.
struct TextView {
  int width = 70;        // text columns shown
  int height = 20;       // text lines shown
  int wrap_column = 70;  // last column a line may use; 0 switches wrap off

  bool wraps() const { return wrap_column > 0; }
};

struct TextState {
  std::span<std::string> lines;  // line k is lines[k - 1]
  int cursor_line = 1;
  int cursor_column = 1;  // may lie past the line's end
  int top_line = 1;       // line on the first text row
  int left_column = 1;    // text column in the first screen column
  int last_line = 0;      // lines after it are empty
  bool insert_mode = false;

  // What the key changed on the screen: the whole text area, the cursor's
  // line only, or a change of mode to show.
  bool needs_redraw = false;
  bool line_changed = false;
  bool mode_changed = false;
  // An edit was refused because it would push text out of the list.
  bool refused = false;

  int ub() const { return static_cast<int>(lines.size()); }
  std::string& line(int k) { return lines[k - 1]; }
  std::string& current() { return line(cursor_line); }
  int length(int k) { return static_cast<int>(line(k).size()); }
};

// The character at column c of a text, or 0 past its end (so that it is
// neither a blank nor anything typed).
inline char CharAtColumn(const std::string& text, int c) {
  return c >= 1 && c <= static_cast<int>(text.size()) ? text[c - 1] : '\0';
}

// True when the text holds anything but blanks.
inline bool HasText(const std::string& text) {
  return text.find_first_not_of(' ') != std::string::npos;
}

// True when making room for one more line would push text off the last line.
inline bool ListIsFull(TextState& s) { return s.last_line >= s.ub() && HasText(s.line(s.ub())); }

}  // namespace torb::letters

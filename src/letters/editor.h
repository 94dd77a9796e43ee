// The full-screen letter text editor: insert and overstrike typing, word
// wrap with refill of the paragraph, cursor moves by character, word, line,
// screen and page, whole-line insert and delete, a ruler, a status line and
// two help boxes (F1 keys, F2 mail-merge variables).
#pragma once

#include <span>
#include <string>

#include "letters/letter_lines.h"
#include "screen/screen.h"

namespace torb::letters {

// Edits `lines` in place (line k is lines[k - 1]; the list keeps its size)
// until F10 or Esc, and returns the key that ended it: 68 (F10, keep the
// text) or 27 (Esc, drop it; also at once for an empty `lines`); the caller
// decides what to store. The text shows in a window of `view_height` lines
// of `view_width` columns from row 3 (row 2 when `frame_style` is 0),
// column 3; `wrap_column` is the last column a line may use before words
// are carried to the next line, 0 for no wrap.
// `frame_style` is the box style of the frame; 0 draws no frame, ruler
// frame or key text. The screen is saved on entry (one window of the
// screen's window stack) and restored on exit.
//
// The returned lines up to the last non-empty one are blank-filled to
// `view_width` characters, and a line with no blank to break at may be
// longer than `wrap_column`.
//
// With `max_line_length` above 0, a key that would make a line's text longer
// than that is refused with the error tone and changes nothing.
//
// The letters call it as EditText(screen, lines, 70, 20, 70, 1, 80).
[[nodiscard]] int EditText(screen::Screen& screen, std::span<std::string> lines, int view_width,
                           int view_height, int wrap_column, int frame_style,
                           int max_line_length = 0);

}  // namespace torb::letters

// The full-screen letter text editor: insert and overstrike typing, word
// wrap with refill of the paragraph, cursor moves by character, word, line,
// screen and page, whole-line insert and delete, a ruler, a status line and
// two help boxes (F1 keys, F2 mail-merge variables).
#pragma once

#include <span>
#include <string>

#include "letters/letter_lines.h"
#include "screen/box.h"
#include "screen/keys.h"
#include "screen/screen.h"

namespace torb::letters {

// How the editor shows its text. The defaults are the letters' window
// (with no limit on a line's length).
struct EditorLayout {
  int view_width = 70;   // columns of text, from column 3
  int view_height = 20;  // lines of text, from row 3 (row 2 without a frame)
  // The last column a line may use before words are carried to the next
  // line; 0 for no wrap.
  int wrap_column = 70;
  // The box style of the frame; 0 draws no frame, ruler frame or key text.
  int frame_style = screen::BoxSingle;
  // Above 0: a key that would make a line's text longer than that is
  // refused with the error tone and changes nothing.
  int max_line_length = 0;
};

// Edits `lines` in place (line k is lines[k - 1]; the list keeps its size)
// until F10 or Esc, and returns the key that ended it: F10 (keep the text)
// or Esc (drop it; also at once for an empty `lines`); the caller decides
// what to store. The screen is saved on entry (one window of the screen's
// window stack) and restored on exit.
//
// The returned lines up to the last non-empty one are blank-filled to
// `view_width` characters, and a line with no blank to break at may be
// longer than `wrap_column`.
[[nodiscard]] screen::Key EditText(screen::Screen& screen, std::span<std::string> lines,
                                   const EditorLayout& layout);

}  // namespace torb::letters

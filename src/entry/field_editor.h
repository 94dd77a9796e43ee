// The one-line field editor: edits a fixed-width text in place on the
// screen cells of the field and reports which key ended the editing. The
// text being edited is what is on the screen; the result is read back from
// the cells when editing ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/screen.h"

namespace torb::entry {

// How editing ended: the key, by the number the form's code has always
// used for it (F1 to F10 are 11 to 20, the scan code less 48).
enum class FieldEnd : uint8_t {
  kEnter = 0,  // Enter or '+'
  kUp = 1,
  kDown = 3,
  kTab = 4,
  kMinus = 5,  // '-' on the first cell, or '-' in clear mode
  kPgUp = 6,
  kPgDn = 7,
  kEsc = 8,
  kF1 = 11,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
};

// Which typed characters the field takes.
enum class FieldInput : uint8_t {
  kText,          // any; '-' on the first cell (or in clear mode) ends the editing
  kNumber,        // only 0-9 * - + . E e, '-' typed like the others
  kTextAndMinus,  // any, '-' typed like the others
};

// Where the field is and how it behaves. Its width is the text's length.
struct FieldOptions {
  int row = 1;  // of the field's first cell
  int column = 1;
  FieldInput input = FieldInput::kText;
  bool upper_case = false;  // letters a-z are shown and stored as A-Z
  // The cursor stays hidden and '-' blanks the field and ends with kMinus.
  bool clear_mode = false;
  screen::Attr normal_attr = screen::Attr::Of(7);  // of the cells after editing
  screen::Attr edit_attr = screen::Attr::Of(7);    // of the cells while editing
};

struct FieldResult {
  // The field's cells as they are on the screen when editing ended, as
  // long as the text given.
  std::string text;
  int content_length = 0;  // cells up to and including the last non-blank one
  FieldEnd end = FieldEnd::kEnter;
};

// Edits `text` (already padded or cut to the field's width) at its place
// until an ending key. In an empty text (width 0) every typed character
// sounds the error tone.
[[nodiscard]] FieldResult EditField(screen::Screen& screen, std::string_view text,
                                    const FieldOptions& options);

// The short low tone that answers a refused key or value (3 ticks, divisor
// 5000: about 239 Hz for about 0.2 seconds).
void ErrorTone(screen::Screen& screen);

}  // namespace torb::entry

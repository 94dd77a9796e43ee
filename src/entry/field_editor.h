// The one-line field editor: edits a fixed-width text in place on the
// screen cells of the field and reports which key ended the editing. The
// text being edited is what is on the screen; the result is read back from
// the cells when editing ends.
#pragma once

#include <string>

#include "screen/screen.h"

namespace torb::entry {

// End codes of EditField.
inline constexpr int kEndEnter = 0;  // Enter or '+'
inline constexpr int kEndUp = 1;
inline constexpr int kEndDown = 3;
inline constexpr int kEndTab = 4;
inline constexpr int kEndMinus = 5;  // '-' on the first cell, or '-' in clear mode
inline constexpr int kEndPgUp = 6;
inline constexpr int kEndPgDn = 7;
inline constexpr int kEndEsc = 8;
inline constexpr int kEndF1 = 11;  // F1 to F10 end with 11 to 20 (scan code - 48)
inline constexpr int kEndF9 = 19;
inline constexpr int kEndF10 = 20;

// Edits `text` at (row, column) until an ending key.
//   text            in/out: the field's text; its length is the field width
//                   (the caller pads or cuts it first). On return it holds
//                   the field's cells as they are on the screen, same length.
//   content_length  out: cells up to and including the last non-blank one.
//   end_code        out: how editing ended (kEnd... above).
//   digits_only     1: only 0-9 * - + . E e are taken as typed characters.
//   upper_case      1: letters a-z are shown and stored as A-Z.
//   normal_attr     attribute of the cells after editing.
//   edit_attr       attribute of the cells while editing.
//   mode            0 normal; non-zero: the cursor stays hidden and '-'
//                   blanks the field and ends with kEndMinus.
// In an empty text (width 0) every typed character sounds the error tone.
void EditField(screen::Screen& screen, std::string& text, int& content_length, int& end_code,
               int digits_only, int upper_case, int normal_attr, int edit_attr, int row, int column,
               int mode);

// The short low tone that answers a refused key or value (3 ticks, divisor
// 5000: about 239 Hz for about 0.2 seconds).
void ErrorTone(screen::Screen& screen);

}  // namespace torb::entry

// Cursor moves of the letter editor: by character, word, line, screen and
// page. Each works on the text state alone and sets `needs_redraw` when the
// view scrolls.
#pragma once

#include "letters/text_state.h"

namespace torb::letters {

void MoveUp(TextState& s, const TextView& view);
void MoveDown(TextState& s, const TextView& view);
// Left from column 1 goes to the wrap column of the line above (wrap on).
void MoveLeft(TextState& s, const TextView& view);
// Right past the wrap column goes to column 1 of the next line (wrap on).
void MoveRight(TextState& s, const TextView& view);
// To the first letter of the word before the cursor, over empty lines.
void WordLeft(TextState& s, const TextView& view);
// To the first letter of the next word, on to the next line at a line's end.
void WordRight(TextState& s, const TextView& view);
// Home: the first non-blank column; End: the column after the line's end.
void LineHome(TextState& s, const TextView& view);
void LineEnd(TextState& s, const TextView& view);
// Ctrl-Home and Ctrl-End: the first and last line on the screen.
void ScreenTop(TextState& s, const TextView& view);
void ScreenBottom(TextState& s, const TextView& view);
void PageUp(TextState& s, const TextView& view);
void PageDown(TextState& s, const TextView& view);
// Ctrl-PgUp: line 1, column 1. Ctrl-PgDn: the last non-empty line.
void FirstPage(TextState& s, const TextView& view);
void LastPage(TextState& s, const TextView& view);

// Scrolls the view so that the cursor lies inside it, and keeps the cursor
// within the list. Every key ends with it.
void KeepCursorVisible(TextState& s, const TextView& view);

}  // namespace torb::letters

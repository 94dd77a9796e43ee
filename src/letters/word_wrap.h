// Word wrap of the letter editor: breaking lines that run past the wrap
// margin and refilling the short lines of a paragraph. Both work on the
// text and cursor alone and set `needs_redraw` when they change a line.
// They do nothing when wrap is off.
#pragma once

#include "letters/text_state.h"

namespace torb::letters {

// From the cursor's line on: while a line is longer than the wrap column,
// the words after its last blank at or before the margin + 1 move to a new
// line below it (an empty line below moves down and stays a paragraph
// break). The cursor follows a word it was in or after. A word longer than
// the margin stays on its line. When the list is full (the last line holds
// text) nothing is pushed out: the line stays long and `refused` is set.
void BreakLongLines(TextState& s, const TextView& view);

// From the cursor's line on: each line of the paragraph takes as many whole
// words from the start of the next line as fit up to the margin; a line
// left empty is removed. An empty line or a line of blanks ends the
// paragraph.
void FillShortLines(TextState& s, const TextView& view);

}  // namespace torb::letters

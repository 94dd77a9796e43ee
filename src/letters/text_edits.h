// Edits of the letter editor: typing, deleting, splitting and joining
// lines, whole-line insert and delete. Each works on the text state alone
// and sets the flags of what the screen must show again. An edit that would
// push text off the last line of the full list is refused (`refused`) and
// leaves the text as it was.
#pragma once

#include "letters/text_state.h"

namespace torb::letters {

// A character typed at the cursor: inserted in insert mode inside the line,
// else written over the character there; the line is blank-filled up to
// the cursor first. Long lines are broken.
void TypeCharacter(TextState& s, const TextView& view, char ch);

// Backspace: the character left of the cursor goes (insert) or becomes a
// blank (overstrike); in column 1 the line joins the one above.
void Backspace(TextState& s, const TextView& view);

// Tab: five blanks, inserted at the cursor in insert mode inside the line,
// else added at the line's end; the cursor moves five columns right.
void Tab(TextState& s, const TextView& view);

// Enter: in insert mode the line splits at the cursor; in both modes the
// cursor goes to column 1 of the next line and the paragraph is refilled.
void Enter(TextState& s, const TextView& view);

// Ctrl-N: an empty line at the cursor's line, the rest moving down.
void InsertEmptyLine(TextState& s, const TextView& view);

// Ctrl-Y: the cursor's line goes, the rest moving up.
void DeleteLine(TextState& s, const TextView& view);

// Del: the character at the cursor goes; at or past the line's end the next
// line joins this one. The paragraph is refilled.
void DeleteAtCursor(TextState& s, const TextView& view);

// Ins: insert and overstrike change places.
void ToggleInsert(TextState& s);

}  // namespace torb::letters

// The menu functions that create, change and delete letters. Each opens its
// own window over the letter window, closes it when it ends, and closes the
// letter file it loaded.
#pragma once

#include "letters/correspondence.h"

namespace torb::letters {

// Create a letter: the panel of existing letters and the name dialog, then
// the editor on an empty text; F10 stores it (the first letter of an empty
// list as record 1, ending the function; any later one appended, back to
// the name dialog for another), Esc drops it and goes back to the dialog.
// A file already holding 200 records refuses the letter with "Cannot store
// more than 200 letters". When the list is full ("Too many existing
// letters.") the function ends at once: there is no room for another.
void NewLetter(LetterDesk& desk);

// Modify a letter: choose one, edit it, F10 writes it back over its record,
// Esc drops the changes; again until Esc in the list. Returns the key that
// ended the last letter list (Esc, or Enter when a failure ended the
// function after a choice); no key when no list was shown.
screen::Key ModifyLetter(LetterDesk& desk);

// Delete a letter: choose one and mark its record deleted; again until Esc
// in the list. The list is loaded once, so a deleted letter stays in it
// until the function ends. Returns the key that ended the last letter list;
// no key when no list was shown.
screen::Key DeleteLetter(LetterDesk& desk);

// The editor as the letter functions run it on the text buffer: 70 columns,
// 20 lines, wrap at column 70, single frame, no line past a record's 80
// columns. Returns the ending key (F10 or Esc).
screen::Key EditLetter(LetterDesk& desk);

}  // namespace torb::letters

// The screens the letter functions draw inside the letter window: the panel
// of existing letters, the name dialog of a new letter and the list that
// chooses a letter.
#pragma once

#include "letters/correspondence.h"
#include "screen/keys.h"
#include "screen/window_store.h"

namespace torb::letters {

// The letter window every menu function draws inside.
inline constexpr screen::Rect kLetterWindow{5, 16, 23, 62};

// ShowExistingLetters: the "EXISTING LETTERS" panel (rows 6-22, columns
// 18-37) with the first 13 names of the list, or "NO" "LETTERS" "EXIST"
// when the list is empty.
void ShowExistingLetters(LetterDesk& desk);

// AskLetterName: the "Create a letter named:" dialog with its 8-character
// field. Sets current_name to the trimmed name; to "" when the user left
// with Esc or PgUp, and, after the "Letter exists, use modify." error
// screen, when the name (compared exactly) is already in the list. Returns
// the key that ended the dialog: Esc in both of those cases.
screen::Key AskLetterName(LetterDesk& desk);

// How ChooseLetter ended.
struct [[nodiscard]] LetterChoice {
  bool chosen = false;  // current_record holds the chosen letter's record
  screen::Key key;      // the key that ended the list; no key when the
                        // list was empty (nothing was shown)
};

// ChooseLetter: the panel with the list of letters to choose one from.
// Nothing is chosen when the list is empty or the user left with Esc;
// otherwise current_record is set to the chosen letter's record. The
// marked position is kept in list_choice.
LetterChoice ChooseLetter(LetterDesk& desk);

}  // namespace torb::letters

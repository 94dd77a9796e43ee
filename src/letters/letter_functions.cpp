#include "letters/letter_functions.h"

#include <string>

#include "files/data_file.h"
#include "letters/editor.h"
#include "letters/letter_change.h"
#include "letters/letter_list.h"
#include "letters/letter_screens.h"
#include "screen/keys.h"
#include "screen/window_store.h"

namespace torb::letters {
namespace {

// Runs one menu function in its own window over the letter window and
// returns what it returns; when it ends, the letter file it loaded is
// closed and then the window.
template <typename Body>
auto InFunctionWindow(LetterDesk& desk, Body body) {
  screen::ScopedWindow window(desk.screen, kLetterWindow);
  struct CloseFile {
    LetterFile& file;
    ~CloseFile() { (void)file.Close(); }
  } close{desk.letters.file};
  return body();
}

void ShowWriteError(LetterDesk& desk, platform::DosError dos_error) {
  ShowLetterError(desk, "SaveLetter",
                  "Letter not saved: " + files::ChangeErrorText(kLetterFileName, dos_error) + ".");
}

enum class Stored { kDone, kDropped, kRefused };

// Runs the editor on the text until it is stored (F10 and a good write) or
// dropped (Esc). The text goes over the record that holds `original` (the
// letter as read), or in a new record when `original` is empty or that
// letter is gone. A failed write goes back to the editor with the text
// kept, so the user can try again or leave with Esc.
Stored EditAndStore(LetterDesk& desk, const LetterRecord& original) {
  Correspondence& c = desk.letters;
  while (true) {
    if (EditLetter(desk) != screen::Key::Extended(screen::KeyF10)) {
      return Stored::kDropped;
    }
    PackLetter(c.record, c.current_name, c.lines);
    const LetterWrite w = WriteLetterLocked(desk, c.record, original, true);
    if (w.full) {
      ShowLetterError(desk, "CreateLetter", "Cannot store more than 200 letters");
      return Stored::kRefused;
    }
    if (!w.error) {
      SetLetterNumber(c.record, w.record);
      return Stored::kDone;
    }
    ShowWriteError(desk, *w.error);
  }
}

void CreateLetters(LetterDesk& desk) {
  Correspondence& c = desk.letters;
  while (true) {
    if (LoadLetterIndex(desk) != ListLoad::kLoaded) {
      return;  // no file, or no room in the list for another letter
    }
    ShowExistingLetters(desk);
    if (AskLetterName(desk) == screen::Key::Char(screen::KeyEsc) || c.current_name.empty()) {
      return;
    }
    c.lines.fill({});
    const bool first = c.count() == 0;
    c.record = BlankLetterRecord();
    switch (EditAndStore(desk, LetterRecord())) {
      case Stored::kDropped:
        continue;
      case Stored::kRefused:
        return;
      case Stored::kDone:
        (void)c.file.Close();
        if (first) {
          (void)LoadLetterIndex(desk);  // the first letter ends the function
          return;
        }
        continue;  // the name dialog again, for another letter
    }
  }
}

// Returns the key that ended the last letter list; no key when none ran.
screen::Key ModifyLetters(LetterDesk& desk) {
  Correspondence& c = desk.letters;
  screen::Key last_list_key;
  while (true) {
    if (LoadLetterIndex(desk) == ListLoad::kNoFile) {
      return last_list_key;
    }
    const LetterChoice choice = ChooseLetter(desk);
    last_list_key = choice.key;
    if (!choice.chosen) {
      return last_list_key;
    }
    switch (ReadChosenLetter(desk, "ModifyLetter")) {
      case ChosenLetter::kUnreadable:
        return last_list_key;
      case ChosenLetter::kGone:
        continue;  // the list as the file is now
      case ChosenLetter::kRead:
        break;
    }
    c.current_name = UnpackLetter(c.record, c.lines);
    (void)EditAndStore(desk, LetterRecord(c.record));
  }
}

// Returns the key that ended the last letter list; no key when none ran.
screen::Key DeleteLetters(LetterDesk& desk) {
  Correspondence& c = desk.letters;
  screen::Key last_list_key;
  if (LoadLetterIndex(desk) == ListLoad::kNoFile) {
    return last_list_key;
  }
  while (true) {
    const LetterChoice choice = ChooseLetter(desk);
    last_list_key = choice.key;
    if (!choice.chosen) {
      return last_list_key;
    }
    const int listed = c.current_record;
    if (!c.loaded_records.contains(listed)) {
      continue;  // deleted earlier in this run: marking it again would cut its name
    }
    const ChosenLetter chosen = ReadChosenLetter(desk, "DeleteLetter");
    if (chosen == ChosenLetter::kUnreadable) {
      return last_list_key;
    }
    if (chosen == ChosenLetter::kGone) {
      // Another program changed or deleted it: list the file as it is now.
      if (LoadLetterIndex(desk) == ListLoad::kNoFile) {
        return last_list_key;
      }
      continue;
    }
    const LetterRecord original = c.record;
    c.current_name = UnpackLetter(c.record, c.lines);
    c.current_name = static_cast<char>(kDeletedMark) + c.current_name;
    PackLetter(c.record, c.current_name, c.lines);
    const LetterWrite w = WriteLetterLocked(desk, c.record, original, false);
    if (w.error || w.gone) {
      ShowLetterError(desk, "DeleteLetter",
                      "Letter not deleted: " +
                          (w.gone ? std::string("another torb changed or deleted it")
                                  : files::ChangeErrorText(kLetterFileName, *w.error)) +
                          ".");
    } else {
      c.loaded_records.erase(listed);  // it stays in the list until the function ends
    }
    // After another program's clean-up the list's record numbers are those
    // of the old file: list the file that is there now.
    if (w.replaced && LoadLetterIndex(desk) == ListLoad::kNoFile) {
      return last_list_key;
    }
  }
}

}  // namespace

screen::Key EditLetter(LetterDesk& desk) {
  return EditText(desk.screen, desk.letters.lines, {.max_line_length = kLetterLineWidth});
}

void NewLetter(LetterDesk& desk) {
  InFunctionWindow(desk, [&] { CreateLetters(desk); });
}

screen::Key ModifyLetter(LetterDesk& desk) {
  return InFunctionWindow(desk, [&] { return ModifyLetters(desk); });
}

screen::Key DeleteLetter(LetterDesk& desk) {
  return InFunctionWindow(desk, [&] { return DeleteLetters(desk); });
}

}  // namespace torb::letters

#include "letters/letter_functions.h"

#include <string>

#include "letters/editor.h"
#include "letters/letter_list.h"
#include "letters/letter_screens.h"
#include "screen/keys.h"
#include "screen/window_store.h"

namespace torb::letters {
namespace {

// Runs one menu function in its own window over the letter window; when it
// ends, the letter file it loaded is closed and then the window.
template <typename Body>
void InFunctionWindow(LetterDesk& desk, Body body) {
  screen::OpenWindow(desk.screen, kLetterWindow);
  body();
  desk.letters.file.Close();
  screen::CloseWindow(desk.screen, kLetterWindow);
}

void ShowWriteError(LetterDesk& desk, int dos_error) {
  ShowLetterError(desk, "SaveLetter",
                  "Letter not saved: " + platform::DosErrorText(dos_error) + ".");
}

// Stores the text buffer under the current name as record n; on failure the
// error screen tells the user and the file keeps its old contents.
bool StoreLetter(LetterDesk& desk, int n) {
  Correspondence& c = desk.letters;
  PackLetter(c.record, c.current_name, c.lines);
  SetLetterNumber(c.record, n);
  if (int e = c.file.Write(n, c.record); e != 0) {
    ShowWriteError(desk, e);
    return false;
  }
  return true;
}

enum class Stored { kDone, kDropped, kRefused };

// Runs the editor on the text until it is stored (F10 and a good write) or
// dropped (Esc). A failed write goes back to the editor with the text kept,
// so the user can try again or leave with Esc.
Stored EditAndStore(LetterDesk& desk, int n, bool check_room) {
  while (true) {
    if (EditLetter(desk) != screen::KeyF10) {
      return Stored::kDropped;
    }
    if (check_room && n > kMaxLetterRecords) {
      ShowLetterError(desk, "CreateLetter", "Cannot store more than 200 letters");
      return Stored::kRefused;
    }
    if (StoreLetter(desk, n)) {
      return Stored::kDone;
    }
  }
}

void CreateLetters(LetterDesk& desk) {
  Correspondence& c = desk.letters;
  while (true) {
    if (LoadLetterIndex(desk) != ListLoad::kLoaded) {
      return;  // no file, or no room in the list for another letter
    }
    ShowExistingLetters(desk);
    if (AskLetterName(desk) == screen::KeyEsc || c.current_name.empty()) {
      return;
    }
    c.lines.fill({});
    const bool first = c.count() == 0;
    int n = 1;
    if (!first) {
      int64_t length = 0;
      if (int e = c.file.Length(length); e != 0) {
        ShowWriteError(desk, e);
        return;
      }
      n = StoredRecordCount(length) + 1;
    }
    c.record = BlankLetterRecord();
    switch (EditAndStore(desk, n, !first)) {
      case Stored::kDropped:
        continue;
      case Stored::kRefused:
        return;
      case Stored::kDone:
        c.file.Close();
        if (first) {
          (void)LoadLetterIndex(desk);  // the first letter ends the function
          return;
        }
        continue;  // the name dialog again, for another letter
    }
  }
}

void ModifyLetters(LetterDesk& desk) {
  Correspondence& c = desk.letters;
  while (true) {
    if (LoadLetterIndex(desk) == ListLoad::kNoFile || !ChooseLetter(desk)) {
      return;
    }
    if (int e = c.file.Read(c.current_record, c.record); e != 0) {
      ShowLetterError(desk, "ModifyLetter",
                      "Cannot read the letter: " + platform::DosErrorText(e) + ".");
      return;
    }
    UnpackLetter(c.record, c.current_name, c.lines);
    (void)EditAndStore(desk, c.current_record, false);
  }
}

void DeleteLetters(LetterDesk& desk) {
  Correspondence& c = desk.letters;
  if (LoadLetterIndex(desk) == ListLoad::kNoFile) {
    return;
  }
  while (ChooseLetter(desk)) {
    if (int e = c.file.Read(c.current_record, c.record); e != 0) {
      ShowLetterError(desk, "DeleteLetter",
                      "Cannot read the letter: " + platform::DosErrorText(e) + ".");
      return;
    }
    if (!IsActiveLetter(c.record)) {
      continue;  // deleted earlier in this run: marking it again would cut its name
    }
    UnpackLetter(c.record, c.current_name, c.lines);
    c.current_name = static_cast<char>(kDeletedMark) + c.current_name;
    PackLetter(c.record, c.current_name, c.lines);
    if (int e = c.file.Write(c.current_record, c.record); e != 0) {
      ShowLetterError(desk, "DeleteLetter",
                      "Letter not deleted: " + platform::DosErrorText(e) + ".");
    }
  }
}

}  // namespace

int EditLetter(LetterDesk& desk) {
  int exit_key = 0;
  EditText(desk.screen, desk.letters.lines, 70, 20, 70, 1, exit_key, kLetterLineWidth);
  return exit_key;
}

void NewLetter(LetterDesk& desk) {
  InFunctionWindow(desk, [&] { CreateLetters(desk); });
}

void ModifyLetter(LetterDesk& desk) {
  InFunctionWindow(desk, [&] { ModifyLetters(desk); });
}

void DeleteLetter(LetterDesk& desk) {
  InFunctionWindow(desk, [&] { DeleteLetters(desk); });
}

}  // namespace torb::letters

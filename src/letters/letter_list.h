// The list of letters: loading it from the letter file and keeping it in
// order of the letter names.
#pragma once

#include <string>
#include <vector>

#include "letters/correspondence.h"

namespace torb::letters {

enum class ListLoad {
  kLoaded,  // the list holds every active letter of the first 40 records
  kFull,    // a 40th active letter was met: "Too many existing letters." was
            // shown and the list holds the first 39; the file stays open
  kNoFile,  // the file could not be opened or read: the error screen was
            // shown, the list is empty and no file is open
};

// LoadLetterIndex: empties the text buffer and the list, (re)opens
// LocateDataFile("ENVLTR.DAT") (created empty when it is found nowhere) and
// lists the active letters of its first 40 records. The file stays open.
// A damaged file lists what its records hold and never fails the load.
ListLoad LoadLetterIndex(LetterDesk& desk);

// InsertLetterKey: puts the key into the list after every key whose first
// 8 characters are less or equal and before the first greater one
// (character codes from the left, upper and lower case distinct).
void InsertLetterKey(std::vector<std::string>& index, const std::string& key);

// Shows the error screen with the message and place label.
void ShowLetterError(LetterDesk& desk, std::string_view location, std::string_view message);

}  // namespace torb::letters

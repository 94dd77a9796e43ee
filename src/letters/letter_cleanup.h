// "Clean Letter File": the letter file without its deleted records.
#pragma once

#include "letters/correspondence.h"

namespace torb::letters {

// Copies the active records of "ENVLTR.DAT", in their order and numbered
// 1, 2, 3, ..., into "ENVLTR.NEW" beside it, forces that to the disk and
// renames it over "ENVLTR.DAT" in one step, under a "SYSTEM WORKING" panel
// with a progress mark per record. When any step fails, "ENVLTR.DAT" stays
// as it was, "ENVLTR.NEW" is removed and the error screen says so. True
// when the file was cleaned up.
bool CleanLetterFile(LetterDesk& desk);

// The "SYSTEM WORKING" panel (rows 11-16, columns 26-50) with its first mark.
void DrawCleanPanel(screen::Screen& screen);
// The progress mark of record r on row 14: columns 27 to 49, then again
// from 27.
void MarkCleanProgress(screen::Screen& screen, int r);

}  // namespace torb::letters

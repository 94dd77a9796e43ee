// The correspondence menu (F7 on the main screen): create, modify, print
// and delete form letters and clean up the letter file.
#pragma once

#include "letters/correspondence.h"
#include "screen/keys.h"

namespace torb::letters {

// The menu's functions, numbered as its items from the top.
enum class LetterFunction { kCreate = 1, kModify, kPrint, kDelete, kCleanFile };

// CorrespondenceMenu: the "CORRESPONDENCE" menu until Esc. F1 shows its
// help box, F5 runs desk.setup_printer. Before each function the address
// book is loaded again; after it the address file is closed (the caller
// loads the book again when the menu returns). After "Print a letter" and
// "Clean Letter File" the record last read from the address file (the
// letter's addressee after a print) is put into the draft's address and
// return address, so the main screen shows it ready for its envelope.
// Returns at once when loading the book found more addresses than it takes
// (the error screen said so).
void CorrespondenceMenu(LetterDesk& desk);

// CorrespondenceHelp: the menu's help box until Esc.
void CorrespondenceHelp(LetterDesk& desk);

// RunLetterFunction: runs the menu function inside the framed letter window
// and returns the key that ended the last letter list: a character key
// (Enter, Esc) or an extended one; no key (code 0) when no list ran.
screen::Key RunLetterFunction(LetterDesk& desk, LetterFunction function);

// Copies the book's record buffer into the draft: address fields 1-7, the
// return-address flag, the return address when the flag is set, phone and
// comments, each trimmed. A deleted record leaves the draft as it was.
void ShowRecordOnMainScreen(const addressbook::AddressRecord& record, entry::AddressDraft& draft);

}  // namespace torb::letters

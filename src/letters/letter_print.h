// "Print a letter": one stored letter printed for one address of the book,
// with its merge variables filled in from that address and today's date.
#pragma once

#include <string_view>

#include "addressbook/address_record.h"
#include "entry/address_draft.h"
#include "letters/correspondence.h"
#include "letters/mail_merge.h"
#include "models/printer_type.h"
#include "platform/system/clock.h"

namespace torb::letters {

// True for the printer types that get no "Prepare Printer" prompt and end a
// letter with a form feed (the page-fed models); the others end it with CR LF.
bool IsPagePrinter(models::PrinterType printer_type);

// The merge values of an address record (every field trimmed, the phone in
// phone format) and the date in words of `today`. The MY_ values are the
// record's return address, or `sender` when the record's return-address
// fields are all blank.
MergeValues MergeValuesOf(const addressbook::AddressRecord& record, const platform::Date& today,
                          const entry::ReturnFields& sender = {});

// PrintLetter: menu item 3. Loads the list, lets the user choose a letter
// and an addressee and prints it. The addressee stays the book's record
// last read (book.buffer), for the menu to put on the main screen. Returns
// the key that ended the last letter list; no key when no list was shown.
screen::Key PrintLetter(LetterDesk& desk);

// How ChooseRecipient ended.
enum class Recipient {
  kChosen,   // the chosen record is read into book.buffer
  kNoList,   // the book is empty: no list was shown; the letter prints
             // with the record last read
  kLeft,     // the user left the list with Esc
  kNotRead,  // the chosen record could not be read: the error screen said so
};

// ChooseRecipient: the list of the address book, until the user chooses an
// address or leaves it. A pick of an address another program changed or
// deleted meanwhile says so and lists the book again.
[[nodiscard]] Recipient ChooseRecipient(LetterDesk& desk);

// True when the letter is printed after ChooseRecipient ended with `recipient`.
inline bool PrintsTo(Recipient recipient) {
  return recipient == Recipient::kChosen || recipient == Recipient::kNoList;
}

// PreparePrinterPrompt: "Prepare Printer / Press [◄─┘] / To Print" until
// Enter or + (true) or Esc (false).
bool PreparePrinterPrompt(LetterDesk& desk);

// PrintLetterText: the prompt (unless `page_printer`), the printer check,
// then every line up to the last non-empty one, trimmed, merged and
// wrapped, each printed line as five blanks and the text one line further
// down; then the end of the letter. A letter of more printed lines than a
// page holds (printing::kPageLines) breaks into pages: a form feed ends
// each full page, and on a sheet-fed printer (not `page_printer`) the
// next-sheet prompt of the listing asks for the next sheet. Nothing more is
// sent once the user skips at the check, presses Esc while printing or at
// a next-sheet prompt (the end of the letter is not sent then).
void PrintLetterText(LetterDesk& desk, bool page_printer);

// Where a letter being printed stands on its page.
struct LetterPage {
  bool page_printer = false;
  int lines = 0;  // printed lines on the sheet so far
};

// Prints one merged line in pieces of at most 75 characters, breaking the
// page before a piece that does not fit on it. Returns the print status
// after it (kAborted also when the user left the next-sheet prompt with
// Esc).
printing::PrintStatus PrintWrapped(LetterDesk& desk, std::string_view line, LetterPage& page);

}  // namespace torb::letters

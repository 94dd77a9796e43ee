// What the letter functions share: the state they keep for the whole run
// (the letter list, the chosen letter, the text buffer, the open letter
// file, the remembered list positions) and what they need of the rest of
// the program (LetterDesk).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "addressbook/address_book.h"
#include "entry/address_draft.h"
#include "entry/screen_context.h"
#include "letters/letter_file.h"
#include "letters/letter_record.h"
#include "platform/files/file_system.h"
#include "platform/system/clock.h"
#include "printing/output_channel.h"
#include "screen/keys.h"
#include "screen/screen.h"

namespace torb::letters {

inline constexpr int kLetterListRoom = 40;     // entries the list has room for
inline constexpr int kMaxListedLetters = 39;   // letters the list takes
inline constexpr int kLetterRecordsRead = 40;  // records of the file the list looks at

// The state of the letter functions for the whole run.
struct Correspondence {
  // Keys of the active letters, Name (8) + Number (3), in order of their
  // first 8 characters (equal names in file order); position p is
  // index[p - 1]; count() is its size.
  std::vector<std::string> index;
  // The listed letters' records as the list was loaded from them, by
  // record number: what a pick is checked against.
  std::map<int, LetterRecord> loaded_records;
  LetterLines lines;                          // the text being edited or printed
  std::string current_name;                   // name of the letter being worked on
  int current_record = 0;                     // its record number in the letter file
  int list_choice = 0;                        // first marked item of the lists
  int menu_choice = 0;                        // the menu item chosen last time
  LetterFile file;                            // open from a list load to the end of its function
  LetterRecord record = BlankLetterRecord();  // the record buffer
  bool list_full = false;                     // the last load met more letters than the list takes

  int count() const { return static_cast<int>(index.size()); }
};

// What the letter functions need of the program.
struct LetterDesk {
  screen::Screen& screen;
  platform::FileSystem& fs;
  platform::Clock& clock;         // today's date for ^DATE^
  entry::AddressDraft& draft;     // the main screen's address: a printed
                                  // letter's addressee is put there
  entry::ScreenContext& context;  // start-up directory, list frame style
  addressbook::AddressBook& book;
  printing::OutputChannel& channel;
  printing::Printer& printer;  // the program's: a fault's dialog may change it
  // F5 in the menu: the printer setup with its window at row 5, column 10,
  // then the printer name refreshed wherever it shows. May be empty.
  std::function<void()> setup_printer;
  Correspondence& letters;
  // The return address of a letter whose addressee has none (all empty:
  // no sender is kept).
  entry::ReturnFields sender{};
};

}  // namespace torb::letters

// The address book: the address file "ENV.DAT" (address_record.h), open for
// the whole run, and the sorted index of its active records. Every change
// writes one record at the place it was read from (or appends a new one),
// then the file is closed, opened again and the index rebuilt, so the index
// always matches the file.
//
// Another torb may work on the same file. Every change runs under the
// file's lock on the file that is at the path then, loaded afresh first,
// so that what the other program wrote is seen and kept; the lock is let
// go before any error screen waits for a key.
//
// A write that fails is shown on the error screen with a plain message and
// the file keeps its earlier contents. A call that loads the file again and
// finds more active addresses than the book can take shows that on the
// error screen and says so in its result (kTooMany); the caller then ends
// the program.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "addressbook/address_record.h"
#include "entry/address_draft.h"
#include "entry/form_entry.h"
#include "entry/screen_context.h"
#include "files/data_file.h"
#include "platform/files/file_system.h"
#include "screen/screen.h"
#include "screen/window_store.h"

namespace torb::addressbook {

inline constexpr const char* kAddressFileName = "ENV.DAT";
inline constexpr const char* kCompactFileName = "ENV.NEW";
inline constexpr int kMaxAddresses = 200;  // active records the index holds

struct AddressBook {
  // Index keys of the active records (kKeyLength characters each), in order;
  // the last three characters are the record's place in the file. Position
  // p of the list (1-based) is index[p - 1].
  std::vector<std::string> index;
  int count() const { return static_cast<int>(index.size()); }
  // The active records as the index was built from them (encoded), by
  // record number: what a list drawn from the index shows, so that a pick
  // can be checked against the file as it is when the user picks.
  std::map<int, std::string> loaded_records;

  std::string path;                 // full name of the open address file
  platform::FileHandle handle = 0;  // 0 when the file is not open
  bool read_only = false;           // opened for reading only
  bool complete = false;            // every record of the file was read into the index
  int records_in_file = 0;          // whole records, a cut-off last one counted
                                    // when more than half of it is there
  platform::FileInfo loaded_as;     // the file as it was when the index was built
  AddressRecord buffer;             // the record last read
  int chosen = 0;                   // position picked by the last ChooseAddress
  int chosen_number = 0;            // the record it stood for, and that record as
  std::string chosen_bytes;         // read, to find it again after a clean-up
};

// The windows the book's functions draw on.
using entry::kMainWindow;
inline constexpr screen::Rect kListWindow{9, 15, 22, 64};

// The screens that ModifyAddress runs. The shell passes its address screen
// and its RETURN ADDRESS window; both edit the draft they are given and
// return how the form ended.
struct AddressScreens {
  std::function<entry::FormResult(entry::AddressDraft&)> edit_address;
  std::function<entry::FormResult(entry::AddressDraft&)> edit_return_address;
};

// What the address list is opened for: it picks the list's title.
enum class ListMode { kChoose, kModify, kDelete };

// Where a data file is opened: files::LocateDataFile (files/data_file.h).
using files::LocateDataFile;

enum class LoadResult {
  kLoaded,      // the index matches the file; the file is open
  kUnreadable,  // the file could not be opened or read; the index holds
                // what could be read (nothing when it could not be opened)
  kTooMany,     // more than 200 active records: error screen shown, the
                // file closed; the program ends
};

// How a change to the book ended.
enum class [[nodiscard]] ChangeResult{
    kDone,     // done, or nothing to do
    kFailed,   // not done: the error screen said why; the file is unchanged
    kTooMany,  // the file holds more than 200 active records: the error
               // screen said so; the program ends
};

// (Re)opens LocateDataFile("ENV.DAT") (creating it empty in the start-up
// directory when it is found nowhere) and rebuilds the index. A damaged
// file (a cut-off record, a wrong record-number field, any bytes) loads as
// far as its records go. A read-only file is opened for reading only; the
// book then takes no change (each attempt says so on the error screen), and
// neither does a book whose file could not be read to the end.
LoadResult LoadAddressBook(AddressBook& book, platform::FileSystem& fs, screen::Screen& screen,
                           const std::string& home_path);

// Closes the address file if it is open.
void CloseAddressFile(AddressBook& book, platform::FileSystem& fs);

// Loads the book again when the file at its path is no longer the one the
// index was built from (another program changed or replaced it). kLoaded
// when nothing needed loading.
LoadResult RefreshAddressBook(AddressBook& book, platform::FileSystem& fs, screen::Screen& screen,
                              const std::string& home_path);

// Runs `change` under the address file's lock, on the book loaded afresh
// from the file at the path (without an error screen), when that book can
// take a change; loads it again afterwards. Returns "" or the message for
// the error screen, which the caller shows once the lock is let go: what
// `change` returned, or "<what> - <why>" when the lock could not be had
// (another program held it past the wait) or the file cannot be written. A
// book with too many records is reported here and makes `too_many` true.
struct [[nodiscard]] FileChange {
  std::string why;
  bool too_many = false;
};
FileChange ChangeAddressFile(AddressBook& book, platform::FileSystem& fs, screen::Screen& screen,
                             const std::string& home_path, std::string_view what,
                             const std::function<std::string()>& change);

// The record of the file that holds `original` (an encoded record, its
// record-number field aside) and is not deleted: `hint` when it still does,
// else the first such record; 0 when none does. Reads into book.buffer.
int FindRecord(AddressBook& book, platform::FileSystem& fs, int hint, const std::string& original);

// What became of the address a list showed at position p of the index.
struct [[nodiscard]] PickedAddress {
  int record = 0;                           // where it is on file now (read into book.buffer); 0
                                            // when another program changed or deleted it since
  std::string shown;                        // the record as the list showed it (encoded)
  LoadResult loaded = LoadResult::kLoaded;  // the reload of a changed file
};

// Finds the address that position p of the list showed in the file as it
// is now (loaded again first when another program changed it): at its own
// place, or at another after a clean-up. Reads it into book.buffer.
PickedAddress FindPickedAddress(AddressBook& book, platform::FileSystem& fs, screen::Screen& screen,
                                const std::string& home_path, int position);

// The position of record r in the index, 0 when it is not there.
int PositionOfRecord(const AddressBook& book, int r);

// Record access for the listing and the letters: reads record n (1-based)
// into book.buffer; kInvalidData when there is no such record.
platform::Result<void> ReadRecord(AddressBook& book, platform::FileSystem& fs, int n);

// The record that position p of the index (1-based) stands for, or 0 when
// there is no such position.
int RecordAtPosition(const AddressBook& book, int position);

// Reads the record at position p of the index into `record` (and
// book.buffer); false when it cannot be read.
bool ReadRecordAtPosition(AddressBook& book, platform::FileSystem& fs, int position,
                          AddressRecord& record);

// Writes book.buffer as record n, forced to the disk. On failure puts the
// file back as it was.
platform::Result<void> WriteRecord(AddressBook& book, platform::FileSystem& fs, int n);

// Copies the draft's address and return address into book.buffer (every
// field but the record number; return fields blank without the flag).
void FillAddressRecord(AddressBook& book, const entry::AddressDraft& draft);

// Puts a key into book.index at its place: after every key whose first 62
// characters are less or equal, before the first greater one.
void InsertIndexKey(AddressBook& book, const std::string& key);

enum class StoreResult {
  kStored,    // appended as a new record
  kOnFile,    // the same name and city are on file; nothing written
  kBookFull,  // the file holds 200 records: error screen shown
  kFailed,    // the write failed: error screen shown, file unchanged
  kTooMany,   // the file holds more than 200 active records: error screen
              // shown; the program ends
};

// Stores the draft's address as a new record unless an address with the
// same name and city is on file. Called before every envelope is printed;
// the envelope prints whatever the result.
StoreResult StoreNewAddress(AddressBook& book, platform::FileSystem& fs, screen::Screen& screen,
                            const std::string& home_path, const entry::AddressDraft& draft);

// Why ChooseAddress chose no address.
enum class NoChoice {
  kLeft,       // the user left the list with Esc
  kEmptyBook,  // there was nothing to list; a file that could not be opened
               // or read to the end said so on the error screen
  kNotRead,    // the chosen address could not be read: the error screen said why
  kTooMany,    // the file, loaded again, held too many addresses: the error
               // screen said so; the program ends
};

// What ChooseAddress ends with.
struct [[nodiscard]] AddressChoice {
  std::optional<AddressRecord> address;  // the chosen record, as read from the file
  NoChoice why = NoChoice::kLeft;        // why there is none
  // kTooMany when the file, loaded again because it had changed, held too
  // many addresses (the list still showed what was loaded); the program
  // ends, after using an address that was chosen all the same.
  LoadResult loaded = LoadResult::kLoaded;
};

// The list of addresses for F2, F3 and F4 (`mode` picks the title), until
// the user chooses one or leaves with Esc (at once for an empty book). The
// chosen record is also left in book.buffer and remembered in book.chosen,
// for DeleteAddress and ModifyAddress. Sets the context's list frame style.
AddressChoice ChooseAddress(AddressBook& book, platform::FileSystem& fs, screen::Screen& screen,
                            entry::ScreenContext& context, ListMode mode);

// Copies a record into the draft's address fields, each trimmed; the
// return address only when the record's flag is set. What F2 puts on the
// main screen before the envelope is printed.
void CopyRecordToDraft(const AddressRecord& record, entry::AddressDraft& draft);

// One line of the list for an index key: 31 characters of name, "│", 14 of
// city (CP437).
std::string ListLine(const std::string& key);

// Marks the chosen record deleted (byte 0 becomes 255, the rest stays),
// clears the draft (which holds the chosen address) and reloads the book.
// kFailed when the write failed (shown on the error screen; the record is
// unchanged).
ChangeResult DeleteAddress(AddressBook& book, platform::FileSystem& fs, screen::Screen& screen,
                           const std::string& home_path, entry::AddressDraft& draft);

// Lets the user change the chosen address (in the draft) on the address
// screen and writes it back over the same record; PgUp, F9 or Esc on the
// address screen, or PgUp on the RETURN ADDRESS window, writes nothing.
// The draft is cleared afterwards when it was written. kFailed when the
// write failed (shown on the error screen; the record is unchanged).
ChangeResult ModifyAddress(AddressBook& book, platform::FileSystem& fs, screen::Screen& screen,
                           const entry::ScreenContext& context, entry::AddressDraft& draft,
                           const AddressScreens& screens);

// The Name and City fields of a record at their full width, as the rule
// that an address is stored once compares them.
std::string NameAndCity(const AddressRecord& record);

// The place of a new address in a file of `records_in_file` records of
// which `active` are active: record 1 when none is (a file of deleted
// records only is written over from the start), else the one after the
// last; 0 when the file holds 200 records and takes no more.
int NewRecordNumber(int active, int records_in_file);

// Makes `records` (each kRecordSize bytes, in file order) the whole address
// file at `path` in one step: they go into "ENV.NEW" beside the file the
// path names (through a link: the link stays), made with the old file's
// mode, one write a record, forced to the disk and renamed over it. The
// error is that of the failed step; then the address file is as it was.
// Either way "ENV.NEW" is gone afterwards. The file must not be open.
platform::Result<void> ReplaceAddressFile(platform::FileSystem& fs, const std::string& path,
                                          const std::vector<std::string>& records);

// Copies the active records, renumbered 1, 2, 3, ..., into "ENV.NEW" beside
// the address file, forces it to the disk and renames it over "ENV.DAT" in
// one step, showing a "SYSTEM WORKING" panel with progress marks. If any
// step fails, "ENV.DAT" stays as it was (the failure is shown on the error
// screen). Either way "ENV.NEW" is gone afterwards and the book is loaded
// again. kFailed when the file was not cleaned up.
ChangeResult CompactAddressFile(AddressBook& book, platform::FileSystem& fs, screen::Screen& screen,
                                entry::ScreenContext& context);

}  // namespace torb::addressbook

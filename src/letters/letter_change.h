// Changes of the letter file while another torb may work on it too: each
// runs under the file's lock, on the file that is at the path then.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "letters/correspondence.h"
#include "letters/letter_file.h"
#include "platform/files/file_system.h"
#include "screen/screen.h"

namespace torb::letters {

// Runs `body` under the letter file's lock with desk.letters.file opened
// afresh on the file at the path (a body that finds it closed could not
// open it). The error is that of the lock when it could not be had
// (kSharingViolation: another program held it past the wait); the body did
// not run then. `replaced` (may be null) tells whether the file
// now open is another one than the one open before, as after another
// program's clean-up. No error screen may wait for a key inside `body`.
platform::Result<void> WithLetterFileLocked(LetterDesk& desk, const std::function<void()>& body,
                                            bool* replaced = nullptr);

// The letter file as a change outside the letter functions reaches it (the
// command line): the screen a wait for the lock is shown on, the data
// home, and the LetterFile the change works through.
struct LetterFilePlace {
  screen::Screen& screen;
  platform::FileSystem& fs;
  std::string home_path;
  LetterFile& file;
};

// WithLetterFileLocked for a LetterFilePlace: `place.file` is opened
// afresh on the file at the path, the same lock is taken.
platform::Result<void> WithLetterFileLocked(const LetterFilePlace& place,
                                            const std::function<void()>& body,
                                            bool* replaced = nullptr);

// The record a new letter becomes in the open file of `length` bytes:
// record 1 when none of the records the list looks at is an active letter,
// else the record after the last one (cut-off or not). May be above
// kMaxLetterRecords, which the caller refuses.
int NewLetterRecord(LetterFile& file, int64_t length);

// What became of the letter the list showed at the chosen place.
enum class ChosenLetter {
  kRead,        // read into desk.letters.record; current_record says where it is
  kGone,        // another program changed or deleted it: the error screen
                // said so at `location`, nothing was read
  kUnreadable,  // the file could not be read: the error screen said so
};

// Reads the letter that the list showed at current_record from the file
// that is at the path now (opened afresh when another program replaced
// it), at its own place or, after another program's clean-up, at its new
// one. What now sits in the chosen place may be another letter.
ChosenLetter ReadChosenLetter(LetterDesk& desk, std::string_view location);

// Where a letter went, or why it did not.
struct LetterWrite {
  std::optional<platform::DosError> error;  // of the lock, the open or the write
  int record = 0;                           // the record written
  bool gone = false;                        // the letter to change is no longer on file
  bool full = false;                        // a new letter found 200 records on file
  bool replaced = false;  // the file at the path was another one than the one open
};

// Writes `record` under the lock. A new letter (`original` empty) becomes
// record 1 when the file holds no active letter, else it goes after the
// last record. A changed or deleted letter goes over the record that holds
// `original` (the record as it was read, its number aside), found again
// when a clean-up renumbered it; when no record holds it any more, a
// changed letter (`keep_if_gone`) is stored as a new one and a deletion is
// refused (`gone`).
LetterWrite WriteLetterLocked(LetterDesk& desk, LetterRecord record, std::string_view original,
                              bool keep_if_gone);

}  // namespace torb::letters

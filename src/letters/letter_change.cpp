/*
 * Finds a letter by its contents, not by its record number, and changes the letter file under its
 * lock, since another program may renumber or replace the file in between. WithLetterFileLocked
 * takes the lock, puts the file now at the path into the shared LetterFile and then runs the body.
 * ReadChosenLetter searches without the lock and sets current_record, which WriteLetterLocked uses
 * as its first guess when it searches again under the lock. Failures under the lock are collected
 * in LetterWrite, for the caller to show once the lock is released.
 */
#include "letters/letter_change.h"

#include <memory>
#include <string>

#include "dialogs/lock_wait.h"
#include "files/data_file.h"
#include "letters/letter_list.h"

namespace torb::letters {
namespace {

// Whether two records hold the same letter, whatever their numbers say.
bool SameLetter(const std::string& a, std::string_view b) {
  if (a.size() != b.size() || a.size() < kLetterKeyWidth) {
    return false;
  }
  // The bytes between the two offsets are skipped because a letter that moves to another record
  // gets a new number there.
  return a.compare(0, kLetterNumberOffset, b, 0, kLetterNumberOffset) == 0 &&
         a.compare(kLetterTextOffset, std::string::npos, b, kLetterTextOffset) == 0;
}

// The record that holds `original` and is active: `hint` first, then the
// first from the start; 0 for none. `record` holds it afterwards.
int FindLetter(LetterFile& file, int records, int hint, std::string_view original,
               LetterRecord& record) {
  // Each try overwrites `record`, even one that fails, so after a return of 0 its content is not
  // the letter sought.
  auto holds = [&](int r) {
    return file.Read(r, record).ok() && IsActiveLetter(record) && SameLetter(record, original);
  };
  // The hint may lie past the end of a file that has since shrunk, hence the range check. Trying
  // it first also picks the chosen record when two letters are identical.
  if (hint >= 1 && hint <= records && holds(hint)) {
    return hint;
  }
  for (int r = 1; r <= records; ++r) {
    if (r != hint && holds(r)) {
      return r;
    }
  }
  return 0;
}

// Whether any of the records the letter list looks at is an active letter.
bool HasListedLetter(LetterFile& file, int64_t length) {
  const int records = std::min(ListedRecordCount(length), kLetterRecordsRead);
  LetterRecord record;
  for (int r = 1; r <= records; ++r) {
    if (file.Read(r, record).ok() && IsActiveLetter(record)) {
      return true;
    }
  }
  return false;
}

// Keeps the open letter file when it is still the one at `path`, else opens
// the one there (a failure leaves it closed). True when another file than
// the one open before is open now, as after another program's clean-up.
bool OpenFileAtPath(platform::FileSystem& fs, LetterFile& file, const std::string& path) {
  const platform::Result<platform::FileInfo> open_file = file.Identity();
  const bool was_open = open_file.ok();
  const platform::FileInfo at_path = was_open && file.path() == path
                                         ? fs.Stat(path).value_or(platform::FileInfo{})
                                         : platform::FileInfo{};
  // Device and inode are compared because a clean-up renames a new file over the path: the path
  // stays the same while the open handle still refers to the old file.
  const bool same = was_open && file.path() == path && at_path.exists &&
                    at_path.device == open_file->device && at_path.inode == open_file->inode;
  if (!same) {
    (void)file.Open(fs, path);
  }
  // A file opened where none was open before does not count as replaced.
  return was_open && !same;
}

}  // namespace

platform::Result<void> WithLetterFileLocked(const LetterFilePlace& place,
                                            const std::function<void()>& body, bool* replaced) {
  const std::string path = files::LocateDataFile(place.fs, place.home_path, kLetterFileName);
  const auto lock =
      dialogs::LockDataFile(place.screen, place.fs, path, platform::LockMissing::kCreateEmpty);
  if (!lock.ok()) {
    return platform::Fail(lock.error());
  }
  // The identity check must follow the lock; done earlier, another clean-up could still swap the
  // file before the body runs. `lock` lives to the end of the function, so it covers the body as
  // well.
  const bool other = OpenFileAtPath(place.fs, place.file, path);
  if (replaced != nullptr) {
    *replaced = other;
  }
  body();
  return {};
}

platform::Result<void> WithLetterFileLocked(LetterDesk& desk, const std::function<void()>& body,
                                            bool* replaced) {
  return WithLetterFileLocked(
      LetterFilePlace{desk.screen, desk.fs, desk.context.home_path, desk.letters.file}, body,
      replaced);
}

int NewLetterRecord(LetterFile& file, int64_t length) {
  // A file of 11002 bytes (two records and 100 bytes) with an active letter gives 4, as the
  // cut-off third record counts as stored. With no listed active letter the result is 1, and a
  // deleted record there is overwritten.
  return HasListedLetter(file, length) ? StoredRecordCount(length) + 1 : 1;
}

ChosenLetter ReadChosenLetter(LetterDesk& desk, std::string_view location) {
  Correspondence& c = desk.letters;
  const auto shown = c.loaded_records.find(c.current_record);
  (void)OpenFileAtPath(desk.fs, c.file,
                       files::LocateDataFile(desk.fs, desk.context.home_path, kLetterFileName));
  platform::Result<int64_t> length =
      c.file.is_open() ? c.file.Length() : platform::Fail(platform::DosError::kInvalidHandle);
  // The search needs the letter's text as the list loaded it, so a missing entry becomes an error
  // here, before `shown` is dereferenced below.
  if (length.ok() && shown == c.loaded_records.end()) {
    length = platform::Fail(platform::DosError::kInvalidData);
  }
  if (!length.ok()) {
    ShowLetterError(desk, location,
                    "Cannot read the letter: " + platform::DosErrorText(length.error()) + ".");
    return ChosenLetter::kUnreadable;
  }
  LetterRecord record;
  const int r =
      FindLetter(c.file, StoredRecordCount(*length), c.current_record, shown->second, record);
  if (r == 0) {
    ShowLetterError(desk, location, files::ChangedElsewhereText(KeyName(shown->second)));
    return ChosenLetter::kGone;
  }
  // Moving current_record to the place found lets a later write try the right record first.
  c.current_record = r;
  c.record = record;
  return ChosenLetter::kRead;
}

LetterWrite WriteLetterLocked(LetterDesk& desk, LetterRecord record, std::string_view original,
                              bool keep_if_gone) {
  LetterWrite w;
  LetterFile& file = desk.letters.file;
  auto write = [&] {
    if (!file.is_open()) {
      w.error = platform::DosError::kInvalidHandle;
      return;
    }
    const platform::Result<int64_t> size = file.Length();
    if (!size.ok()) {
      w.error = size.error();
      return;
    }
    const int64_t length = *size;
    const int stored = StoredRecordCount(length);
    // After this block a record of 0 means that a new one is needed: either `original` is empty or
    // its letter is gone and is to be kept.
    if (!original.empty()) {
      LetterRecord found;
      w.record = FindLetter(file, stored, desk.letters.current_record, original, found);
      if (w.record == 0 && !keep_if_gone) {
        w.gone = true;
        return;
      }
    }
    if (w.record == 0) {
      w.record = NewLetterRecord(file, length);
      // With 200 records stored and an active letter among those listed, the new record would be
      // 201, so nothing is written.
      if (w.record > kMaxLetterRecords) {
        w.full = true;
        return;
      }
    }
    // The number can be set only now, when the search or the append has settled the record.
    SetLetterNumber(record, w.record);
    if (const platform::Result<void> written = file.Write(w.record, record); !written.ok()) {
      w.error = written.error();
    }
  };
  if (const platform::Result<void> locked = WithLetterFileLocked(desk, write, &w.replaced);
      !locked.ok()) {
    // Without the lock `write` did not run, so this error replaces none that it set.
    w.error = locked.error();
  }
  return w;
}

}  // namespace torb::letters

/*
 * Fills the list of letters from the letter file and keeps it in name order. LoadLetterIndex
 * resets the shared state in desk.letters, opens the file and turns each active record into a key
 * of name and position, which InsertLetterKey puts in place. An open, length or read error goes
 * through Unavailable, so kNoFile leaves no half-built list behind.
 */
#include "letters/letter_list.h"

#include <algorithm>

#include "dialogs/error_screen.h"
#include "files/data_file.h"
#include "platform/codepage/cp437.h"

namespace torb::letters {
namespace {

std::string_view NamePart(std::string_view key) {
  return key.substr(0, std::min<size_t>(key.size(), kLetterNameWidth));
}

ListLoad Unavailable(LetterDesk& desk, platform::DosError dos_error) {
  (void)desk.letters.file.Close();
  desk.letters.index.clear();
  desk.letters.loaded_records.clear();
  ShowLetterError(desk, "OpenFile",
                  "Cannot use ENVLTR.DAT: " + platform::DosErrorText(dos_error) + ".");
  return ListLoad::kNoFile;
}

}  // namespace

void InsertLetterKey(std::vector<std::string>& index, const std::string& key) {
  // upper_bound goes past equal names, so letters of the same name stay in the order they were
  // inserted, which during a load is record order.
  auto at = std::upper_bound(
      index.begin(), index.end(), key,
      [](const std::string& a, const std::string& b) { return NamePart(a) < NamePart(b); });
  index.insert(at, key);
}

void ShowLetterError(LetterDesk& desk, std::string_view location, std::string_view message) {
  dialogs::ShowErrorScreen(desk.screen, location, message);
}

ListLoad LoadLetterIndex(LetterDesk& desk) {
  Correspondence& c = desk.letters;
  c.lines.fill({});
  c.index.clear();
  c.loaded_records.clear();
  c.list_full = false;
  (void)c.file.Close();

  std::string path = files::LocateDataFile(desk.fs, desk.context.home_path, kLetterFileName);
  if (const platform::Result<void> opened = c.file.Open(desk.fs, path); !opened.ok()) {
    return Unavailable(desk, opened.error());
  }
  const platform::Result<int64_t> size = c.file.Length();
  if (!size.ok()) {
    return Unavailable(desk, size.error());
  }
  const int64_t length = *size;
  const int records = std::min(ListedRecordCount(length), kLetterRecordsRead);
  LetterRecord record;
  for (int r = 1; r <= records; ++r) {
    if (const platform::Result<void> read = c.file.Read(r, record); !read.ok()) {
      return Unavailable(desk, read.error());
    }
    if (!IsActiveLetter(record)) {
      continue;
    }
    // Tested before the insert, so the letter that is one too many is neither listed nor kept in
    // loaded_records, and later records are not read.
    if (c.count() == kMaxListedLetters) {
      c.list_full = true;
      ShowLetterError(desk, "OpenFile", "Too many existing letters.");
      return ListLoad::kFull;
    }
    InsertLetterKey(c.index, LetterKeyAt(record, r));
    // Stored under the record number, not the list position, because later inserts shift
    // positions.
    c.loaded_records[r] = record;
  }
  return ListLoad::kLoaded;
}

}  // namespace torb::letters

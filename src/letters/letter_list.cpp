#include "letters/letter_list.h"

#include <algorithm>

#include "files/data_file.h"
#include "dialogs/error_screen.h"
#include "platform/cp437.h"

namespace torb::letters {
namespace {

std::string_view NamePart(std::string_view key) {
  return key.substr(0, std::min<size_t>(key.size(), kLetterNameWidth));
}

ListLoad Unavailable(LetterDesk& desk, int dos_error) {
  desk.letters.file.Close();
  desk.letters.index.clear();
  desk.letters.loaded_records.clear();
  ShowLetterError(desk, "OpenFile",
                  "Cannot use ENVLTR.DAT: " + platform::DosErrorText(platform::DosErrorFromNumber(dos_error)) + ".");
  return ListLoad::kNoFile;
}

}  // namespace

void InsertLetterKey(std::vector<std::string>& index, const std::string& key) {
  auto at = std::upper_bound(index.begin(), index.end(), key,
                             [](const std::string& a, const std::string& b) {
                               return NamePart(a) < NamePart(b);
                             });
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
  c.file.Close();

  std::string path = files::LocateDataFile(desk.fs, desk.session.home_path, kLetterFileName);
  if (int e = c.file.Open(desk.fs, path); e != 0) {
    return Unavailable(desk, e);
  }
  int64_t length = 0;
  if (int e = c.file.Length(length); e != 0) {
    return Unavailable(desk, e);
  }
  const int records = std::min(ListedRecordCount(length), kLetterRecordsRead);
  LetterRecord record;
  for (int r = 1; r <= records; ++r) {
    if (int e = c.file.Read(r, record); e != 0) {
      return Unavailable(desk, e);
    }
    if (!IsActiveLetter(record)) {
      continue;
    }
    if (c.count() == kMaxListedLetters) {
      c.list_full = true;
      ShowLetterError(desk, "OpenFile", "Too many existing letters.");
      return ListLoad::kFull;
    }
    InsertLetterKey(c.index, LetterKeyAt(record, r));
    c.loaded_records[r] = record;
  }
  return ListLoad::kLoaded;
}

}  // namespace torb::letters

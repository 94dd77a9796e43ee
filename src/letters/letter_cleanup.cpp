/*
 * Rebuilds the letter file from its active records and swaps the result in by a rename.
 * CleanLetterFile loads the list, then does the rest under the file's lock: CopyActive gathers the
 * renumbered records in memory, WriteNewFile puts them into a temporary file, and the rename
 * replaces the old one. The old file is only read until that rename, so a failure before it costs
 * no letter. The error screen comes after the lock is released, because it may wait for a key.
 */
#include "letters/letter_cleanup.h"

#include <string>
#include <string_view>

#include "dialogs/error_screen.h"
#include "entry/text.h"
#include "files/data_file.h"
#include "files/file_services.h"
#include "letters/letter_change.h"
#include "letters/letter_list.h"
#include "letters/letter_screens.h"
#include "platform/codepage/cp437.h"
#include "screen/box.h"
#include "screen/window_store.h"

namespace torb::letters {
namespace {

constexpr screen::Rect kPanel{11, 26, 16, 50};
constexpr int kMarkRow = 14;
constexpr int kMarkColumn = 27;
// The panel's frame takes columns 26 and 50, which leaves the 23 columns between them.
constexpr int kMarkSpan = 23;  // marks run from column 27 to 49, then start again

}  // namespace

void DrawCleanPanel(screen::Screen& s) {
  const screen::ColorScheme& c = s.colors();
  screen::DrawBox(s, kPanel, {.style = screen::BoxSingle, .frame = c.frame, .fill = c.fill});
  const std::string working = "SYSTEM WORKING";
  s.PutText(working, 12, entry::CenterColumn(kPanel.left, kPanel.right, working), c.bright);
  s.PutText(platform::Cp437("░"), kMarkRow, kMarkColumn, c.text);
  s.ShowProgress();
}

void MarkCleanProgress(screen::Screen& s, int r) {
  // Record 23 lands on column 27 + 22 = 49 and record 24 on column 27 again. Record 1 redraws the
  // panel's first mark in the bar colour.
  s.PutText(platform::Cp437("░"), kMarkRow, kMarkColumn + (r - 1) % kMarkSpan, s.colors().bar);
  s.ShowProgress();
}

namespace {

// Writes the whole new file, forces it to the disk and closes it.
platform::Result<void> WriteNewFile(platform::FileSystem& fs, const files::Replacement& file,
                                    const std::string& bytes) {
  const platform::Result<platform::FileHandle> h = fs.CreateReplacement(file.temp, file.target);
  if (!h.ok()) {
    return platform::Fail(h.error());
  }
  platform::Result<void> done;
  // With no active letter there is nothing to write, and the new file stays empty.
  if (!bytes.empty()) {
    done = fs.Write(*h, bytes);
  }
  if (done.ok()) {
    // The data must be on the disk before the caller renames the file, or a crash could leave an
    // incomplete file under the real name.
    done = fs.Sync(*h);
  }
  const platform::Result<void> closed = fs.Close(*h);
  // The handle is closed after a failure too, but the earlier error is the one returned.
  return done.ok() ? closed : done;
}

// Copies the active records into one text, renumbered.
platform::Result<std::string> CopyActive(LetterDesk& desk) {
  Correspondence& c = desk.letters;
  const platform::Result<int64_t> length = c.file.Length();
  if (!length.ok()) {
    return platform::Fail(length.error());
  }
  // Counting a cut-off last record keeps its letter; Read fills the missing bytes with blanks.
  const int records = StoredRecordCount(*length);
  LetterRecord record;
  std::string out;
  int next = 1;
  for (int r = 1; r <= records; ++r) {
    if (const platform::Result<void> read = c.file.Read(r, record); !read.ok()) {
      // Skipping an unreadable record would lose its letter at the rename, so the whole copy is
      // given up.
      return platform::Fail(read.error());
    }
    MarkCleanProgress(desk.screen, r);
    if (IsActiveLetter(record)) {
      // Only copied records advance the number: active records 1, 3 and 4 become 1, 2 and 3.
      SetLetterNumber(record, next++);
      out += record;
    }
  }
  return out;
}

}  // namespace

bool CleanLetterFile(LetterDesk& desk) {
  screen::ScopedWindow window(desk.screen, kLetterWindow);
  DrawCleanPanel(desk.screen);
  Correspondence& c = desk.letters;
  bool cleaned = false;
  // A list too full to take another letter is still cleaned; only a missing file stops here.
  if (LoadLetterIndex(desk) != ListLoad::kNoFile) {
    // The copy is made under the lock from the file at the path then, so
    // that a letter another torb stored meanwhile is kept.
    platform::Result<void> done;
    auto clean = [&] {
      if (!c.file.is_open()) {
        done = platform::Fail(platform::DosError::kInvalidHandle);
        return;
      }
      const files::Replacement file =
          files::ReplacementFor(desk.fs, c.file.path(), kLetterCleanFileName);
      // A read-only file is refused explicitly, because a rename can depend on the rights to the
      // directory and succeed all the same.
      const platform::Result<std::string> bytes =
          c.file.read_only() ? platform::Fail(platform::DosError::kAccessDenied) : CopyActive(desk);
      done = bytes.ok() ? WriteNewFile(desk.fs, file, *bytes) : platform::Fail(bytes.error());
      (void)c.file.Close();
      // The old file is closed by now, so no handle of this program stays on the file being
      // replaced.
      if (done.ok()) {
        done = desk.fs.Rename(file.temp, file.target);  // replaces the old file in one step
      }
      // This covers a failed rename as well as a failed write. The result of the deletion is
      // dropped so that the first error is the one shown.
      if (!done.ok()) {
        (void)files::DeleteFile(desk.fs, file.temp);
      }
    };
    if (const platform::Result<void> locked = WithLetterFileLocked(desk, clean); !locked.ok()) {
      // `clean` did not run in this case and `done` still reads as success, so the lock's error
      // must be copied into it.
      done = locked;
    }
    if (!done.ok()) {
      constexpr std::string_view kUnchanged = " Letters unchanged.";
      std::string message =
          "Not cleaned: " + files::ChangeErrorText(kLetterFileName, done.error()) + ".";
      // "Not cleaned" says it already where the whole would not fit.
      if (message.size() + kUnchanged.size() <= dialogs::kErrorLineWidth) {
        message += kUnchanged;
      }
      ShowLetterError(desk, "CleanLetters", message);
    }
    cleaned = done.ok();
  }
  (void)c.file.Close();
  return cleaned;
}

}  // namespace torb::letters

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
#include "platform/cp437.h"
#include "screen/box.h"
#include "screen/window_store.h"

namespace torb::letters {
namespace {

constexpr screen::Rect kPanel{11, 26, 16, 50};
constexpr int kMarkRow = 14;
constexpr int kMarkColumn = 27;
constexpr int kMarkSpan = 23;  // marks run from column 27 to 49, then start again

}  // namespace

void DrawCleanPanel(screen::Screen& s) {
  const screen::ColorScheme& c = s.colors();
  screen::DrawBox(s, kPanel, {.style = screen::BoxSingle, .frame = c.frame, .fill = c.fill});
  const std::string working = "SYSTEM WORKING";
  s.PutText(working, 0, 12, entry::CenterColumn(kPanel.left, kPanel.right, working), c.bright);
  s.PutText(platform::Cp437("░"), 0, kMarkRow, kMarkColumn, c.text);
  s.ShowProgress();
}

void MarkCleanProgress(screen::Screen& s, int r) {
  s.PutText(platform::Cp437("░"), 0, kMarkRow, kMarkColumn + (r - 1) % kMarkSpan,
            s.colors().bar);
  s.ShowProgress();
}

namespace {

// Writes the whole new file, forces it to the disk and closes it; 0 or
// the DOS error number.
int WriteNewFile(platform::FileSystem& fs, const files::Replacement& file,
                 const std::string& bytes) {
  const platform::Result<platform::FileHandle> h = fs.CreateReplacement(file.temp, file.target);
  if (!h.ok()) {
    return platform::ErrorNumber(h);
  }
  int e = 0;
  if (!bytes.empty()) {
    e = platform::ErrorNumber(fs.Write(*h, bytes));
  }
  if (e == 0) {
    e = platform::ErrorNumber(fs.Sync(*h));
  }
  int c = platform::ErrorNumber(fs.Close(*h));
  return e != 0 ? e : c;
}

// Copies the active records into one text, renumbered; 0 or the DOS error.
int CopyActive(LetterDesk& desk, std::string& out) {
  Correspondence& c = desk.letters;
  int64_t length = 0;
  if (int e = c.file.Length(length); e != 0) {
    return e;
  }
  const int records = StoredRecordCount(length);
  LetterRecord record;
  int next = 1;
  for (int r = 1; r <= records; ++r) {
    if (int e = c.file.Read(r, record); e != 0) {
      return e;
    }
    MarkCleanProgress(desk.screen, r);
    if (IsActiveLetter(record)) {
      SetLetterNumber(record, next++);
      out += record;
    }
  }
  return 0;
}

}  // namespace

bool CleanLetterFile(LetterDesk& desk) {
  screen::ScopedWindow window(desk.screen, kLetterWindow);
  DrawCleanPanel(desk.screen);
  Correspondence& c = desk.letters;
  bool cleaned = false;
  if (LoadLetterIndex(desk) != ListLoad::kNoFile) {
    // The copy is made under the lock from the file at the path then, so
    // that a letter another torb stored meanwhile is kept.
    int e = 0;
    auto clean = [&] {
      if (!c.file.is_open()) {
        e = platform::DosNumber(platform::DosError::kInvalidHandle);
        return;
      }
      const files::Replacement file =
          files::ReplacementFor(desk.fs, c.file.path(), kLetterCleanFileName);
      std::string bytes;
      e = c.file.read_only() ? platform::DosNumber(platform::DosError::kAccessDenied) : CopyActive(desk, bytes);
      if (e == 0) {
        e = WriteNewFile(desk.fs, file, bytes);
      }
      c.file.Close();
      if (e == 0) {
        e = platform::ErrorNumber(desk.fs.Rename(file.temp, file.target));  // replaces the old file in one step
      }
      if (e != 0) {
        (void)files::DeleteFile(desk.fs, file.temp);
      }
    };
    if (int locked = WithLetterFileLocked(desk, clean); locked != 0) {
      e = locked;
    }
    if (e != 0) {
      constexpr std::string_view kUnchanged = " Letters unchanged.";
      std::string message = "Not cleaned: " + files::ChangeErrorText(kLetterFileName, e) + ".";
      // "Not cleaned" says it already where the whole would not fit.
      if (message.size() + kUnchanged.size() <= dialogs::kErrorLineWidth) {
        message += kUnchanged;
      }
      ShowLetterError(desk, "CleanLetters", message);
    }
    cleaned = e == 0;
  }
  c.file.Close();
  return cleaned;
}

}  // namespace torb::letters

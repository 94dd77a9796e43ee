// The clean-up behind F6: the active records, renumbered from 1, go into
// "ENV.NEW", which then takes the place of "ENV.DAT" in one rename. The old
// file is never deleted first, so a failure at any step leaves the book as
// it was.
#include <string>

#include "addressbook/address_book.h"
#include "addressbook/book_messages.h"
#include "files/data_file.h"
#include "files/error_screen.h"
#include "platform/cp437.h"
#include "screen/box.h"

namespace torb::addressbook {

using platform::FileSystem;

namespace {

constexpr screen::Rect kPanel{12, 26, 16, 50};
constexpr int kMarkRow = 15;
constexpr int kFirstMarkColumn = 27;
constexpr int kLastMarkColumn = 49;

void DrawPanel(screen::Screen& screen, entry::Session& session) {
  const screen::ColorScheme& colors = screen.colors();
  screen.PutText("[F6]-CleanUp Data File", 0, 23, 17, colors.bar);
  session.list_frame_style = 1;
  screen::DrawBox(screen, colors.fill, session.list_frame_style, colors.frame, 0, kPanel.top,
                  kPanel.left, kPanel.bottom, kPanel.right);
  screen.PutText("SYSTEM WORKING", 0, 13, 31, colors.bright);
  screen.ShowProgress();  // reading the book afresh may take a while
}

// The mark for record r: columns 27 to 49 for the first 23 records, then
// column 27 again for all later ones.
void MarkProgress(screen::Screen& screen, int r) {
  int column = kPanel.left + r;
  if (column > kLastMarkColumn) {
    column = kFirstMarkColumn;
  }
  screen.PutText(platform::Cp437("░"), 0, kMarkRow, column, screen.colors().bar);
  screen.ShowProgress();
}

// Copies the active records into the open new file; 0 or the DOS error.
int CopyActiveRecords(AddressBook& book, FileSystem& fs, screen::Screen& screen,
                      platform::FileHandle out) {
  int n = 1;
  for (int r = 1; r <= book.records_in_file; ++r) {
    if (int error = ReadRecord(book, fs, r); error != 0) {
      return error;
    }
    MarkProgress(screen, r);
    if (IsDeleted(book.buffer)) {
      continue;
    }
    book.buffer.number = RecordNumberField(n);
    const std::string bytes = EncodeRecord(book.buffer);
    size_t written = 0;
    int error = fs.Write(out, bytes, written);
    if (error == 0 && written < bytes.size()) {
      error = platform::kDosDiskFull;
    }
    if (error != 0) {
      return error;
    }
    ++n;
  }
  return 0;
}

// Writes "ENV.NEW" completely, forces it to the disk and renames it over the
// address file. On failure "ENV.NEW" is removed and the address file is as
// it was. Returns "", or the message for the error screen.
std::string Rewrite(AddressBook& book, FileSystem& fs, screen::Screen& screen) {
  // Beside the file a link names, so that the link stays; with the old
  // file's mode, so that a private book stays private.
  const files::Replacement file = files::ReplacementFor(fs, book.path, kCompactFileName);
  const std::string& new_path = file.temp;
  platform::FileHandle out = 0;
  int error = fs.CreateReplacement(new_path, file.target, out);  // a leftover is emptied
  if (error == 0) {
    error = CopyActiveRecords(book, fs, screen, out);
  }
  if (error == 0) {
    error = fs.Sync(out);
  }
  if (out != 0) {
    int closed = fs.Close(out);
    error = error != 0 ? error : closed;
  }
  CloseAddressFile(book, fs);
  if (error == 0) {
    error = fs.Rename(new_path, file.target);
  }
  if (error != 0) {
    (void)fs.Remove(new_path);
    return FailureMessage(kNotCleaned, error);
  }
  return {};
}

}  // namespace

bool CompactAddressFile(AddressBook& book, FileSystem& fs, screen::Screen& screen,
                        entry::Session& session) {
  screen::OpenWindow(screen, kMainWindow);
  DrawPanel(screen, session);

  // The whole clean-up holds the lock: the records copied are those on file
  // now, and no other program writes to the old file while it is copied.
  const std::string why = ChangeAddressFile(book, fs, screen, session, kNotCleaned,
                                            [&] { return Rewrite(book, fs, screen); });
  if (book.must_exit) {
    screen::CloseWindow(screen, kMainWindow);
    return false;
  }
  if (!why.empty()) {
    files::ERHDLR(screen, kCleanUpLocation, why, 0);
  }
  screen::CloseWindow(screen, kMainWindow);
  return why.empty();
}

}  // namespace torb::addressbook

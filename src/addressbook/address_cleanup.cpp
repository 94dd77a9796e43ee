// The clean-up behind F6: the active records, renumbered from 1, go into
// "ENV.NEW", which then takes the place of "ENV.DAT" in one rename. The old
// file is never deleted first, so a failure at any step leaves the book as
// it was.
#include <string>
#include <vector>

#include "addressbook/address_book.h"
#include "addressbook/book_messages.h"
#include "dialogs/error_screen.h"
#include "files/data_file.h"
#include "platform/codepage/cp437.h"
#include "screen/box.h"

namespace torb::addressbook {

using platform::FileSystem;

namespace {

constexpr screen::Rect kPanel{12, 26, 16, 50};
constexpr int kMarkRow = 15;
constexpr int kFirstMarkColumn = 27;
constexpr int kLastMarkColumn = 49;

void DrawPanel(screen::Screen& screen, entry::ScreenContext& context) {
  const screen::ColorScheme& colors = screen.colors();
  screen.PutText("[F6]-CleanUp Data File", 23, 17, colors.bar);
  context.list_frame_style = 1;
  screen::DrawBox(screen, kPanel,
                  {.style = context.list_frame_style, .frame = colors.frame, .fill = colors.fill});
  screen.PutText("SYSTEM WORKING", 13, 31, colors.bright);
  screen.ShowProgress();  // reading the book afresh may take a while
}

// The mark for record r: columns 27 to 49 for the first 23 records, then
// column 27 again for all later ones.
void MarkProgress(screen::Screen& screen, int r) {
  int column = kPanel.left + r;
  if (column > kLastMarkColumn) {
    column = kFirstMarkColumn;
  }
  screen.PutText(platform::Cp437("░"), kMarkRow, column, screen.colors().bar);
  screen.ShowProgress();
}

// The active records, renumbered 1, 2, 3, ..., encoded in file order; the
// error is that of a failed read.
platform::Result<std::vector<std::string>> ActiveRecords(AddressBook& book, FileSystem& fs,
                                                         screen::Screen& screen) {
  std::vector<std::string> records;
  for (int r = 1; r <= book.records_in_file; ++r) {
    if (platform::Result<void> read = ReadRecord(book, fs, r); !read.ok()) {
      return platform::Fail(read.error());
    }
    MarkProgress(screen, r);
    if (IsDeleted(book.buffer)) {
      continue;
    }
    book.buffer.number = RecordNumberField(static_cast<int>(records.size()) + 1);
    records.push_back(EncodeRecord(book.buffer));
  }
  return records;
}

// Replaces the address file by its active records. Returns "", or the
// message for the error screen; the file is as it was then.
std::string Rewrite(AddressBook& book, FileSystem& fs, screen::Screen& screen) {
  const platform::Result<std::vector<std::string>> records = ActiveRecords(book, fs, screen);
  CloseAddressFile(book, fs);
  const platform::Result<void> replaced =
      records.ok() ? ReplaceAddressFile(fs, book.path, *records) : platform::Fail(records.error());
  return replaced.ok() ? std::string() : FailureMessage(kNotCleaned, replaced.error());
}

}  // namespace

ChangeResult CompactAddressFile(AddressBook& book, FileSystem& fs, screen::Screen& screen,
                                entry::ScreenContext& context) {
  screen::ScopedWindow window(screen, kMainWindow);
  DrawPanel(screen, context);

  // The whole clean-up holds the lock: the records copied are those on file
  // now, and no other program writes to the old file while it is copied.
  const FileChange change = ChangeAddressFile(book, fs, screen, context.home_path, kNotCleaned,
                                              [&] { return Rewrite(book, fs, screen); });
  if (change.too_many) {
    return ChangeResult::kTooMany;
  }
  if (!change.why.empty()) {
    dialogs::ShowErrorScreen(screen, kCleanUpLocation, change.why);
    return ChangeResult::kFailed;
  }
  return ChangeResult::kDone;
}

}  // namespace torb::addressbook

// The list of addresses behind F2, F3 and F4, and the delete and modify
// operations on the address chosen from it.
#include <algorithm>
#include <string>
#include <vector>

#include "addressbook/address_book.h"
#include "addressbook/book_messages.h"
#include "dialogs/error_screen.h"
#include "entry/text.h"
#include "files/data_file.h"
#include "platform/codepage/cp437.h"
#include "screen/box.h"
#include "screen/keys.h"
#include "screen/pickbox.h"

namespace torb::addressbook {

using platform::FileSystem;

namespace {

constexpr int kNameCells = 31;
constexpr int kCityCells = 14;
constexpr int kListBottomMost = 20;

std::string ListTitle(ListMode list_mode) {
  switch (list_mode) {
    case ListMode::kModify:
      return "[F4] - Modify";
    case ListMode::kDelete:
      return "[F3] - Delete";
    case ListMode::kChoose:
      break;
  }
  return "[F2] - Choose to print";
}

// Whether an active record of the book, as loaded, has `tail` (not blank)
// as its unused tail.
bool TailOnFile(const AddressBook& book, const std::string& tail) {
  if (tail.find_first_not_of(' ') == std::string::npos) {
    return false;
  }
  return std::any_of(
      book.loaded_records.begin(), book.loaded_records.end(),
      [&](const auto& record) { return DecodeRecord(record.second).unused == tail; });
}

// Writes the buffer back over the chosen record, then clears the draft.
// The record is looked for in the file that is at the path when the lock is
// taken: after another program's clean-up it has another number. When it is
// no longer on file (another program changed or deleted it), a changed
// address is stored as a new record (`keep_if_gone`), so that the change is
// not lost; a deletion is refused. Reports a failure on the error screen.
// The record's unused tail, where a sync keeps its link to a card, is
// written as it is on file then (a sync may have set it meanwhile); a
// change stored anew keeps the tail it was chosen with unless an address
// on file has it, so that no two addresses share one link.
ChangeResult WriteBackChosen(AddressBook& book, FileSystem& fs, screen::Screen& screen,
                             const std::string& home_path, entry::AddressDraft& draft,
                             std::string_view location, std::string_view what, bool keep_if_gone) {
  const AddressRecord changed = book.buffer;
  const FileChange change = ChangeAddressFile(book, fs, screen, home_path, what, [&] {
    int r =
        book.chosen_bytes.empty() ? 0 : FindRecord(book, fs, book.chosen_number, book.chosen_bytes);
    std::string tail = r != 0 ? book.buffer.unused : changed.unused;
    if (r == 0 && keep_if_gone) {
      if ((r = NewRecordNumber(book.count(), book.records_in_file)) == 0) {
        return std::string(what) + " - Cannot store more than 200 addresses";
      }
      if (TailOnFile(book, tail)) {
        tail.clear();
      }
    }
    if (r == 0) {
      return std::string(what) + " - another torb changed or deleted it.";
    }
    book.buffer = changed;
    book.buffer.number = RecordNumberField(r);
    book.buffer.unused = tail;
    if (const platform::Result<void> written = WriteRecord(book, fs, r); !written.ok()) {
      return FailureMessage(what, written.error());
    }
    return std::string();
  });
  draft.Clear();
  if (!change.why.empty()) {
    dialogs::ShowErrorScreen(screen, location, change.why);
  }
  if (change.too_many) {
    return ChangeResult::kTooMany;
  }
  return change.why.empty() ? ChangeResult::kDone : ChangeResult::kFailed;
}

// Shows the list of the book's index and lets the user pick a line.
screen::PickResult RunAddressList(const AddressBook& book, screen::Screen& screen,
                                  entry::ScreenContext& context, ListMode mode) {
  std::vector<screen::PickItem> items;
  for (const std::string& key : book.index) {
    items.push_back({ListLine(key), 0});
  }
  screen::ScopedWindow window(screen, kListWindow);
  const screen::ColorScheme& colors = screen.colors();
  screen.PutText(ListTitle(mode), 21, 15, colors.bar);
  context.list_frame_style = 1;
  const screen::Rect list{kListWindow.top, kListWindow.left,
                          std::min(book.count() + 10, kListBottomMost), kListWindow.right};
  return screen::PickBox(
      screen, list, std::min(book.chosen, book.count()),
      {colors.text, context.list_frame_style, colors.frame, colors.bright, colors.bar}, items,
      screen::kEscOnly);
}

}  // namespace

void CopyRecordToDraft(const AddressRecord& r, entry::AddressDraft& draft) {
  auto& a = draft.address;
  a[entry::kName] = entry::TrimBoth(r.name);
  a[entry::kStreet1] = entry::TrimBoth(r.street1);
  a[entry::kStreet2] = entry::TrimBoth(r.street2);
  a[entry::kCity] = entry::TrimBoth(r.city);
  a[entry::kState] = entry::TrimBoth(r.state);
  a[entry::kZip] = entry::TrimBoth(r.zip);
  a[entry::kAttention] = entry::TrimBoth(r.attention);
  a[entry::kReturnFlag] = entry::TrimBoth(r.return_flag);
  if (!a[entry::kReturnFlag].empty()) {
    for (int i = 1; i <= entry::kReturnFieldCount; ++i) {
      draft.return_address[i] = entry::TrimBoth(r.return_address[i]);
    }
  }
  a[entry::kPhone] = entry::TrimBoth(r.phone);
  a[entry::kComments1] = entry::TrimBoth(r.comments1);
  a[entry::kComments2] = entry::TrimBoth(r.comments2);
}

std::string ListLine(const std::string& key) {
  std::string line = FitField(key, kKeyLength);
  return line.substr(0, kNameCells) + platform::Cp437("│") + line.substr(kLongField, kCityCells);
}

AddressChoice ChooseAddress(AddressBook& book, FileSystem& fs, screen::Screen& screen,
                            entry::ScreenContext& context, ListMode mode) {
  AddressChoice choice;
  book.chosen_bytes.clear();
  // Another torb may have changed the file.
  choice.loaded = RefreshAddressBook(book, fs, screen, context.home_path);
  while (true) {
    if (book.count() == 0) {
      // An empty book returns at once; a book that only looks empty because
      // its file could not be opened or read says so.
      if (book.handle == 0 || !book.complete) {
        dialogs::ShowErrorScreen(screen, kChooseLocation,
                                 std::string(kNoList) + " - " + WhyNotWritable(book));
      }
      choice.why = NoChoice::kEmptyBook;
      return choice;
    }
    const screen::PickResult result = RunAddressList(book, screen, context, mode);
    if (result.key == screen::Key::Char(screen::KeyEsc)) {
      choice.why = NoChoice::kLeft;
      return choice;
    }
    book.chosen = result.selection;
    const PickedAddress picked =
        FindPickedAddress(book, fs, screen, context.home_path, book.chosen);
    if (picked.loaded != LoadResult::kLoaded) {
      choice.loaded = picked.loaded;
    }
    if (picked.record != 0) {
      book.chosen = PositionOfRecord(book, picked.record);
      book.chosen_number = picked.record;
      book.chosen_bytes = picked.shown;
      choice.address = book.buffer;
      return choice;
    }
    if (choice.loaded == LoadResult::kTooMany) {
      choice.why = NoChoice::kTooMany;
      return choice;  // shown on the error screen; the program ends
    }
    if (picked.shown.empty() || book.handle == 0 || !book.complete) {
      const std::string why = WhyNotWritable(book);
      dialogs::ShowErrorScreen(screen, kChooseLocation,
                               why.empty()
                                   ? FailureMessage(kNotRead, platform::DosError::kInvalidData)
                                   : std::string(kNotRead) + " - " + why);
      choice.why = NoChoice::kNotRead;
      return choice;
    }
    // What the list showed is gone: say so, touch nothing, and list the
    // book as it is now.
    dialogs::ShowErrorScreen(
        screen, kChooseLocation,
        files::ChangedElsewhereText(entry::TrimBoth(DecodeRecord(picked.shown).name)));
  }
}

ChangeResult DeleteAddress(AddressBook& book, FileSystem& fs, screen::Screen& screen,
                           const std::string& home_path, entry::AddressDraft& draft) {
  // The mark goes in front of the name; the rest of the record stays.
  book.buffer.name = std::string(1, kDeletedMark) + draft.address[entry::kName];
  return WriteBackChosen(book, fs, screen, home_path, draft, kDeleteLocation, kNotDeleted, false);
}

ChangeResult ModifyAddress(AddressBook& book, FileSystem& fs, screen::Screen& screen,
                           const entry::ScreenContext& context, entry::AddressDraft& draft,
                           const AddressScreens& screens) {
  screen::ScopedWindow window(screen, kMainWindow);
  const screen::ColorScheme& colors = screen.colors();
  screen::DrawBox(screen, kMainWindow,
                  {.style = context.list_frame_style, .frame = colors.frame, .fill = colors.fill});
  using screen::Key;
  // A screen that is not there ends with no key, as a form with no field.
  auto run = [&draft](const std::function<entry::FormResult(entry::AddressDraft&)>& edit) {
    return edit ? edit(draft).last_key : Key{};
  };
  bool cancelled = false;
  const Key key = run(screens.edit_address);
  if (key == Key::Extended(screen::KeyPgUp) || key == Key::Extended(screen::KeyF9) ||
      key == Key::Char(screen::KeyEsc)) {
    cancelled = true;
  } else if (draft.WantsReturnAddress()) {
    // Esc on the RETURN ADDRESS window still writes; PgUp cancels.
    cancelled = run(screens.edit_return_address) == Key::Extended(screen::KeyPgUp);
  }
  if (cancelled) {
    return ChangeResult::kDone;
  }
  FillAddressRecord(book, draft);
  return WriteBackChosen(book, fs, screen, context.home_path, draft, kModifyLocation, kNotChanged,
                         true);
}

}  // namespace torb::addressbook

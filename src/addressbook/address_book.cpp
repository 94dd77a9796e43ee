// The address file and its index: opening and loading, record access, and
// storing a new address.
#include "addressbook/address_book.h"

#include <algorithm>
#include <memory>
#include <string>

#include "addressbook/book_messages.h"
#include "dialogs/error_screen.h"
#include "dialogs/lock_wait.h"
#include "entry/text.h"

namespace torb::addressbook {

using platform::DosError;
using platform::Fail;
using platform::FileSystem;

namespace {

// Opens the address file for reading and writing; a missing one is created
// empty, a read-only one is opened for reading.
platform::Result<void> OpenAddressFile(AddressBook& book, FileSystem& fs) {
  using platform::DosError;
  book.read_only = false;
  platform::Result<platform::FileHandle> handle =
      fs.Open(book.path, platform::OpenMode::kReadWrite);
  if (!handle.ok() && handle.error() == DosError::kFileNotFound) {
    handle = fs.Create(book.path);
  } else if (!handle.ok() && (handle.error() == DosError::kAccessDenied ||
                              handle.error() == DosError::kWriteProtected)) {
    handle = fs.Open(book.path, platform::OpenMode::kRead);
    book.read_only = handle.ok();
  }
  book.handle = handle.value_or(0);
  if (!handle.ok()) {
    return platform::Fail(handle.error());
  }
  return {};
}

platform::Result<int64_t> FileLength(AddressBook& book, FileSystem& fs) {
  if (book.handle == 0) {
    return Fail(DosError::kInvalidHandle);
  }
  return fs.Size(book.handle);
}

// Reads `count` bytes at `offset` (fewer at the end of the file).
platform::Result<std::string> ReadAt(AddressBook& book, FileSystem& fs, int64_t offset,
                                     size_t count) {
  if (auto at = fs.Seek(book.handle, offset, platform::SeekFrom::kStart); !at.ok()) {
    return Fail(at.error());
  }
  std::string bytes(count, ' ');
  const platform::Result<size_t> got =
      fs.Read(book.handle, std::span<char>(bytes.data(), bytes.size()));
  if (!got.ok()) {
    return Fail(got.error());
  }
  bytes.resize(*got);
  return bytes;
}

platform::Result<void> WriteAt(AddressBook& book, FileSystem& fs, int64_t offset,
                               std::string_view bytes) {
  if (auto at = fs.Seek(book.handle, offset, platform::SeekFrom::kStart); !at.ok()) {
    return Fail(at.error());
  }
  return fs.Write(book.handle, bytes);
}

// Closes and loads the file again, so that the index matches what is on
// the disk now.
LoadResult Reload(AddressBook& book, FileSystem& fs, screen::Screen& screen,
                  const std::string& home_path) {
  CloseAddressFile(book, fs);
  return LoadAddressBook(book, fs, screen, home_path);
}

bool SameNameAndCity(const std::string& key, const std::string& name_and_city) {
  return key.compare(0, kKeyOrderLength, name_and_city) == 0;
}

}  // namespace

std::string NameAndCity(const AddressRecord& record) {
  return FitField(record.name, kLongField) + FitField(record.city, kLongField);
}

int NewRecordNumber(int active, int records_in_file) {
  if (active == 0) {
    return 1;  // an empty book, or one of deleted records only: record 1 is free
  }
  return records_in_file + 1 > kMaxRecords ? 0 : records_in_file + 1;
}

void CloseAddressFile(AddressBook& book, FileSystem& fs) {
  if (book.handle != 0) {
    (void)fs.Close(book.handle);
    book.handle = 0;
  }
}

namespace {

// LoadAddressBook without the error screen.
LoadResult LoadIndex(AddressBook& book, FileSystem& fs, const std::string& home_path) {
  CloseAddressFile(book, fs);
  book.index.clear();
  book.loaded_records.clear();
  book.records_in_file = 0;
  book.complete = false;
  book.path = files::LocateDataFile(fs, home_path, kAddressFileName);
  if (!OpenAddressFile(book, fs).ok()) {
    return LoadResult::kUnreadable;
  }
  const platform::Result<int64_t> length = FileLength(book, fs);
  if (!length.ok()) {
    return LoadResult::kUnreadable;
  }
  const platform::Result<platform::FileInfo> loaded_as = fs.StatOpen(book.handle);
  book.loaded_as = loaded_as.value_or(platform::FileInfo{});
  if (!loaded_as.ok()) {
    return LoadResult::kUnreadable;
  }
  book.records_in_file = RecordsInLength(*length);

  int active = 0;
  for (int r = 1; r <= book.records_in_file; ++r) {
    if (!ReadRecord(book, fs, r).ok()) {
      return LoadResult::kUnreadable;  // the index keeps the records read so far
    }
    if (IsDeleted(book.buffer)) {
      continue;
    }
    if (++active > kMaxAddresses) {
      CloseAddressFile(book, fs);
      return LoadResult::kTooMany;
    }
    // The key names the place the record was read from, whatever its
    // record-number field says: a record is only ever written back there.
    InsertIndexKey(book, IndexKey(book.buffer, r));
    book.loaded_records[r] = EncodeRecord(book.buffer);
  }
  book.complete = true;
  return LoadResult::kLoaded;
}

void ReportTooMany(screen::Screen& screen) {
  dialogs::ShowErrorScreen(screen, "OpenFile", "Too many records on file.");
}

// Whether two encoded records hold the same address, whatever their
// record-number fields say (a clean-up renumbers records) and whatever
// their unused tails hold (a sync keeps a record's link to its card there,
// and may set it while the address is on the screen).
bool SameAddress(std::string_view a, std::string_view b) {
  auto address = [](std::string_view bytes) {
    AddressRecord record = DecodeRecord(bytes);
    record.number.clear();
    record.unused.clear();
    return EncodeRecord(record);
  };
  return address(a) == address(b);
}

}  // namespace

LoadResult LoadAddressBook(AddressBook& book, FileSystem& fs, screen::Screen& screen,
                           const std::string& home_path) {
  const LoadResult result = LoadIndex(book, fs, home_path);
  if (result == LoadResult::kTooMany) {
    ReportTooMany(screen);
  }
  return result;
}

LoadResult RefreshAddressBook(AddressBook& book, FileSystem& fs, screen::Screen& screen,
                              const std::string& home_path) {
  const std::string path = files::LocateDataFile(fs, home_path, kAddressFileName);
  const platform::FileInfo& then = book.loaded_as;
  const platform::FileInfo now = book.handle != 0 && path == book.path
                                     ? fs.Stat(path).value_or(platform::FileInfo{})
                                     : platform::FileInfo{};
  if (book.handle != 0 && path == book.path && now.exists && now.device == then.device &&
      now.inode == then.inode && now.size == then.size && now.mtime_seconds == then.mtime_seconds &&
      now.mtime_nanos == then.mtime_nanos) {
    return LoadResult::kLoaded;
  }
  return Reload(book, fs, screen, home_path);
}

FileChange ChangeAddressFile(AddressBook& book, FileSystem& fs, screen::Screen& screen,
                             const std::string& home_path, std::string_view what,
                             const std::function<std::string()>& change) {
  std::string why;
  LoadResult loaded = LoadResult::kLoaded;
  {
    const std::string path = files::LocateDataFile(fs, home_path, kAddressFileName);
    const auto lock = dialogs::LockDataFile(screen, fs, path, platform::LockMissing::kCreateEmpty);
    if (!lock.ok()) {
      return {FailureMessage(what, lock.error())};
    }
    loaded = LoadIndex(book, fs, home_path);
    if (loaded == LoadResult::kTooMany) {
      // reported below, once the lock is let go
    } else if (why = WhyNotWritable(book); !why.empty()) {
      // Without the whole file in the index a record could be written over
      // one that is in use, and a duplicate could not be recognised.
      why = std::string(what) + " - " + why;
    } else {
      why = change();
      loaded = LoadIndex(book, fs, home_path);
    }
  }
  if (loaded == LoadResult::kTooMany) {
    ReportTooMany(screen);
    return {why, true};
  }
  return {why};
}

int FindRecord(AddressBook& book, FileSystem& fs, int hint, const std::string& original) {
  auto holds = [&](int r) {
    return ReadRecord(book, fs, r).ok() && !IsDeleted(book.buffer) &&
           SameAddress(EncodeRecord(book.buffer), original);
  };
  if (hint >= 1 && hint <= book.records_in_file && holds(hint)) {
    return hint;
  }
  for (int r = 1; r <= book.records_in_file; ++r) {
    if (r != hint && holds(r)) {
      return r;
    }
  }
  return 0;
}

PickedAddress FindPickedAddress(AddressBook& book, FileSystem& fs, screen::Screen& screen,
                                const std::string& home_path, int position) {
  PickedAddress picked;
  const int r = RecordAtPosition(book, position);
  if (auto at = book.loaded_records.find(r); at != book.loaded_records.end()) {
    picked.shown = at->second;
  }
  // Another program may have changed the file while the list was up: what
  // now sits in the picked place may be another address.
  picked.loaded = RefreshAddressBook(book, fs, screen, home_path);
  if (!picked.shown.empty() && picked.loaded != LoadResult::kTooMany) {
    picked.record = FindRecord(book, fs, r, picked.shown);
  }
  return picked;
}

int PositionOfRecord(const AddressBook& book, int r) {
  for (int p = 1; p <= book.count(); ++p) {
    if (RecordAtPosition(book, p) == r) {
      return p;
    }
  }
  return 0;
}

int RecordAtPosition(const AddressBook& book, int position) {
  if (position < 1 || position > book.count()) {
    return 0;
  }
  return ParseRecordNumber(book.index[static_cast<size_t>(position - 1)]);
}

bool ReadRecordAtPosition(AddressBook& book, FileSystem& fs, int position, AddressRecord& record) {
  if (!ReadRecord(book, fs, RecordAtPosition(book, position)).ok()) {
    return false;
  }
  record = book.buffer;
  return true;
}

platform::Result<void> ReadRecord(AddressBook& book, FileSystem& fs, int n) {
  if (book.handle == 0) {
    return Fail(DosError::kInvalidHandle);
  }
  if (n < 1 || n > book.records_in_file) {
    return Fail(DosError::kInvalidData);
  }
  const platform::Result<std::string> bytes =
      ReadAt(book, fs, int64_t{n - 1} * kRecordSize, kRecordSize);
  if (!bytes.ok()) {
    return Fail(bytes.error());
  }
  book.buffer = DecodeRecord(*bytes);
  return {};
}

platform::Result<void> WriteRecord(AddressBook& book, FileSystem& fs, int n) {
  if (book.handle == 0) {
    return Fail(DosError::kInvalidHandle);
  }
  if (book.read_only) {
    return Fail(DosError::kAccessDenied);
  }
  if (n < 1) {
    return Fail(DosError::kInvalidData);
  }
  const platform::Result<int64_t> length = FileLength(book, fs);
  if (!length.ok()) {
    return Fail(length.error());
  }
  const int64_t old_length = *length;
  const int64_t offset = int64_t{n - 1} * kRecordSize;
  std::string before;  // the bytes the record replaces, to put back on failure
  if (offset < old_length) {
    platform::Result<std::string> old = ReadAt(book, fs, offset, kRecordSize);
    if (!old.ok()) {
      return Fail(old.error());
    }
    before = std::move(old).value();
  }
  // A record appended after a cut-off last one first fills that one up
  // with blanks, as its missing bytes read: a gap would leave NUL bytes in
  // its fields.
  const int64_t from = std::min(offset, std::max<int64_t>(old_length, 0));
  platform::Result<void> written =
      WriteAt(book, fs, from,
              std::string(static_cast<size_t>(offset - from), ' ') + EncodeRecord(book.buffer));
  if (written.ok()) {
    written = fs.Sync(book.handle);
  }
  if (!written.ok()) {
    // Put the file back as it was: the old bytes where the record went, the
    // old length.
    if (!before.empty()) {
      (void)WriteAt(book, fs, offset, before);
    }
    if (const platform::Result<int64_t> now = fs.Size(book.handle);
        now.ok() && *now != old_length) {
      (void)fs.Truncate(book.handle, old_length);
    }
    (void)fs.Sync(book.handle);
  }
  return written;
}

void FillAddressRecord(AddressBook& book, const entry::AddressDraft& draft) {
  AddressRecord& r = book.buffer;
  const auto& a = draft.address;
  r.name = ActiveName(a[entry::kName]);
  r.street1 = a[entry::kStreet1];
  r.street2 = a[entry::kStreet2];
  r.city = a[entry::kCity];
  r.state = a[entry::kState];
  r.zip = a[entry::kZip];
  r.attention = a[entry::kAttention];
  r.return_flag = entry::TrimBoth(a[entry::kReturnFlag]);
  for (int i = 1; i <= entry::kReturnFieldCount; ++i) {
    r.return_address[i] = r.return_flag.empty() ? std::string() : draft.return_address[i];
  }
  r.phone = entry::TrimBoth(a[entry::kPhone]);
  r.comments1 = entry::TrimBoth(a[entry::kComments1]);
  r.comments2 = entry::TrimBoth(a[entry::kComments2]);
}

void InsertIndexKey(AddressBook& book, const std::string& key) {
  // After every key whose name and city are less or equal: equal keys keep
  // file order. Character codes compare as unsigned bytes.
  auto at = std::upper_bound(book.index.begin(), book.index.end(), key,
                             [](const std::string& a, const std::string& b) {
                               return a.compare(0, kKeyOrderLength, b, 0, kKeyOrderLength) < 0;
                             });
  book.index.insert(at, key);
}

StoreResult StoreNewAddress(AddressBook& book, FileSystem& fs, screen::Screen& screen,
                            const std::string& home_path, const entry::AddressDraft& draft) {
  StoreResult result = StoreResult::kFailed;
  const FileChange change = ChangeAddressFile(book, fs, screen, home_path, kNotStored, [&] {
    book.buffer = AddressRecord{};
    FillAddressRecord(book, draft);
    const std::string name_and_city = NameAndCity(book.buffer);
    if (std::any_of(book.index.begin(), book.index.end(),
                    [&](const std::string& key) { return SameNameAndCity(key, name_and_city); })) {
      result = StoreResult::kOnFile;
      return std::string();
    }
    const int n = NewRecordNumber(book.count(), book.records_in_file);
    if (n == 0) {
      result = StoreResult::kBookFull;
      return std::string("Cannot store more than 200 addresses");
    }
    book.buffer.number = RecordNumberField(n);
    if (const platform::Result<void> written = WriteRecord(book, fs, n); !written.ok()) {
      return FailureMessage(kNotStored, written.error());
    }
    result = StoreResult::kStored;
    return std::string();
  });
  if (!change.why.empty()) {
    dialogs::ShowErrorScreen(screen, kStoreLocation, change.why);
  }
  return change.too_many ? StoreResult::kTooMany : result;
}

}  // namespace torb::addressbook

/*
 * Loads the address file into memory in one go and cuts it into records of equal size. Each record
 * is kept, deleted or not, while the active ones also pass through a temporary index whose order
 * becomes the list of record numbers. The result is a snapshot: the file is closed again before
 * its bytes are cut up.
 */
#include "addressbook/book_file.h"

#include "addressbook/address_book.h"
#include "files/data_file.h"

namespace torb::addressbook {

platform::Result<std::string> ReadWholeFile(platform::FileSystem& fs, const std::string& path) {
  const platform::Result<platform::FileHandle> handle = fs.Open(path, platform::OpenMode::kRead);
  if (!handle.ok()) {
    return platform::Fail(handle.error());
  }
  const platform::Result<int64_t> size = fs.Size(*handle);
  // A failed Size is carried in `got`, so it skips the read but still passes through the one Close
  // below.
  platform::Result<size_t> got = size.ok() ? platform::Result<size_t>(0)
                                           : platform::Result<size_t>(platform::Fail(size.error()));
  std::string bytes;
  if (size.ok()) {
    bytes.resize(static_cast<size_t>(*size));
    got = fs.Read(*handle, std::span<char>(bytes.data(), bytes.size()));
  }
  (void)fs.Close(*handle);
  if (!got.ok()) {
    return platform::Fail(got.error());
  }
  // The read may return fewer bytes than Size promised; the rest would otherwise stay as zero
  // bytes.
  bytes.resize(*got);
  return bytes;
}

platform::Result<BookFile, platform::ErrorMessage> ReadBookFile(platform::FileSystem& fs,
                                                                const std::string& home) {
  BookFile book;
  book.path = files::LocateDataFile(fs, home, addressbook::kAddressFileName);
  const platform::Result<std::string> file = ReadWholeFile(fs, book.path);
  // The path is already set here, so the caller learns where the file belongs even when there is
  // none.
  if (!file.ok() && file.error() == platform::DosError::kFileNotFound) {
    return book;  // no book yet
  }
  if (!file.ok()) {
    return platform::Fail(platform::ErrorMessage{std::string(addressbook::kAddressFileName) +
                                                 " cannot be read - " +
                                                 platform::DosErrorText(file.error())});
  }
  const std::string& bytes = *file;
  // A tail of 225 bytes or less can be dropped: 1000 bytes give 2 records, 1200 give 3, the third
  // filled up with blanks.
  const int count = addressbook::RecordsInLength(static_cast<int64_t>(bytes.size()));
  addressbook::AddressBook index;
  for (int r = 1; r <= count; ++r) {
    const size_t at = static_cast<size_t>(r - 1) * addressbook::kRecordSize;
    std::string raw = addressbook::FitField(
        std::string_view(bytes).substr(std::min(at, bytes.size())), addressbook::kRecordSize);
    const addressbook::AddressRecord record = addressbook::DecodeRecord(raw);
    // Deleted records are stored too, or the numbers in `list` would no longer match positions in
    // `records`.
    book.records.push_back(std::move(raw));
    if (!addressbook::IsDeleted(record)) {
      ++book.active;
      addressbook::InsertIndexKey(index, addressbook::IndexKey(record, r));
    }
  }
  for (int p = 1; p <= index.count(); ++p) {
    book.list.push_back(addressbook::RecordAtPosition(index, p));
  }
  return book;
}

// The index is not checked: n must lie between 1 and the size of `records`, as the numbers in
// `list` do.
addressbook::AddressRecord RecordOf(const BookFile& book, int n) {
  return addressbook::DecodeRecord(book.records[static_cast<size_t>(n - 1)]);
}

}  // namespace torb::addressbook

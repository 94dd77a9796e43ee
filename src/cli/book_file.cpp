#include "cli/book_file.h"

#include "addressbook/address_book.h"
#include "files/data_file.h"

namespace torb::cli {

int ReadWholeFile(platform::FileSystem& fs, const std::string& path, std::string& bytes) {
  bytes.clear();
  platform::FileHandle handle = 0;
  int error = fs.Open(path, platform::OpenMode::kRead, handle);
  if (error != 0) {
    return error;
  }
  int64_t size = 0;
  error = fs.Size(handle, size);
  if (error == 0) {
    bytes.resize(static_cast<size_t>(size));
    size_t got = 0;
    error = fs.Read(handle, std::span<char>(bytes.data(), bytes.size()), got);
    bytes.resize(error == 0 ? got : 0);
  }
  (void)fs.Close(handle);
  return error;
}

bool ReadBookFile(platform::FileSystem& fs, const std::string& home, BookFile& book,
                  std::string& error) {
  book = BookFile{};
  book.path = files::LocateDataFile(fs, home, addressbook::kAddressFileName);
  std::string bytes;
  int result = ReadWholeFile(fs, book.path, bytes);
  if (result == platform::kDosFileNotFound) {
    return true;  // no book yet
  }
  if (result != 0) {
    error = std::string(addressbook::kAddressFileName) + " cannot be read - " +
            platform::DosErrorText(result);
    return false;
  }
  const int count = addressbook::RecordsInLength(static_cast<int64_t>(bytes.size()));
  addressbook::AddressBook index;
  for (int r = 1; r <= count; ++r) {
    const size_t at = static_cast<size_t>(r - 1) * addressbook::kRecordSize;
    std::string raw = addressbook::FitField(std::string_view(bytes).substr(std::min(at, bytes.size())),
                                            addressbook::kRecordSize);
    const addressbook::AddressRecord record = addressbook::DecodeRecord(raw);
    book.records.push_back(std::move(raw));
    if (!addressbook::IsDeleted(record)) {
      ++book.active;
      addressbook::InsertIndexKey(index, addressbook::IndexKey(record, r));
    }
  }
  for (int p = 1; p <= index.count(); ++p) {
    book.list.push_back(addressbook::RecordAtPosition(index, p));
  }
  return true;
}

addressbook::AddressRecord RecordOf(const BookFile& book, int n) {
  return addressbook::DecodeRecord(book.records[static_cast<size_t>(n - 1)]);
}

}  // namespace torb::cli

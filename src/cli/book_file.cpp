/*
 * Reads the whole address file into memory and turns it into a BookFile: the raw records in file
 * order, and a list of record numbers in index order for those not deleted. Record numbers start
 * at 1 throughout.
 */
#include "cli/book_file.h"

#include "addressbook/address_book.h"
#include "files/data_file.h"

namespace torb::cli {

WholeFile ReadWholeFile(platform::FileSystem& fs, const std::string& path) {
  WholeFile file;
  platform::FileHandle handle = 0;
  file.error = fs.Open(path, platform::OpenMode::kRead, handle);
  if (file.error != 0) {
    return file;
  }
  int64_t size = 0;
  file.error = fs.Size(handle, size);
  if (file.error == 0) {
    file.bytes.resize(static_cast<size_t>(size));
    size_t got = 0;
    file.error = fs.Read(handle, std::span<char>(file.bytes.data(), file.bytes.size()), got);
    // Cuts the buffer to what was really read; after a failed read it is emptied, so the zeros
    // from the first resize never pass as data.
    file.bytes.resize(file.error == 0 ? got : 0);
  }
  (void)fs.Close(handle);
  return file;
}

BookRead ReadBookFile(platform::FileSystem& fs, const std::string& home) {
  BookRead read;
  BookFile& book = read.book;
  book.path = files::LocateDataFile(fs, home, addressbook::kAddressFileName);
  const WholeFile file = ReadWholeFile(fs, book.path);
  // A missing file is no error: the caller gets an empty book with its path set.
  if (file.error == platform::kDosFileNotFound) {
    return read;  // no book yet
  }
  if (file.error != 0) {
    read.error = std::string(addressbook::kAddressFileName) + " cannot be read - " +
                 platform::DosErrorText(file.error);
    return read;
  }
  const std::string& bytes = file.bytes;
  const int count = addressbook::RecordsInLength(static_cast<int64_t>(bytes.size()));
  addressbook::AddressBook index;
  for (int r = 1; r <= count; ++r) {
    const size_t at = static_cast<size_t>(r - 1) * addressbook::kRecordSize;
    // The start is clamped to the end of the bytes because substr throws beyond it; at the end it
    // gives an empty piece.
    std::string raw = addressbook::FitField(std::string_view(bytes).substr(std::min(at, bytes.size())),
                                            addressbook::kRecordSize);
    const addressbook::AddressRecord record = addressbook::DecodeRecord(raw);
    // Deleted records are stored too, so that record r stays at index r - 1, where RecordOf looks
    // for it. Only the count and the index pass them over.
    book.records.push_back(std::move(raw));
    if (!addressbook::IsDeleted(record)) {
      ++book.active;
      addressbook::InsertIndexKey(index, addressbook::IndexKey(record, r));
    }
  }
  for (int p = 1; p <= index.count(); ++p) {
    book.list.push_back(addressbook::RecordAtPosition(index, p));
  }
  return read;
}

addressbook::AddressRecord RecordOf(const BookFile& book, int n) {
  return addressbook::DecodeRecord(book.records[static_cast<size_t>(n - 1)]);
}

}  // namespace torb::cli

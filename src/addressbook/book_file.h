// The address book as the commands and the sync read it: the whole of ENV.DAT in
// memory, found where the full-screen program finds it, and the order of
// its list.
#pragma once

#include <string>
#include <vector>

#include "addressbook/address_record.h"
#include "platform/files/file_system.h"

namespace torb::addressbook {

struct BookFile {
  std::string path;  // where ENV.DAT is, or would be made
  // Every record of the file in order, a cut-off last one filled up with
  // blanks as the full-screen program reads it; record n is records[n - 1].
  std::vector<std::string> records;
  int active = 0;  // records not marked deleted
  // The record numbers of the active records in list order: by name, then
  // city, as the address list shows them.
  std::vector<int> list;
};

// Reads the book of the data home. A missing file is an empty book. When
// the file cannot be read, the error says so ("ENV.DAT cannot be read -
// access denied").
[[nodiscard]] platform::Result<BookFile, platform::ErrorMessage> ReadBookFile(
    platform::FileSystem& fs, const std::string& home);

// Reads a whole file: its bytes, or the DOS error that stopped the reading.
platform::Result<std::string> ReadWholeFile(platform::FileSystem& fs, const std::string& path);

// The record of number n (1-based).
addressbook::AddressRecord RecordOf(const BookFile& book, int n);

}  // namespace torb::addressbook

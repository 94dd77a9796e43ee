// "ENV.DAT" with any bytes: loading the book, the pick-list lines, choosing
// an entry, storing a new address, and the clean-up (F6) of whatever was
// loaded.
//
// Input: the file's bytes; or, when the first byte is 'R', a compact form
// for large books: a record count (next two bytes, up to 511) and one
// record that every record is made from (its number written into the name,
// every fifth one deleted), so that books of 200 and more records are
// reached with small inputs.
#include <algorithm>
#include <cstdint>
#include <string>

#include "addressbook/address_book.h"
#include "addressbook/address_record.h"
#include "fuzz_rig.h"

namespace torb::fuzz {
namespace {

using namespace addressbook;

std::string FileBytes(const uint8_t* data, size_t size) {
  if (size < 3 || data[0] != 'R') {
    return std::string(reinterpret_cast<const char*>(data), size);
  }
  const int count = data[1] | ((data[2] & 1) << 8);
  std::string model(reinterpret_cast<const char*>(data + 3), size - 3);
  model.resize(kRecordSize, ' ');
  std::string file;
  for (int i = 1; i <= count; ++i) {
    std::string r = model;
    std::string tag = std::to_string((i * 37) % 1000);
    r.replace(1, tag.size(), tag);
    if ((i + data[2]) % 5 == 0) {
      r[0] = kDeletedMark;
    }
    file += r;
  }
  return file;
}

// Record r of the file as the program must see it: cut-off bytes as blanks.
std::string RawRecord(const std::string& file, int r) {
  const size_t at = static_cast<size_t>(r - 1) * kRecordSize;
  std::string bytes = at < file.size() ? file.substr(at, kRecordSize) : std::string();
  bytes.resize(kRecordSize, ' ');
  return bytes;
}

void CheckIndex(const AddressBook& book) {
  Check(book.count() == static_cast<int>(book.index.size()), "count matches the index");
  Check(book.count() <= kMaxAddresses, "at most 200 addresses listed");
  for (size_t i = 0; i < book.index.size(); ++i) {
    const std::string& key = book.index[i];
    Check(key.size() == static_cast<size_t>(kKeyLength), "keys are 65 characters");
    Check(ListLine(key).size() == 46, "list lines are 46 characters");
    if (i > 0) {
      Check(book.index[i - 1].compare(0, kKeyOrderLength, key, 0, kKeyOrderLength) <= 0,
            "index in order");
    }
  }
}

}  // namespace
}  // namespace torb::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torb::fuzz;
  using namespace torb::addressbook;
  Rig& rig = TheRig();
  rig.Reset();
  std::string file = FileBytes(data, size);
  rig.fs.WriteWhole(kAddressFileName, file);
  (void)rig.fs.Remove(rig.fs.Path(kCompactFileName));

  AddressBook book;
  const LoadResult loaded = LoadAddressBook(book, rig.fs, rig.screen, rig.context.home_path);
  CheckIndex(book);
  int records = book.records_in_file;
  Check(records == RecordsInLength(static_cast<int64_t>(file.size())), "records counted");

  int active = 0;
  for (int r = 1; r <= records; ++r) {
    std::string raw = RawRecord(file, r);
    Check(EncodeRecord(DecodeRecord(raw)) == raw, "a record reads back byte for byte");
    if (static_cast<uint8_t>(raw[0]) != 255) {
      ++active;
    }
  }
  if (active > kMaxAddresses) {
    Check(loaded == LoadResult::kTooMany, "too many records end the program");
    return 0;
  }
  Check(loaded == LoadResult::kLoaded, "a readable file loads");
  Check(book.count() == active, "every active record is listed");
  for (const std::string& key : book.index) {
    const int n = ParseRecordNumber(std::string_view(key).substr(kKeyOrderLength));
    Check(n >= 1 && n <= records, "a key names a record of the file");
    Check(ReadRecord(book, rig.fs, n).ok(), "a listed record reads");
    Check(!IsDeleted(book.buffer), "a listed record is active");
  }

  // Choose an entry of the list: a few Down keys, then Enter.
  rig.console.keys.clear();
  const int downs = size > 0 ? data[size - 1] % 16 : 0;
  for (int i = 0; i < downs; ++i) {
    rig.console.Press({80});
  }
  rig.console.Key(13);
  for (int i = 0; i < 64; ++i) {
    rig.console.Key(27);
  }
  (void)ChooseAddress(book, rig.fs, rig.screen, rig.context, ListMode::kChoose);
  Check(rig.screen.windows.depth == 0, "the list closed its window");

  // Storing a new address changes no other record: it is appended after
  // every record the file holds (or takes record 1 when no record is
  // active), or refused when the file is full.
  rig.draft.Clear();
  rig.draft.address[torb::entry::kName] = "Fuzz Newcomer";
  rig.draft.address[torb::entry::kCity] = "Nowhere";
  const int listed_before = book.count();
  const StoreResult stored =
      StoreNewAddress(book, rig.fs, rig.screen, rig.context.home_path, rig.draft);
  const std::string after_store = rig.fs.ReadWhole(kAddressFileName).value_or("");
  const int taken = stored != StoreResult::kStored ? 0 : listed_before == 0 ? 1 : records + 1;
  Check(stored == StoreResult::kStored || stored == StoreResult::kOnFile ||
            (stored == StoreResult::kBookFull && records >= kMaxRecords),
        "a readable book takes a new address unless it is full");
  for (int r = 1; r <= records; ++r) {
    if (r != taken) {
      Check(RawRecord(after_store, r) == RawRecord(file, r), "storing keeps the other records");
    }
  }
  if (taken > 0) {
    Check(after_store.size() >= static_cast<size_t>(taken) * kRecordSize,
          "the new record is whole");
    const AddressRecord added = DecodeRecord(RawRecord(after_store, taken));
    Check(added.number == RecordNumberField(taken), "the new record has its number");
    Check(book.count() == listed_before + 1 || (listed_before == 0 && book.count() == 1),
          "the new address is listed");
  } else {
    Check(after_store == file, "a refused address changes nothing");
  }
  file = after_store;
  records = book.records_in_file;
  active = 0;
  for (int r = 1; r <= records; ++r) {
    if (static_cast<uint8_t>(RawRecord(file, r)[0]) != 255) {
      ++active;
    }
  }

  // The clean-up leaves exactly the active records, renumbered.
  const bool cleaned =
      CompactAddressFile(book, rig.fs, rig.screen, rig.context) == ChangeResult::kDone;
  Check(cleaned, "a readable book is cleaned up");
  Check(rig.screen.windows.depth == 0, "the clean-up closed its window");
  std::string expected;
  int n = 0;
  for (int r = 1; r <= records; ++r) {
    std::string raw = RawRecord(file, r);
    if (static_cast<uint8_t>(raw[0]) == 255) {
      continue;
    }
    raw.replace(336, 3, RecordNumberField(++n));
    expected += raw;
  }
  Check(rig.fs.ReadWhole(kAddressFileName) == expected, "the clean-up keeps every active record");
  Check(!rig.fs.Exists(kCompactFileName), "no ENV.NEW is left");
  Check(book.count() == active, "the cleaned book lists the same addresses");
  CheckIndex(book);
  CloseAddressFile(book, rig.fs);
  return 0;
}

// The CSV reader with any bytes: the rows it gives, the contacts of the
// column sets it knows (the same when the bytes come in small blocks), and
// each contact through the rules that turn it into a record; then torb's
// own CSV of that record read back gives the same record.
#include <cstdint>
#include <string>
#include <vector>

#include "addressbook/address_record.h"
#include "contacts/contact_record.h"
#include "contacts/csv.h"
#include "contacts/line_reader.h"
#include "contacts/text_encoding.h"
#include "fuzz_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torb;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const cli::CsvRows read = cli::ReadCsvRows(cli::FileTextToUtf8(bytes));
  if (read.ok()) {
    for (size_t i = 1; i < read->size(); ++i) {
      fuzz::Check((*read)[i].line > (*read)[i - 1].line, "rows begin on later lines");
    }
  } else {
    fuzz::Check(!read.error().text.empty(), "a refused text says why");
  }
  const cli::ReadResult result = cli::ReadCsvContacts(bytes);
  const std::vector<cli::Contact> result_contacts = fuzz::Got(result);
  fuzz::Check(fuzz::Why(result).empty() || result_contacts.empty(),
              "a refused file gives no contact");
  // Read in small blocks, as from a pipe, the same contacts come.
  cli::TextSource source(bytes, 1 + (size > 0 ? data[0] % 13 : 0));
  cli::LineReader lines(source, cli::TextKind::kFileBytes, 64);
  std::vector<cli::Contact> streamed;
  const std::string error = fuzz::Why(
      cli::ReadCsvStream(lines, [&](cli::Contact&& c) { streamed.push_back(std::move(c)); }));
  fuzz::Check(error == fuzz::Why(result), "the same error whatever the blocks");
  if (error.empty()) {
    fuzz::Check(streamed.size() == result_contacts.size(), "the same rows whatever the blocks");
    for (size_t i = 0; i < streamed.size(); ++i) {
      fuzz::Check(streamed[i].name == result_contacts[i].name &&
                      streamed[i].line == result_contacts[i].line &&
                      streamed[i].note == result_contacts[i].note,
                  "the same contact whatever the blocks");
    }
  }
  for (const cli::Contact& contact : result_contacts) {
    const cli::ContactRecord c = cli::RecordOfContact(contact);
    if (!c.skipped.empty()) {
      continue;
    }
    const std::string record = addressbook::EncodeRecord(c.record);
    fuzz::Check(record.size() == static_cast<size_t>(addressbook::kRecordSize),
                "a record is 450 bytes");
    // The round trip of the export: torb's CSV of the record, read back.
    const cli::ReadResult back =
        cli::ReadCsvContacts(cli::CsvHeader() + cli::WriteCsvRecord(c.record));
    const std::vector<cli::Contact> back_contacts = fuzz::Got(back);
    fuzz::Check(fuzz::Why(back).empty() && back_contacts.size() == 1, "torb's CSV reads back");
    const cli::ContactRecord again = cli::RecordOfContact(back_contacts.front());
    fuzz::Check(addressbook::EncodeRecord(again.record) == record, "torb's CSV is lossless");
  }
  return 0;
}

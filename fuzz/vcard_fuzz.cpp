// The vCard reader with any bytes, and each contact it gives through the
// rules that turn a contact into a record. A file the reader refuses gives
// no contact, bytes read in small blocks give the same cards, and a record
// always has its 450 bytes and a reason or a place.
#include <cstdint>
#include <string>
#include <vector>

#include "addressbook/address_record.h"
#include "contacts/contact_record.h"
#include "contacts/line_reader.h"
#include "contacts/vcard.h"
#include "fuzz_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torb;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const cli::ReadResult result = cli::ReadVcards(bytes);
  const std::vector<cli::Contact> result_contacts = fuzz::Got(result);
  fuzz::Check(fuzz::Why(result).empty() || result_contacts.empty(),
              "a refused file gives no contact");
  fuzz::Check(!fuzz::Why(result).empty() || !result_contacts.empty(), "a read file holds a card");
  // Read in small blocks, as from a pipe, the same cards come.
  cli::TextSource source(bytes, 1 + (size > 0 ? data[0] % 13 : 0));
  cli::LineReader lines(source, cli::TextKind::kFileBytes, 64);
  std::vector<cli::Contact> streamed;
  const std::string error = fuzz::Why(
      cli::ReadVcardStream(lines, [&](cli::Contact&& c) { streamed.push_back(std::move(c)); }));
  fuzz::Check(error == fuzz::Why(result), "the same error whatever the blocks");
  if (error.empty()) {
    fuzz::Check(streamed.size() == result_contacts.size(), "the same cards whatever the blocks");
    for (size_t i = 0; i < streamed.size(); ++i) {
      fuzz::Check(streamed[i].name == result_contacts[i].name &&
                      streamed[i].line == result_contacts[i].line &&
                      streamed[i].note == result_contacts[i].note,
                  "the same card whatever the blocks");
    }
  }
  for (const cli::Contact& contact : result_contacts) {
    const cli::ContactRecord c = cli::RecordOfContact(contact);
    const std::string encoded = addressbook::EncodeRecord(c.record);
    fuzz::Check(encoded.size() == static_cast<size_t>(addressbook::kRecordSize),
                "a record is 450 bytes");
    fuzz::Check(contact.from_torb || !c.skipped.empty() || !c.record.name.empty(),
                "a stored contact has a name");
  }
  return 0;
}

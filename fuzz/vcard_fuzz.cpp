// The vCard reader with any bytes, and each contact it gives through the
// rules that turn a contact into a record. A file the reader refuses gives
// no contact; a record always has its 450 bytes and a reason or a place.
#include <cstdint>
#include <string>

#include "addressbook/address_record.h"
#include "cli/contact_record.h"
#include "cli/vcard.h"
#include "fuzz_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torb;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const cli::ReadResult result = cli::ReadVcards(bytes);
  fuzz::Check(result.error.empty() || result.contacts.empty(), "a refused file gives no contact");
  fuzz::Check(!result.error.empty() || !result.contacts.empty(), "a read file holds a card");
  for (const cli::Contact& contact : result.contacts) {
    const cli::ContactRecord c = cli::RecordOfContact(contact);
    const std::string encoded = addressbook::EncodeRecord(c.record);
    fuzz::Check(encoded.size() == static_cast<size_t>(addressbook::kRecordSize),
                "a record is 450 bytes");
    fuzz::Check(contact.from_torb || !c.skipped.empty() || !c.record.name.empty(),
                "a stored contact has a name");
  }
  return 0;
}

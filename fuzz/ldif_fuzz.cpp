// The LDIF reader with any bytes, and each contact it gives through the
// rules that turn a contact into a record. A file the reader refuses gives
// no contact; a record always has its 450 bytes and a reason or a place,
// and what is stored reads back the same from torb's own vCard.
#include <cstdint>
#include <string>

#include "addressbook/address_record.h"
#include "contacts/contact_record.h"
#include "contacts/ldif.h"
#include "contacts/vcard.h"
#include "fuzz_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torb;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  (void)cli::LooksLikeLdif(bytes);
  const cli::ReadResult result = cli::ReadLdif(bytes);
  const std::vector<cli::Contact> result_contacts = fuzz::Got(result);
  fuzz::Check(fuzz::Why(result).empty() || result_contacts.empty(),
              "a refused file gives no contact");
  for (const cli::Contact& contact : result_contacts) {
    fuzz::Check(contact.line >= 1, "a contact begins on a line of the file");
    const cli::ContactRecord c = cli::RecordOfContact(contact);
    const std::string encoded = addressbook::EncodeRecord(c.record);
    fuzz::Check(encoded.size() == static_cast<size_t>(addressbook::kRecordSize),
                "a record is 450 bytes");
    if (!c.skipped.empty()) {
      continue;
    }
    fuzz::Check(!c.record.name.empty(), "a stored contact has a name");
    // The round trip of the export: torb's vCard of the record, read back.
    const cli::ReadResult back = cli::ReadVcards(cli::WriteVcard(c.record));
    const std::vector<cli::Contact> back_contacts = fuzz::Got(back);
    fuzz::Check(fuzz::Why(back).empty() && back_contacts.size() == 1, "torb's vCard reads back");
    const cli::ContactRecord again = cli::RecordOfContact(back_contacts.front());
    fuzz::Check(addressbook::EncodeRecord(again.record) == encoded, "torb's vCard is lossless");
  }
  return 0;
}

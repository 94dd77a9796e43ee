// A server's card of any bytes updated with a record: the record the import
// made of it, unchanged, gives the card back byte for byte; changed in every
// field, a card the reader takes (with as many cards as before); a text the
// reader refuses comes back as it is.
#include <cstdint>
#include <string>

#include "addressbook/address_record.h"
#include "contacts/contact_record.h"
#include "contacts/vcard.h"
#include "contacts/vcard_edit.h"
#include "fuzz_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace torb;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const cli::ReadResult read = cli::ReadVcards(bytes);
  if (!read.ok() || read.value().empty()) {
    fuzz::Check(cli::UpdateCard(bytes, {}, {}) == bytes, "a refused text comes back as it is");
    return 0;
  }
  const addressbook::AddressRecord before = cli::RecordOfContact(read.value().front()).record;
  fuzz::Check(cli::UpdateCard(bytes, before, before) == bytes, "nothing changed, nothing written");
  addressbook::AddressRecord after = before;
  after.name = "Jos\x82 Mu\xA4oz";
  after.street1 = "1 Elm St, Apt; 2";
  after.street2 = size % 2 == 0 ? "" : "Rear\\";
  after.city = "Boston";
  after.state = "MA";
  after.zip = "021081234";
  after.attention = size % 3 == 0 ? "" : "Attn";
  after.return_flag = "XX";
  after.return_address = {"", "R", "", "", "Troy", "NY", "12180", ""};
  after.phone = size % 5 == 0 ? "" : "6175550100";
  after.comments1 = "One";
  after.comments2 = size % 7 == 0 ? "" : "Two=";
  const std::string updated = cli::UpdateCard(bytes, before, after);
  const cli::ReadResult again = cli::ReadVcards(updated);
  fuzz::Check(again.ok(), "an updated card is read");
  fuzz::Check(!again.ok() || again.value().size() == read.value().size(),
              "as many cards as before");
  return 0;
}

// Records as the sync tests write them into ENV.DAT and read them back.
#pragma once

#include <string>

#include "addressbook/address_record.h"

namespace torb::sync {

// A record as ENV.DAT holds it: name, street, city, state, ZIP, number.
inline std::string Record(const std::string& name, const std::string& street,
                          const std::string& city, const std::string& state, const std::string& zip,
                          int n) {
  addressbook::AddressRecord r;
  r.name = name;
  r.street1 = street;
  r.city = city;
  r.state = state;
  r.zip = zip;
  r.number = addressbook::RecordNumberField(n);
  return addressbook::EncodeRecord(r);
}

// A field without the blanks that fill it.
inline std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') {
    text.pop_back();
  }
  return text;
}

}  // namespace torb::sync

// A contact turned into an address record by the rules of a typed address:
// the State and ZIP checks, the phone field, the field widths (a cut is
// reported) and code page 437 through platform::Cp437Closest, the one
// mapping of outside text into record bytes (a character it lacks becomes a
// close one, Greek and Cyrillic are written in Latin letters, a control
// character or a control code's glyph never becomes a control byte; each
// reported). A contact that cannot be stored says why: among the reasons,
// a name or address with letters no rule writes in code page 437 (Chinese,
// Arabic, ...); in the comments those letters are left out and reported.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "addressbook/address_record.h"
#include "contacts/contact.h"

namespace torb::cli {

struct ContactRecord {
  addressbook::AddressRecord record;  // every field but the record number
  std::string skipped;                // why it cannot be stored; "" when it can
  std::vector<std::string> notes;     // what was cut or replaced, in field order
};

// The record for the contact. Of several postal addresses the first that
// passes the checks is taken, the preferred one and then the home address
// tried first. A contact torb wrote itself keeps every field exactly as it
// stands.
ContactRecord RecordOfContact(const Contact& contact);

// Which of the contact's postal addresses RecordOfContact takes (an index
// of contact.addresses), -1 when none passes the checks.
int ChosenAddress(const Contact& contact);

// Which of its phone numbers it takes: the first preferred one, else the
// first (of torb's own card the first); -1 when it has none.
int ChosenPhone(const Contact& contact);

// The digits of a phone number as the form takes them, up to a letter:
// "+1 (303) 555-1234 ext. 5" is 13035551234.
std::string PhoneDigits(std::string_view number);

}  // namespace torb::cli

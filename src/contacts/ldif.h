// LDIF files, as Thunderbird's address book exports them and abook and
// many LDAP tools write them: entries apart by blank lines, each begun by
// its dn: line, one "attribute: value" a line; a line that begins with a
// blank goes on the line before it, "attribute:: value" is base64, and a
// line that begins with # is a comment. The reader takes a person's name
// (cn, else givenName and sn, else o), Thunderbird's home address
// (mozillaHomeStreet, mozillaHomeStreet2, mozillaHomeLocalityName,
// mozillaHomeState, mozillaHomePostalCode, mozillaHomeCountryName), the
// work address of LDAP's own attributes (postOfficeBox, street,
// mozillaWorkStreet2, l, st, postalCode, c), the phones and the
// description; a mailing list (objectclass groupOfNames) is no contact.
#pragma once

#include <string_view>

#include "contacts/contact.h"

namespace torb::cli {

// Whether the first line of the text that is no comment begins an LDIF
// file (dn: or version:, in any case).
bool LooksLikeLdif(std::string_view bytes);

// The contacts of an LDIF file (its bytes as they are on the disk). A file
// without an entry (no dn: line) is an error.
ReadResult ReadLdif(std::string_view bytes);

}  // namespace torb::cli

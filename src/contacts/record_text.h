// A record's fields as the export writes them: CP437 turned into UTF-8, the
// blanks that fill a field to its width left off.
#pragma once

#include <string>
#include <string_view>

#include "addressbook/address_record.h"
#include "contacts/contact.h"

namespace torb::cli {

// The field's text without its filling blanks, in UTF-8.
std::string FieldText(std::string_view field);

// The return-address flag and the seven return fields, as FieldText.
ReturnFields ReturnFieldsOf(const addressbook::AddressRecord& record);

// The ZIP field's text (FieldText) as the export writes it: nine digits
// as other programs expect ZIP+4, "02108-1234"; a field that holds such a
// text itself with a ' in front, "'02108-1234", which no 10-character
// field can hold, so that ZipOfExport gives every field back as it was.
std::string ExportedZip(std::string_view zip);
// The ZIP field of an exported text: the inverse of ExportedZip.
std::string ZipOfExport(std::string_view text);

}  // namespace torb::cli

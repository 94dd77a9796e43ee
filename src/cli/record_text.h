// A record's fields as the export writes them: CP437 turned into UTF-8, the
// blanks that fill a field to its width left off.
#pragma once

#include <string>
#include <string_view>

#include "addressbook/address_record.h"
#include "cli/contact.h"

namespace torb::cli {

// The field's text without its filling blanks, in UTF-8.
std::string FieldText(std::string_view field);

// The return-address flag and the seven return fields, as FieldText.
ReturnFields ReturnFieldsOf(const addressbook::AddressRecord& record);

}  // namespace torb::cli

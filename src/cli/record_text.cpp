/*
 * Blanks are cut from the stored bytes before conversion; the return fields put the flag at index
 * 0 and the address at 1 to 7.
 */
#include "cli/record_text.h"

#include "platform/cp437.h"

namespace torb::cli {

std::string FieldText(std::string_view field) {
  size_t end = field.find_last_not_of(' ');
  return platform::Utf8(end == std::string_view::npos ? std::string_view() : field.substr(0, end + 1));
}

ReturnFields ReturnFieldsOf(const addressbook::AddressRecord& record) {
  ReturnFields fields;
  fields[0] = FieldText(record.return_flag);
  for (size_t i = 1; i < fields.size(); ++i) {
    fields[i] = FieldText(record.return_address[i]);
  }
  return fields;
}

}  // namespace torb::cli

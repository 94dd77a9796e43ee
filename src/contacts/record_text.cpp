/*
 * Converts between the blank-filled CP437 fields of a record and the UTF-8 text of an export.
 * ExportedZip and ZipOfExport are a pair and must be changed together, or a ZIP field would not
 * come back as it was.
 */
#include "contacts/record_text.h"

#include <algorithm>

#include "platform/codepage/cp437.h"

namespace torb::cli {

std::string FieldText(std::string_view field) {
  // Only blanks at the end go; a field of nothing but blanks gives "".
  size_t end = field.find_last_not_of(' ');
  return platform::Utf8(end == std::string_view::npos ? std::string_view()
                                                      : field.substr(0, end + 1));
}

namespace {

// True for an empty text too, so the callers test the length first.
bool IsDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "02108-1234": five digits, a dash, four digits.
bool IsDashedZip(std::string_view text) {
  // The length test comes first and keeps text[5] and substr(6) within the text.
  return text.size() == 10 && text[5] == '-' && IsDigits(text.substr(0, 5)) &&
         IsDigits(text.substr(6));
}

}  // namespace

std::string ExportedZip(std::string_view zip) {
  if (zip.size() == 9 && IsDigits(zip)) {
    return std::string(zip.substr(0, 5)) + "-" + std::string(zip.substr(5));
  }
  return IsDashedZip(zip) ? "'" + std::string(zip) : std::string(zip);
}

std::string ZipOfExport(std::string_view text) {
  if (IsDashedZip(text)) {
    return std::string(text.substr(0, 5)) + std::string(text.substr(6));
  }
  // The quote marks a dash that was in the field itself, so only the quote is removed.
  if (text.starts_with('\'') && IsDashedZip(text.substr(1))) {
    return std::string(text.substr(1));
  }
  return std::string(text);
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

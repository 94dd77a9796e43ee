// CSV files (RFC 4180: fields in double quotes may hold commas, line breaks
// and doubled quotes; a header row names the columns). The reader knows the
// column sets of the Google Contacts, Outlook and Thunderbird exports by
// their header names, and torb's own; the writer gives torb's own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "addressbook/address_record.h"
#include "cli/contact.h"

namespace torb::cli {

struct CsvRow {
  int line = 0;  // where the row begins
  std::vector<std::string> fields;
};

// The rows of a CSV text, or why it has none. After a quote that is never
// closed `error` says where it opened and `rows` is empty.
struct CsvRows {
  std::vector<CsvRow> rows;
  std::string error;  // "" when the text was read
};

// The rows of a CSV text (UTF-8). The separator is a comma, or a semicolon
// or tab when the first line has more of those than commas (Outlook in some
// countries).
[[nodiscard]] CsvRows ReadCsvRows(std::string_view text);

// The contacts of a CSV file (its bytes as on the disk). A header that names
// no known column set, or a row with more or fewer fields than the header,
// is an error. A cell of ' followed by what a spreadsheet would run as a
// formula ("'=x", "''+1") loses its first ', the mark WriteCsvRecord puts.
ReadResult ReadCsvContacts(std::string_view bytes);

// torb's header row and one record as a row, in UTF-8, ended by CR LF,
// the ZIP as ExportedZip writes it (record_text.h). A cell that a
// spreadsheet would run as a formula (=, +, -, @, tab or CR first, after
// any ' marks) is written with a ' in front.
std::string CsvHeader();
std::string WriteCsvRecord(const addressbook::AddressRecord& record);

}  // namespace torb::cli

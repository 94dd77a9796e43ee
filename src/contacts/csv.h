// CSV files (RFC 4180: fields in double quotes may hold commas, line breaks
// and doubled quotes; a header row names the columns). The reader knows the
// column sets of the Google Contacts, Outlook and Thunderbird exports by
// their header names, and torb's own; the writer gives torb's own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "addressbook/address_record.h"
#include "contacts/contact.h"
#include "contacts/line_reader.h"

namespace torb::cli {

struct CsvRow {
  int line = 0;  // where the row begins
  std::vector<std::string> fields;
  // How many fields the row has: more than `fields` holds only in a row
  // of more than CsvRowReader::kMaxFields.
  size_t count = 0;
};

// The rows of a CSV text as they are read, each line in its own character
// set (MixedTextToUtf8). The separator is a comma, or a semicolon or tab
// when the first line has more of those than commas (Outlook in some
// countries). Of a field the first 64 KB are kept, of a row the first
// megabyte; the rest is passed over as it comes.
class CsvRowReader {
 public:
  static constexpr size_t kMaxField = size_t{64} * 1024;
  static constexpr size_t kMaxRowBytes = size_t{1024} * 1024;
  static constexpr size_t kMaxFields = 4096;

  explicit CsvRowReader(LineReader& lines) : lines_(lines) {}

  // The next row; false at the end of the text, or after a quote that is
  // never closed (then `error` says where it opened).
  bool Next(CsvRow& row);
  const std::string& error() const { return error_; }

 private:
  enum class State { kFieldStart, kUnquoted, kQuoted, kQuoteInQuoted };
  static constexpr size_t kFieldCost = 32;  // what keeping an empty field costs

  bool Take(char c, int line, CsvRow& row);
  void Add(char c);
  void EndField(CsvRow& row, bool line_end);

  LineReader& lines_;
  char separator_ = '\0';  // decided by the first line
  State state_ = State::kFieldStart;
  std::string field_;
  size_t row_bytes_ = 0;
  int opened_ = 0;  // the line of the quote that is open
  std::string error_;
};

// The rows of a CSV text, or why it has none: after a quote that is never
// closed the error says where it opened.
using CsvRows = platform::Result<std::vector<CsvRow>, platform::ErrorMessage>;

// The rows of a CSV text (UTF-8), as CsvRowReader reads them.
[[nodiscard]] CsvRows ReadCsvRows(std::string_view text);

// The contacts of a CSV text as they are read, each handed to `take` as its
// row ends; or why the file cannot be read (then what `take` was given is
// not to be used). A header that names no known column set, a row with
// more or fewer fields than the header, or a quote never closed, is an
// error. A cell of ' followed by what a spreadsheet would run as a formula
// ("'=x", "''+1") loses its first ', the mark WriteCsvRecord puts.
ReadOutcome ReadCsvStream(LineReader& lines, const ContactSink& take);

// The contacts of a CSV file (its bytes as on the disk), read as
// ReadCsvStream reads them; after an error, none.
ReadResult ReadCsvContacts(std::string_view bytes);

// torb's header row and one record as a row, in UTF-8, ended by CR LF,
// the ZIP as ExportedZip writes it (record_text.h). A cell that a
// spreadsheet would run as a formula (=, +, -, @, tab or CR first, after
// any ' marks) is written with a ' in front.
std::string CsvHeader();
std::string WriteCsvRecord(const addressbook::AddressRecord& record);

}  // namespace torb::cli

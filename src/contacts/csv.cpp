/*
 * Reads contacts out of CSV text and writes address records back as CSV rows. CsvRowReader::Next
 * feeds characters to Take, a small state machine that fills one field at a time and carries its
 * separator and any error from row to row. ReadCsvStream takes the first row as the header, picks
 * a column set by the names in it, and hands a contact to the caller for each data row that is not
 * blank. The writer uses the same column list that recognises torb's own files, and its formula
 * marks are the ones the reader takes off, so the two sides must be changed together.
 */
#include "contacts/csv.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "contacts/record_text.h"
#include "contacts/text_encoding.h"

namespace torb::cli {
namespace {

// torb's own columns, in the order the export writes them.
constexpr const char* kTorbColumns[] = {"Name",
                                        "Street 1",
                                        "Street 2",
                                        "City",
                                        "State",
                                        "ZIP",
                                        "Attention",
                                        "Phone",
                                        "Comments 1",
                                        "Comments 2",
                                        "Return Address",
                                        "Return Name",
                                        "Return Street 1",
                                        "Return Street 2",
                                        "Return City",
                                        "Return State",
                                        "Return ZIP",
                                        "Return Attention"};
constexpr size_t kTorbColumnCount = std::size(kTorbColumns);

// Counts the candidates outside quotes in the first line. A tie with commas stays with the comma,
// and a tie between semicolons and tabs goes to the semicolon: "a;b;c,d" has two semicolons and
// one comma, so ';' is taken.
char Separator(std::string_view first_line) {
  std::string_view first = first_line.substr(0, first_line.find('\n'));
  size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (char c : first) {
    if (c == '"') {
      // A doubled quote flips this twice and so leaves it as it was.
      quoted = !quoted;
    } else if (!quoted) {
      commas += c == ',';
      semicolons += c == ';';
      tabs += c == '\t';
    }
  }
  if (semicolons > commas && semicolons >= tabs) {
    return ';';
  }
  return tabs > commas ? '\t' : ',';
}

// Quotes a field when it holds a comma, a quote or a line break, and doubles the quotes inside: 5"
// pipe becomes "5"" pipe". Semicolons and tabs need no quoting because the writer separates with
// commas.
std::string Quote(std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    return std::string(field);
  }
  std::string out = "\"";
  for (char c : field) {
    out += c;
    if (c == '"') {
      out += '"';
    }
  }
  return out + "\"";
}

// Whether a spreadsheet would take the cell for a formula once the quote
// marks (') in front of it are gone: it begins with =, +, - or @, or with
// the tab or carriage return that may hide one.
bool FormulaAfterQuotes(std::string_view cell) {
  // A cell that is empty or holds nothing but ' marks gives npos here and counts as plain text.
  const size_t first = cell.find_first_not_of('\'');
  return first != std::string_view::npos &&
         std::string_view("=+-@\t\r").find(cell[first]) != std::string_view::npos;
}

// A cell as torb writes it: one that a spreadsheet would run as a formula
// ("=HYPERLINK(...)", "+1 555 0100"), or that already shows such a cell's
// mark ("'=x"), gets one more ' in front, which a spreadsheet shows as text.
std::string MarkedCell(std::string_view text) {
  // Text that already begins with a mark gets a second one, "'=x" becoming "''=x"; otherwise
  // reading it back would take off a ' that belongs to the text.
  return FormulaAfterQuotes(text) ? "'" + std::string(text) : std::string(text);
}

// A cell as read: the mark MarkedCell puts in front comes off again, so
// that a record written and read back is the same.
std::string UnmarkedCell(std::string cell) {
  // Both tests are needed: "'tis" keeps its ' because no formula sign follows, and "=x" has no
  // mark to lose. One mark comes off, so "''=x" gives "'=x".
  if (cell.starts_with('\'') && FormulaAfterQuotes(cell)) {
    cell.erase(0, 1);
  }
  return cell;
}

// The header's columns by lower-case name.
class Columns {
 public:
  explicit Columns(const std::vector<std::string>& header) {
    for (size_t i = 0; i < header.size(); ++i) {
      // emplace keeps the first entry, so of two columns with the same name the left one is read.
      index_.emplace(AsciiLower(Trim(header[i])), i);
    }
  }
  bool Has(std::string_view name) const { return index_.count(AsciiLower(name)) != 0; }
  // Google puts several values in one field, separated by " ::: "; in its
  // files the first is taken. Other files keep the text whole.
  void TakeFirstOfSeveral() { first_of_several_ = true; }
  // The field of the column in the row; "" when there is no such column.
  std::string Get(const CsvRow& row, std::string_view name) const {
    auto it = index_.find(AsciiLower(name));
    // The row may hold fewer fields than the header index asks for; such a cell reads as empty.
    if (it == index_.end() || it->second >= row.fields.size()) {
      return {};
    }
    std::string value = row.fields[it->second];
    if (size_t many = value.find(" ::: "); first_of_several_ && many != std::string::npos) {
      value.resize(many);
    }
    return value;
  }

 private:
  std::map<std::string, size_t> index_;
  bool first_of_several_ = false;
};

// The column names for one postal address. ContactOf uses `type` as it stands when `type_column`
// is empty; otherwise the cell in that column decides. The street columns become street lines in
// the order listed.
struct AddressColumns {
  std::string type;         // the type of every address of this group
  std::string type_column;  // or the column that names it
  std::vector<std::string> street;
  std::string pobox;
  std::string extended;
  std::string city;
  std::string region;
  std::string postcode;
  std::string country;
};

// What ContactOf needs to read one program's export. Order matters: display names and
// organisations are tried from the front, and the first phone column with a number gives the
// preferred phone.
struct ColumnSet {
  std::vector<std::string> display_name;  // the first that is not empty
  std::vector<std::string> name_parts;    // else these joined with blanks
  std::vector<std::string> organisation;  // else this
  std::vector<AddressColumns> addresses;
  std::vector<std::pair<std::string, std::string>> phones;  // type, column
  std::string note;
};

ColumnSet GoogleColumns() {
  ColumnSet s;
  s.display_name = {"Name"};
  // Both spellings of a name part are listed side by side; one that the header lacks reads as
  // empty and adds nothing to the name.
  s.name_parts = {"First Name",      "Given Name", "Middle Name",
                  "Additional Name", "Last Name",  "Family Name"};
  s.organisation = {"Organization Name", "Organization 1 - Name"};
  for (int n = 1; n <= 5; ++n) {
    const std::string a = "Address " + std::to_string(n) + " - ";
    s.addresses.push_back({"",
                           a + "Label",
                           {a + "Street"},
                           a + "PO Box",
                           a + "Extended Address",
                           a + "City",
                           a + "Region",
                           a + "Postal Code",
                           a + "Country"});
    // The older export names the label "Type".
    s.addresses.back().type = "";
  }
  for (int n = 1; n <= 5; ++n) {
    s.phones.emplace_back("", "Phone " + std::to_string(n) + " - Value");
  }
  s.note = "Notes";
  return s;
}

ColumnSet OutlookColumns() {
  ColumnSet s;
  s.name_parts = {"Title", "First Name", "Middle Name", "Last Name", "Suffix"};
  s.organisation = {"Company"};
  for (const char* kind : {"Home", "Business", "Other"}) {
    const std::string k = kind;
    // "Business" is stored as "work", the same type the Thunderbird set gives its work address.
    s.addresses.push_back({AsciiLower(k == "Business" ? "work" : k),
                           "",
                           {k + " Street", k + " Street 2", k + " Street 3"},
                           k + " Address PO Box",
                           "",
                           k + " City",
                           k + " State",
                           k + " Postal Code",
                           k + " Country/Region"});
  }
  // "Primary Phone" stands first so that its number, when there is one, becomes the preferred
  // phone.
  s.phones = {{"", "Primary Phone"},      {"home", "Home Phone"},   {"cell", "Mobile Phone"},
              {"work", "Business Phone"}, {"home", "Home Phone 2"}, {"other", "Other Phone"}};
  s.note = "Notes";
  return s;
}

ColumnSet ThunderbirdColumns() {
  ColumnSet s;
  s.display_name = {"Display Name"};
  s.name_parts = {"First Name", "Last Name"};
  s.organisation = {"Organization"};
  for (const char* kind : {"Home", "Work"}) {
    const std::string k = kind;
    s.addresses.push_back({AsciiLower(k),
                           "",
                           {k + " Address", k + " Address 2"},
                           "",
                           "",
                           k + " City",
                           k + " State",
                           k + " ZipCode",
                           k + " Country"});
  }
  s.phones = {{"home", "Home Phone"}, {"cell", "Mobile Number"}, {"work", "Work Phone"}};
  s.note = "Notes";
  return s;
}

// Builds a contact from a row of another program's export. The name falls back from the display
// name to the joined name parts and then to the organisation; addresses and phones with no content
// are left out.
Contact ContactOf(const ColumnSet& set, const Columns& columns, const CsvRow& row) {
  Contact c;
  c.line = row.line;
  for (const auto& column : set.display_name) {
    if (c.name.empty()) {
      c.name = Trim(columns.Get(row, column));
    }
  }
  if (c.name.empty()) {
    for (const auto& column : set.name_parts) {
      std::string part = Trim(columns.Get(row, column));
      if (!part.empty()) {
        c.name += (c.name.empty() ? "" : " ") + part;
      }
    }
  }
  for (const auto& column : set.organisation) {
    if (c.organisation.empty()) {
      c.organisation = Trim(columns.Get(row, column));
    }
  }
  if (c.name.empty()) {
    c.name = c.organisation;
  }
  for (const AddressColumns& a : set.addresses) {
    PostalAddress address;
    address.type = a.type;
    if (!a.type_column.empty()) {
      std::string type = columns.Get(row, a.type_column);
      if (type.empty()) {
        // Cuts the five letters of "Label" and puts "Type" there: "Address 1 - Label" becomes
        // "Address 1 - Type". A type_column must therefore end in a word of five letters.
        type = columns.Get(row, a.type_column.substr(0, a.type_column.size() - 5) + "Type");
      }
      // The mark has to go before the type is lower-cased and stored: "* Home" gives the type
      // "home" and a preferred address.
      if (type.starts_with("* ")) {
        type = type.substr(2);  // Google marks the primary one
        address.preferred = true;
      }
      address.type = AsciiLower(Trim(type));
    }
    address.po_box = Trim(columns.Get(row, a.pobox));
    for (const auto& column : a.street) {
      for (const auto& line : ValueLines(columns.Get(row, column))) {
        address.street.push_back(line);
      }
    }
    if (std::string extended = Trim(columns.Get(row, a.extended)); !extended.empty()) {
      address.street.push_back(extended);
    }
    address.city = columns.Get(row, a.city);
    address.region = columns.Get(row, a.region);
    address.postcode = columns.Get(row, a.postcode);
    address.country = Trim(columns.Get(row, a.country));
    // A country or a type alone does not make an address. City, region and postcode are kept
    // untrimmed above, so they are trimmed here for the test.
    bool any = !address.po_box.empty() || !Trim(address.city).empty() ||
               !Trim(address.region).empty() || !Trim(address.postcode).empty();
    for (const auto& line : address.street) {
      any = any || !Trim(line).empty();
    }
    if (any) {
      c.addresses.push_back(address);
    }
  }
  for (const auto& [type, column] : set.phones) {
    if (std::string number = Trim(columns.Get(row, column)); !number.empty()) {
      // The list is still empty when the first number is added, so that one is marked preferred
      // and later ones are not.
      c.phones.push_back({type, c.phones.empty(), number});
    }
  }
  c.note = columns.Get(row, set.note);
  return c;
}

// Takes the cells without trimming them, and sets from_torb so that later steps can keep the
// fields exactly as they stand.
Contact TorbContactOf(const Columns& columns, const CsvRow& row) {
  auto get = [&](const char* name) { return columns.Get(row, name); };
  Contact c;
  c.line = row.line;
  c.from_torb = true;
  c.name = get("Name");
  c.addresses.push_back({"home",
                         true,
                         {get("Street 1"), get("Street 2")},
                         get("City"),
                         get("State"),
                         get("ZIP"),
                         ""});
  c.phones.push_back({"", true, get("Phone")});
  const std::string c2 = get("Comments 2");
  // The line break keeps the two comment fields apart. With an empty first comment the note begins
  // with the break, so the second one stays second.
  c.note = c2.empty() ? get("Comments 1") : get("Comments 1") + "\n" + c2;
  c.attention = get("Attention");
  for (size_t i = 0; i < c.return_fields.size(); ++i) {
    // Index 10 is "Return Address", the first of the eight return columns. return_fields must
    // follow their order and hold no more than eight.
    c.return_fields[i] = get(kTorbColumns[10 + i]);
  }
  return c;
}

}  // namespace

// Starts each row afresh but keeps the separator. Once an error is set, further calls return
// false.
bool CsvRowReader::Next(CsvRow& row) {
  row.line = 0;
  row.fields.clear();
  row.count = 0;
  if (!error_.empty()) {
    return false;
  }
  field_.clear();
  row_bytes_ = 0;
  state_ = State::kFieldStart;
  LinePiece piece;
  while (lines_.Next(piece)) {
    // '\0' means not yet decided; the choice made on the first piece of text holds for the rows
    // after it.
    if (separator_ == '\0') {
      separator_ = Separator(piece.text);
    }
    // Set once, so a row whose quoted fields run over several lines is reported by the line where
    // it begins.
    if (row.line == 0) {
      row.line = piece.line;
    }
    // Each line in the character set it is written in.
    for (char c : MixedTextToUtf8(piece.text)) {
      // Returning here drops what is left of the piece, so this relies on a line break being the
      // last character in it.
      if (Take(c, piece.line, row)) {
        return true;
      }
    }
  }
  if (row.line == 0) {
    return false;  // the end of the text
  }
  // Ending in kQuoteInQuoted is no error: the last character was then the closing quote.
  if (state_ == State::kQuoted) {
    error_ = "the quote opened in line " + std::to_string(opened_) + " is never closed";
    row.fields.clear();
    return false;
  }
  // The last row may lack its line break and still counts as a row.
  EndField(row, true);
  return true;
}

// One character of the row: true when it ends the row.
bool CsvRowReader::Take(char c, int line, CsvRow& row) {
  // Cases that break fall through to the separator and line break tests below, while a return
  // inside a quoted field keeps those characters as text. For "a""b",c the first quote opens the
  // field, the middle two add one quote, and the last closes it when the comma arrives, giving
  // a"b.
  switch (state_) {
    case State::kQuoted:
      if (c == '"') {
        state_ = State::kQuoteInQuoted;
      } else {
        Add(c);
      }
      return false;
    case State::kQuoteInQuoted:
      if (c == '"') {
        Add('"');  // a doubled quote
        state_ = State::kQuoted;
        return false;
      }
      break;  // the closing quote; text after it is kept, as the programs that write it mean it
    case State::kFieldStart:
      // A quote opens a quoted field only as its first character; in kUnquoted it is ordinary
      // text, so 5" pipe is read as it stands.
      if (c == '"') {
        state_ = State::kQuoted;
        opened_ = line;
        return false;
      }
      break;
    case State::kUnquoted:
      break;
  }
  if (c == separator_) {
    EndField(row, false);
    state_ = State::kFieldStart;
    return false;
  }
  if (c == '\n') {
    EndField(row, true);
    return true;
  }
  Add(c);
  state_ = State::kUnquoted;
  return false;
}

void CsvRowReader::Add(char c) {
  // Past either limit the character is dropped without an error, while Take goes on following
  // quotes and separators, so the row still ends in the right place.
  if (field_.size() < kMaxField && row_bytes_ < kMaxRowBytes) {
    field_ += c;
    ++row_bytes_;
  }
}

void CsvRowReader::EndField(CsvRow& row, bool line_end) {
  // With CR LF line ends the CR has been added to the last field by the time the LF arrives, so it
  // is taken off here.
  if (line_end && field_.ends_with('\r')) {
    field_.pop_back();
  }
  ++row.count;
  // Charges a fixed cost per field, so that a row of many empty fields uses up its allowance too:
  // 4096 of them take 131072 of the 1048576 bytes.
  row_bytes_ += kFieldCost;
  // Fields past the limit are dropped but were counted above, so comparing a row with the header
  // still uses the true numbers.
  if (row.fields.size() < kMaxFields) {
    row.fields.push_back(std::move(field_));
  }
  // Needed in both cases: a string that was moved from has no promised content, and one that was
  // not kept still holds its text.
  field_.clear();
}

CsvRows ReadCsvRows(std::string_view text) {
  TextSource source(text);
  LineReader lines(source, TextKind::kDecoded);
  CsvRowReader reader(lines);
  std::vector<CsvRow> rows;
  CsvRow row;
  while (reader.Next(row)) {
    // The moved-from row can be used again because Next clears its fields and sets its line and
    // count.
    rows.push_back(std::move(row));
  }
  if (!reader.error().empty()) {
    return Unreadable(reader.error());
  }
  return rows;
}

// The outcome is known only after the last row, since an error can come up after contacts have
// already been handed to `take`.
ReadOutcome ReadCsvStream(LineReader& lines, const ContactSink& take) {
  CsvRowReader rows(lines);
  CsvRow header;
  if (!rows.Next(header)) {
    return Unreadable(rows.error().empty() ? "it is empty" : rows.error());
  }
  Columns columns(header.fields);
  bool torb = true;
  for (const char* name : kTorbColumns) {
    // A file is torb's own when all the column names are there; their order and any further
    // columns do not matter.
    torb = torb && columns.Has(name);
  }
  std::optional<ColumnSet> set;
  if (!torb) {
    // The sets are tried in this order, and the first with a telling column wins. "First Name" or
    // "Notes" would not do as a test, since more than one set has them.
    if (columns.Has("Address 1 - Street") || columns.Has("Phone 1 - Value") ||
        columns.Has("Given Name")) {
      set = GoogleColumns();
      columns.TakeFirstOfSeveral();
    } else if (columns.Has("Home Street") || columns.Has("Business Street")) {
      set = OutlookColumns();
    } else if (columns.Has("Home ZipCode") || columns.Has("Work ZipCode") ||
               columns.Has("Display Name")) {
      set = ThunderbirdColumns();
    } else {
      return Unreadable(
          "its header row names none of the column sets of Google Contacts, Outlook, "
          "Thunderbird or torb");
    }
  }
  CsvRow row;
  while (rows.Next(row)) {
    for (std::string& field : row.fields) {
      // Done before the cells are used, and for the other programs' files as well as torb's own.
      field = UnmarkedCell(std::move(field));
    }
    // A count of 1 means that fields[0] exists. This has to come before the count check, which
    // would otherwise refuse a file for an empty line at its end.
    if (row.count == 1 && Trim(row.fields[0]).empty()) {
      continue;  // a blank line
    }
    if (row.count != header.count) {
      return Unreadable("line " + std::to_string(row.line) + " has " + std::to_string(row.count) +
                        " fields where the header has " + std::to_string(header.count));
    }
    // `set` has a value exactly when `torb` is false, so it can be dereferenced here.
    take(torb ? TorbContactOf(columns, row) : ContactOf(*set, columns, row));
  }
  // Next returns false both at the end of the text and on an unclosed quote; the error text tells
  // them apart.
  if (!rows.error().empty()) {
    return Unreadable(rows.error());
  }
  return {};
}

ReadResult ReadCsvContacts(std::string_view bytes) {
  TextSource source(bytes);
  LineReader lines(source);
  std::vector<Contact> contacts;
  // The contacts are gathered here first, so that after an error the whole list is dropped and no
  // part of it reaches the caller.
  ReadOutcome read = ReadCsvStream(lines, [&](Contact&& c) { contacts.push_back(std::move(c)); });
  if (!read.ok()) {
    return platform::Fail(read.error());
  }
  return contacts;
}

std::string CsvHeader() {
  std::string out;
  for (size_t i = 0; i < kTorbColumnCount; ++i) {
    out += (i == 0 ? "" : ",") + Quote(kTorbColumns[i]);
  }
  return out + "\r\n";
}

// The ten fields and the return fields after them must stand in the order of kTorbColumns, because
// the header row is written from that list.
std::string WriteCsvRecord(const addressbook::AddressRecord& r) {
  const ReturnFields ret = ReturnFieldsOf(r);
  std::vector<std::string> fields = {FieldText(r.name),      FieldText(r.street1),
                                     FieldText(r.street2),   FieldText(r.city),
                                     FieldText(r.state),     ExportedZip(FieldText(r.zip)),
                                     FieldText(r.attention), FieldText(r.phone),
                                     FieldText(r.comments1), FieldText(r.comments2)};
  fields.insert(fields.end(), ret.begin(), ret.end());
  std::string out;
  for (size_t i = 0; i < fields.size(); ++i) {
    // The mark goes on before the quoting, so it ends up inside the quotes: =a,b is written as
    // "'=a,b". The reader undoes the two in reverse, quotes first and then the mark.
    out += (i == 0 ? "" : ",") + Quote(MarkedCell(fields[i]));
  }
  return out + "\r\n";
}

}  // namespace torb::cli

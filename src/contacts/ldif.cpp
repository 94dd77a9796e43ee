/*
 * Turns the bytes of an address book export into contacts. LogicalLines first undoes the folding
 * of the whole text, AttributeOf splits a line into a lower-case name and a UTF-8 value, and an
 * EntryBuilder gathers the values until a blank line, the next dn: line or the end of the text
 * closes the entry. Only then does Finish choose the name and leave out empty addresses and
 * phones, since attributes may come in any order. Characters are decoded value by value, after
 * folding and base64 are undone, because either can split or hide a multi-byte character.
 */
#include "contacts/ldif.h"

#include <optional>
#include <string>
#include <vector>

#include "contacts/text_encoding.h"

namespace torb::cli {
namespace {

// One "attribute: value" line, folded lines joined.
struct Line {
  int number = 0;    // where it begins in the file
  std::string text;  // "" for a blank line, which ends an entry
};

// The physical lines joined into logical ones: a line that begins with a
// blank goes on the one before it, without that blank.
std::vector<Line> LogicalLines(std::string_view bytes) {
  // Left in place, the mark would become part of the first name, and a dn: on the first line would
  // not be recognised.
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
  }
  std::vector<Line> out;
  int number = 0;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find('\n', start);
    // Without a final "\n", `end` is npos: substr takes all that is left and `start` moves to the
    // size, which ends the loop.
    std::string_view line = bytes.substr(start, end == std::string_view::npos ? end : end - start);
    start = end == std::string_view::npos ? bytes.size() : end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    // Nothing is joined onto a blank line, so it still ends its entry. A comment is joined like
    // any other line, so its continuation is passed over with it. Just one blank is taken off:
    // "cn: An" and "  Lee" give "cn: An Lee".
    if (!out.empty() && !out.back().text.empty() && line.starts_with(' ')) {
      out.back().text += line.substr(1);
    } else {
      out.push_back({number, std::string(line)});
    }
  }
  return out;
}

// The bytes of a base64 text; characters outside its alphabet are passed
// over, so that a damaged value gives what can still be read.
std::string Base64(std::string_view text) {
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    int value = -1;
    if (c >= 'A' && c <= 'Z') {
      value = c - 'A';
    } else if (c >= 'a' && c <= 'z') {
      value = c - 'a' + 26;
    } else if (c >= '0' && c <= '9') {
      value = c - '0' + 52;
    } else if (c == '+') {
      value = 62;
    } else if (c == '/') {
      value = 63;
    } else if (c == '=') {
      break;
    }
    if (value < 0) {
      continue;
    }
    // Six bits come in with a character and a byte goes out once eight are held. "TQ" is 19 and
    // 16: bits is 19 * 64 + 16 = 1232, count goes from 12 to 4, and 1232 >> 4 is 77, "M". Bits
    // pushed off the top were written long before.
    bits = (bits << 6) | static_cast<uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

struct Attribute {
  std::string name;   // lower case, options (";lang-en") dropped
  std::string value;  // UTF-8
};

// "name: value", "name:: base64" or "name:< url" (a value elsewhere, not
// read); nullopt for a line that is none of them.
std::optional<Attribute> AttributeOf(std::string_view line) {
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) {
    return std::nullopt;
  }
  std::string name = AsciiLower(Trim(line.substr(0, colon)));
  // Without a ";" find gives npos and the whole name stays.
  name = name.substr(0, name.find(';'));
  std::string_view value = line.substr(colon + 1);
  if (value.starts_with('<')) {
    return std::nullopt;
  }
  const bool base64 = value.starts_with(':');
  if (base64) {
    value.remove_prefix(1);
  }
  // An empty or all-blank value makes find_first_not_of return npos; min turns that into the size,
  // as remove_prefix must not go beyond it.
  value.remove_prefix(std::min(value.size(), value.find_first_not_of(' ')));
  return Attribute{name, FileTextToUtf8(base64 ? Base64(value) : std::string(value))};
}

// The parts of one postal address as the entry names them.
struct AddressParts {
  std::string street, street2, city, state, postcode, country;

  // A country alone makes no address: the result is nullopt unless a street line, city, state or
  // postcode holds more than blanks.
  std::optional<PostalAddress> Address(const char* type) const {
    PostalAddress a;
    a.type = type;
    // A base64 value can hold line breaks, so one street attribute may give several street lines;
    // both parts go into the same list, in order.
    for (const std::string* part : {&street, &street2}) {
      for (const std::string& line : ValueLines(*part)) {
        if (!Trim(line).empty()) {
          a.street.push_back(line);
        }
      }
    }
    a.city = city;
    a.region = state;
    a.postcode = postcode;
    a.country = Trim(country);
    if (a.street.empty() && Trim(city).empty() && Trim(state).empty() && Trim(postcode).empty()) {
      return std::nullopt;
    }
    return a;
  }
};

// Sets `field` to the value unless an earlier line of the entry did.
void First(std::string& field, const std::string& value) {
  // An empty value does not take the place: "sn:" followed by "sn: Lee" gives "Lee".
  if (field.empty()) {
    field = value;
  }
}

// The state of one open entry. Add expects names as AttributeOf gives them, in lower case, and
// Finish is called once the entry's last line has been added.
struct EntryBuilder {
  int line = 0;
  bool mailing_list = false;
  std::string cn, given_name, surname, organisation, note;
  AddressParts home, work;
  std::string home_phone, mobile, work_phone;

  void Add(const Attribute& a) {
    const std::string& n = a.name;
    const std::string& v = a.value;
    if (n == "objectclass") {
      const std::string c = AsciiLower(Trim(v));
      // An entry may have several objectclass lines, so one match is kept and a later "top" does
      // not undo it.
      mailing_list = mailing_list || c == "groupofnames" || c == "groupofuniquenames";
    } else if (n == "cn" || n == "commonname") {
      First(cn, Trim(v));
    } else if (n == "givenname") {
      First(given_name, Trim(v));
    } else if (n == "sn" || n == "surname") {
      First(surname, Trim(v));
    } else if (n == "o" || n == "organizationname") {
      First(organisation, Trim(v));
    } else if (n == "description") {
      // Unlike the other fields, several descriptions are all kept, one below the other.
      note += (note.empty() ? "" : "\n") + v;
    } else if (n == "telephonenumber") {
      First(work_phone, Trim(v));
    } else if (n == "homephone") {
      First(home_phone, Trim(v));
    } else if (n == "mobile") {
      First(mobile, Trim(v));
    } else {
      AddAddressPart(n, v);
    }
  }

  // Finds the field by two member pointers, `address` for home or work and `field` for the string
  // in it. Names that share a field, as "l" and "localityname" do, compete through First; a name
  // not in the table is dropped.
  void AddAddressPart(const std::string& n, const std::string& v) {
    struct Part {
      const char* name;
      AddressParts EntryBuilder::*address;
      std::string AddressParts::*field;
    };
    static const Part kParts[] = {
        {"mozillahomestreet", &EntryBuilder::home, &AddressParts::street},
        {"mozillahomestreet2", &EntryBuilder::home, &AddressParts::street2},
        {"mozillahomelocalityname", &EntryBuilder::home, &AddressParts::city},
        {"mozillahomestate", &EntryBuilder::home, &AddressParts::state},
        {"mozillahomepostalcode", &EntryBuilder::home, &AddressParts::postcode},
        {"mozillahomecountryname", &EntryBuilder::home, &AddressParts::country},
        {"street", &EntryBuilder::work, &AddressParts::street},
        {"streetaddress", &EntryBuilder::work, &AddressParts::street},
        {"mozillaworkstreet2", &EntryBuilder::work, &AddressParts::street2},
        {"l", &EntryBuilder::work, &AddressParts::city},
        {"localityname", &EntryBuilder::work, &AddressParts::city},
        {"st", &EntryBuilder::work, &AddressParts::state},
        {"stateorprovincename", &EntryBuilder::work, &AddressParts::state},
        {"postalcode", &EntryBuilder::work, &AddressParts::postcode},
        {"c", &EntryBuilder::work, &AddressParts::country},
        {"co", &EntryBuilder::work, &AddressParts::country},
        {"countryname", &EntryBuilder::work, &AddressParts::country},
    };
    for (const Part& part : kParts) {
      if (n == part.name) {
        First(this->*part.address.*part.field, v);
        return;
      }
    }
  }

  Contact Finish() const {
    Contact c;
    c.line = line;
    c.name = cn;
    if (c.name.empty()) {
      // Trim removes the joining blank when a part is missing: "" and "Lee" give "Lee". With both
      // missing the name stays empty and the organisation is tried.
      c.name = Trim(given_name + " " + surname);
    }
    if (c.name.empty()) {
      c.name = organisation;
    }
    c.organisation = organisation;
    if (std::optional<PostalAddress> a = home.Address("home")) {
      c.addresses.push_back(*a);
    }
    if (std::optional<PostalAddress> a = work.Address("work")) {
      c.addresses.push_back(*a);
    }
    for (const auto& [type, number] : {std::pair{"home", home_phone}, std::pair{"cell", mobile},
                                       std::pair{"work", work_phone}}) {
      if (!number.empty()) {
        // The flag is true for the first number kept, whichever type that is: without a home
        // phone, the cell number gets it.
        c.phones.push_back({type, c.phones.empty(), number});
      }
    }
    c.note = note;
    return c;
  }
};

}  // namespace

bool LooksLikeLdif(std::string_view bytes) {
  // The first 4096 bytes are enough to decide; if they hold nothing but blank lines and comments,
  // the answer is false.
  for (const Line& line : LogicalLines(bytes.substr(0, 4096))) {
    const std::string text = AsciiLower(Trim(line.text));
    if (text.empty() || text.starts_with('#')) {
      continue;
    }
    return text.starts_with("dn:") || text.starts_with("version:");
  }
  return false;
}

ReadResult ReadLdif(std::string_view bytes) {
  std::vector<Contact> contacts;
  std::optional<EntryBuilder> entry;
  // Kept apart from `contacts`, so that a file of mailing lists alone gives an empty list and not
  // an error.
  bool any = false;
  // Does nothing when no entry is open, so several blank lines in a row, or a blank line and then
  // dn:, add no contact twice.
  auto finish = [&] {
    if (entry && !entry->mailing_list) {
      contacts.push_back(entry->Finish());
    }
    entry.reset();
  };
  for (const Line& line : LogicalLines(bytes)) {
    if (Trim(line.text).empty()) {
      finish();  // a blank line ends the entry
      continue;
    }
    // Tested before the line is split, since a comment such as "# cn: Lee" has a colon and would
    // pass for an attribute.
    if (line.text.starts_with('#')) {
      continue;
    }
    std::optional<Attribute> a = AttributeOf(line.text);
    if (!a) {
      continue;  // a line of a change record ("-"), or one without a colon
    }
    if (a->name == "dn") {
      finish();  // an entry begun without the blank line before it
      entry.emplace();
      entry->line = line.number;
      any = true;
    } else if (entry) {
      // Lines outside an entry, such as "version: 1" at the top, are dropped.
      entry->Add(*a);
    }
  }
  // The last entry may have no blank line after it.
  finish();
  if (!any) {
    return Unreadable("it holds no LDIF entry (a dn: line)");
  }
  return contacts;
}

}  // namespace torb::cli

#include "contacts/vcard.h"

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "contacts/record_text.h"
#include "contacts/text_encoding.h"

namespace torb::cli {
namespace {

struct Property {
  std::string group;  // upper case: "ITEM1" of "item1.ADR", or ""
  std::string name;   // upper case, group dropped
  std::vector<std::pair<std::string, std::string>> params;  // upper-case key, value as written
  std::string value;                                        // raw, escapes still in
  int line = 0;
};

bool HasParam(const Property& p, std::string_view key, std::string_view value) {
  for (const auto& [k, v] : p.params) {
    if (k == key && AsciiLower(v) == AsciiLower(value)) {
      return true;
    }
  }
  return false;
}

std::string Param(const Property& p, std::string_view key) {
  for (const auto& [k, v] : p.params) {
    if (k == key) {
      return v;
    }
  }
  return {};
}

// The TYPE values of a property, lower case: TYPE=home,pref, type=HOME;
// type=pref, and the bare HOME;PREF of 2.1.
std::vector<std::string> Types(const Property& p) {
  std::vector<std::string> types;
  for (const auto& [k, v] : p.params) {
    if (k != "TYPE") {
      continue;
    }
    size_t start = 0;
    while (start <= v.size()) {
      size_t comma = v.find(',', start);
      std::string t = AsciiLower(Trim(v.substr(start, comma - start)));
      if (!t.empty()) {
        types.push_back(t);
      }
      if (comma == std::string::npos) {
        break;
      }
      start = comma + 1;
    }
  }
  return types;
}

// Splits "GROUP.NAME;P=V;BARE:value" at the first colon outside quotes.
bool ParseLine(std::string_view line, int number, Property& p) {
  bool quoted = false;
  size_t colon = std::string_view::npos;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      quoted = !quoted;
    } else if (line[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon == std::string_view::npos) {
    return false;
  }
  p = Property{};
  p.line = number;
  p.value = std::string(line.substr(colon + 1));
  std::string_view head = line.substr(0, colon);
  std::vector<std::string> parts;
  std::string part;
  quoted = false;
  for (char c : head) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  std::string name = AsciiUpper(Trim(parts[0]));
  if (size_t dot = name.rfind('.'); dot != std::string::npos) {
    p.group = name.substr(0, dot);
    name = name.substr(dot + 1);
  }
  p.name = name;
  for (size_t i = 1; i < parts.size(); ++i) {
    size_t eq = parts[i].find('=');
    if (eq == std::string::npos) {
      // vCard 2.1 names a type or an encoding alone.
      std::string bare = AsciiUpper(Trim(parts[i]));
      if (bare == "QUOTED-PRINTABLE" || bare == "BASE64" || bare == "8BIT" || bare == "7BIT") {
        p.params.emplace_back("ENCODING", bare);
      } else {
        p.params.emplace_back("TYPE", bare);
      }
    } else {
      p.params.emplace_back(AsciiUpper(Trim(parts[i].substr(0, eq))),
                            Trim(parts[i].substr(eq + 1)));
    }
  }
  return !p.name.empty();
}

// The value's text in UTF-8: quoted-printable decoded, the CHARSET applied.
std::string ValueText(const Property& p) {
  std::string v = p.value;
  if (HasParam(p, "ENCODING", "QUOTED-PRINTABLE")) {
    v = DecodeQuotedPrintable(v);
  }
  const std::string charset = Param(p, "CHARSET");
  return charset.empty() ? MixedTextToUtf8(v) : CharsetToUtf8(v, charset);
}

// A structured value: components at unescaped ';', each with its escapes
// resolved (\n a new line, \, \; \\ the character). A list's unescaped
// commas stay as ", ".
std::vector<std::string> Components(std::string_view v) {
  std::vector<std::string> out(1);
  for (size_t i = 0; i < v.size(); ++i) {
    char c = v[i];
    if (c == '\\' && i + 1 < v.size()) {
      char n = v[++i];
      out.back() += (n == 'n' || n == 'N') ? '\n' : n;
    } else if (c == ';') {
      out.emplace_back();
    } else if (c == ',') {
      out.back() += ", ";
    } else {
      out.back() += c;
    }
  }
  return out;
}

// A text value: escapes resolved, semicolons and commas as they are.
std::string Text(std::string_view v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 1 < v.size()) {
      char n = v[++i];
      out += (n == 'n' || n == 'N') ? '\n' : n;
    } else {
      out += v[i];
    }
  }
  return out;
}

std::string Component(const std::vector<std::string>& c, size_t i) {
  return i < c.size() ? c[i] : std::string();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    lines.push_back(text.substr(start, nl - start));
    if (nl == std::string::npos) {
      return lines;
    }
    start = nl + 1;
  }
}

bool Preferred(const Property& p, const std::vector<std::string>& types) {
  for (const auto& t : types) {
    if (t == "pref") {
      return true;
    }
  }
  return !Param(p, "PREF").empty();
}

std::string MainType(const std::vector<std::string>& types) {
  for (const auto& t : types) {
    if (t != "pref" && t != "voice" && t != "internet" && t != "postal" && t != "parcel" &&
        t != "intl" && t != "dom") {
      return t;
    }
  }
  return {};
}

struct CardBuilder {
  Contact contact;
  std::string fn;
  std::string n_name;
  std::string org;
  std::vector<std::string> address_groups;           // the group of each address
  std::map<std::string, std::string> country_codes;  // X-ABADR by group

  void Add(const Property& p) {
    const std::string v = ValueText(p);
    if (p.name == "FN") {
      fn = Text(v);
    } else if (p.name == "N") {
      auto c = Components(v);
      std::string joined;
      for (size_t i : {3, 1, 2, 0, 4}) {
        std::string part = Trim(Component(c, i));
        if (!part.empty()) {
          joined += (joined.empty() ? "" : " ") + part;
        }
      }
      n_name = joined;
    } else if (p.name == "ORG") {
      org = Trim(Component(Components(v), 0));
    } else if (p.name == "ADR") {
      AddAddress(p, Components(v));
    } else if (p.name == "TEL") {
      auto types = Types(p);
      std::string number = Text(v);
      if (AsciiLower(number).starts_with("tel:")) {
        number = number.substr(4);  // the uri form of 4.0
      }
      contact.phones.push_back({MainType(types), Preferred(p, types), number});
    } else if (p.name == "NOTE") {
      contact.note += (contact.note.empty() ? "" : "\n") + Text(v);
    } else if (p.name == "X-ABADR" && !p.group.empty()) {
      country_codes[p.group] = AsciiLower(Trim(Text(v)));
    } else if (p.name == "PRODID") {
      contact.from_torb = Text(v) == kTorbProdId;
    } else if (p.name == "X-TORB-ATTENTION") {
      contact.attention = Text(v);
      contact.attention_given = true;
    } else if (p.name == "X-TORB-RETURN") {
      auto c = Components(v);
      for (size_t i = 0; i < contact.return_fields.size(); ++i) {
        contact.return_fields[i] = Component(c, i);
      }
    }
  }

  void AddAddress(const Property& p, const std::vector<std::string>& c) {
    auto types = Types(p);
    PostalAddress a;
    a.type = MainType(types);
    a.preferred = Preferred(p, types);
    a.po_box = Trim(Component(c, 0));
    for (const auto& line : Lines(Component(c, 2))) {
      a.street.push_back(line);
    }
    if (Param(p, "X-TORB-STREET") == "2" && a.street.size() == 1) {
      a.street.insert(a.street.begin(), "");  // torb's Street (2) alone
    }
    const std::string extended = Trim(Component(c, 1));
    if (!extended.empty()) {
      a.street.push_back(extended);
    }
    a.city = Component(c, 3);
    a.region = Component(c, 4);
    a.postcode = Component(c, 5);
    a.country = Trim(Component(c, 6));
    contact.addresses.push_back(a);
    address_groups.push_back(p.group);
  }

  Contact Finish() {
    contact.organisation = org;
    // macOS gives an address's country code on a line of its own, before
    // or after the address, in the address's group.
    for (size_t i = 0; i < contact.addresses.size(); ++i) {
      if (auto code = country_codes.find(address_groups[i]); code != country_codes.end()) {
        contact.addresses[i].country_code = code->second;
      }
    }
    if (contact.from_torb) {
      contact.name = fn;  // exactly as written, blanks and all
    } else {
      const std::string trimmed = Trim(fn);
      contact.name = !trimmed.empty() ? trimmed : !n_name.empty() ? n_name : org;
    }
    return contact;
  }
};

// Whether a line's name and parameters (upper case, up to its colon) say
// that its value is nothing a record takes and may be large: a photo, a
// logo, a sound or a key, or anything in base64.
bool UnusedValue(std::string_view head) {
  size_t start = 0;
  bool name = true;
  while (start <= head.size()) {
    const size_t semicolon = std::min(head.find(';', start), head.size());
    std::string part = Trim(head.substr(start, semicolon - start));
    if (name) {
      part = part.substr(part.rfind('.') == std::string::npos ? 0 : part.rfind('.') + 1);
      if (part == "PHOTO" || part == "LOGO" || part == "SOUND" || part == "KEY") {
        return true;
      }
      name = false;
    } else if (part == "ENCODING=B" || part == "ENCODING=BASE64" || part == "BASE64" ||
               part == "VALUE=BINARY") {
      return true;
    }
    start = semicolon + 1;
  }
  return false;
}

// The physical lines unfolded into logical ones, each with the number of
// the line where it began. A QUOTED-PRINTABLE value ending in '=' goes on
// in the next line. Of a line whose value is unused (UnusedValue) only the
// name and parameters are kept, of any other the first kMaxLogical bytes:
// what comes after is passed over as it is read.
class LogicalLines {
 public:
  static constexpr size_t kMaxLogical = LineReader::kMaxPiece;

  explicit LogicalLines(LineReader& lines) : lines_(lines) {}

  // The next logical line and the number of its first line; false at the
  // end of the text.
  bool Next(int& number, std::string& line) {
    if (!started_) {
      started_ = true;
      LinePiece first;
      if (!lines_.Next(first)) {
        return false;
      }
      Begin(first);
    }
    if (done_) {
      return false;
    }
    for (;;) {
      LinePiece piece;
      if (!lines_.Next(piece)) {
        done_ = true;
        break;
      }
      const std::string_view text = Stripped(piece);
      if (soft_break_) {
        TakeLine(piece, text);
      } else if (!text.empty() && (text[0] == ' ' || text[0] == '\t')) {
        TakeLine(piece, text.substr(1));
      } else {
        number = number_;
        line = std::move(current_);
        Begin(piece);
        return true;
      }
    }
    number = number_;
    line = std::move(current_);
    return true;
  }

 private:
  // The piece without the line break that ends its line.
  static std::string_view Stripped(const LinePiece& piece) {
    std::string_view text = piece.text;
    if (piece.last && text.ends_with('\n')) {
      text.remove_suffix(1);
    }
    if (piece.last && text.ends_with('\r')) {
      text.remove_suffix(1);
    }
    return text;
  }

  // A new logical line with the physical line that `first` begins.
  void Begin(const LinePiece& first) {
    current_.clear();
    number_ = first.line;
    head_known_ = false;
    unused_ = false;
    quoted_printable_ = false;
    last_byte_ = '\0';
    TakeLine(first, Stripped(first));
  }

  // The rest of a physical line onto the logical one: `text` of its first
  // piece, then the pieces after it.
  void TakeLine(const LinePiece& first, std::string_view text) {
    Append(text);
    bool last = first.last;
    while (!last) {
      LinePiece piece;
      if (!lines_.Next(piece)) {
        break;
      }
      Append(Stripped(piece));
      last = piece.last;
    }
    soft_break_ = quoted_printable_ && last_byte_ == '=';
    if (soft_break_ && current_.ends_with('=')) {
      current_.pop_back();
    }
  }

  void Append(std::string_view text) {
    if (text.empty()) {
      return;
    }
    last_byte_ = text.back();
    if (unused_ || current_.size() >= kMaxLogical) {
      return;
    }
    current_.append(text.substr(0, kMaxLogical - current_.size()));
    if (!head_known_) {
      if (const size_t colon = current_.find(':'); colon != std::string::npos) {
        head_known_ = true;
        const std::string head = AsciiUpper(current_.substr(0, colon));
        quoted_printable_ = head.find("QUOTED-PRINTABLE") != std::string::npos;
        unused_ = UnusedValue(head);
        if (unused_) {
          current_.resize(colon + 1);
        }
      }
    }
  }

  LineReader& lines_;
  bool started_ = false;
  bool done_ = false;
  std::string current_;      // the logical line being unfolded
  int number_ = 0;           // where it began
  bool head_known_ = false;  // its colon has come
  bool unused_ = false;      // its value is passed over
  bool quoted_printable_ = false;
  char last_byte_ = '\0';    // of what came of it so far, kept or not
  bool soft_break_ = false;  // the next physical line goes on with it
};

// A line of blanks and control bytes alone (a vertical tab, the Ctrl-Z at
// the end of an old DOS file): nothing to read, inside a card or outside.
bool Blank(std::string_view line) {
  return std::all_of(line.begin(), line.end(),
                     [](char c) { return c == ' ' || (c >= 0 && c < 0x20) || c == 0x7F; });
}

// How much of a card's text is taken: its properties beyond this are
// passed over. A property counts for its text and a little more for what
// keeping it costs.
constexpr size_t kMaxCardBytes = size_t{1024} * 1024;
constexpr size_t kPropertyCost = 256;

}  // namespace

ReadOutcome ReadVcardStream(LineReader& lines, const ContactSink& take) {
  LogicalLines logical(lines);
  std::optional<CardBuilder> card;
  int depth = 0;  // cards inside the card (2.1 AGENT) are passed over
  int begun = 0;
  size_t card_bytes = 0;
  bool any = false;
  int number = 0;
  std::string line;
  while (logical.Next(number, line)) {
    if (Blank(line)) {
      continue;
    }
    Property p;
    if (!ParseLine(line, number, p)) {
      if (card) {
        continue;  // a line without a colon inside a card: nothing of use
      }
      return Unreadable("line " + std::to_string(number) + " is not part of a vCard");
    }
    const std::string value = AsciiLower(Trim(p.value));
    if (p.name == "BEGIN" && value == "vcard") {
      if (card) {
        ++depth;
      } else {
        card.emplace();
        card->contact.line = number;
        begun = number;
        card_bytes = 0;
      }
    } else if (p.name == "END" && value == "vcard") {
      if (!card) {
        return Unreadable("line " + std::to_string(number) + ": END:VCARD without BEGIN:VCARD");
      }
      if (depth > 0) {
        --depth;
      } else {
        take(card->Finish());
        any = true;
        card.reset();
      }
    } else if (card && depth == 0) {
      card_bytes += line.size() + kPropertyCost;
      if (card_bytes <= kMaxCardBytes) {
        card->Add(p);
      }
    } else if (!card) {
      return Unreadable("line " + std::to_string(number) + " is not part of a vCard");
    }
  }
  if (card) {
    return Unreadable("the card begun in line " + std::to_string(begun) + " has no END:VCARD");
  }
  if (!any) {
    return Unreadable("it holds no vCard");
  }
  return {};
}

ReadResult ReadVcards(std::string_view bytes) {
  TextSource source(bytes);
  LineReader lines(source);
  std::vector<Contact> contacts;
  ReadOutcome read = ReadVcardStream(lines, [&](Contact&& c) { contacts.push_back(std::move(c)); });
  if (!read.ok()) {
    return platform::Fail(read.error());
  }
  return contacts;
}

std::string EscapeValue(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == ';' || c == ',') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::string FoldedLine(std::string_view line, std::string_view eol) {
  std::string out;
  size_t room = 75;
  size_t start = 0;
  while (line.size() - start > room) {
    size_t cut = start + room;
    while (cut > start && (static_cast<uint8_t>(line[cut]) & 0xC0) == 0x80) {
      --cut;
    }
    if (cut == start) {
      cut = start + room;  // no character begins in reach: bytes that are no UTF-8
    }
    out.append(line.substr(start, cut - start));
    out.append(eol);
    out += ' ';
    start = cut;
    room = 74;  // the blank that begins a folded line counts
  }
  out.append(line.substr(start));
  out.append(eol);
  return out;
}

std::string NameOfCard(std::string_view name) {
  const std::string text = Trim(name);
  const size_t last = text.rfind(' ');
  if (last == std::string::npos) {
    return EscapeValue(text) + ";;;;";
  }
  return EscapeValue(Trim(text.substr(last + 1))) + ";" + EscapeValue(Trim(text.substr(0, last))) +
         ";;;";
}

namespace {

void AddLine(std::string& out, const std::string& line) { out += FoldedLine(line, "\r\n"); }

}  // namespace

std::string AddressValue(const addressbook::AddressRecord& r) {
  const std::string street1 = FieldText(r.street1);
  const std::string street2 = FieldText(r.street2);
  const bool second_only = street1.empty() && !street2.empty();
  const std::string street = street2.empty() ? street1
                             : second_only   ? street2
                                             : street1 + "\n" + street2;
  return ";;" + EscapeValue(street) + ";" + EscapeValue(FieldText(r.city)) + ";" +
         EscapeValue(FieldText(r.state)) + ";" + EscapeValue(ExportedZip(FieldText(r.zip))) + ";";
}

bool SecondStreetOnly(const addressbook::AddressRecord& r) {
  return FieldText(r.street1).empty() && !FieldText(r.street2).empty();
}

std::string ReturnValue(const addressbook::AddressRecord& r) {
  const ReturnFields ret = ReturnFieldsOf(r);
  bool any = false;
  for (const auto& f : ret) {
    any = any || !f.empty();
  }
  if (!any) {
    return {};
  }
  std::string value;
  for (size_t i = 0; i < ret.size(); ++i) {
    value += (i == 0 ? "" : ";") + EscapeValue(ret[i]);
  }
  return value;
}

std::string NoteValue(const addressbook::AddressRecord& r) {
  const std::string c1 = FieldText(r.comments1);
  const std::string c2 = FieldText(r.comments2);
  return c2.empty() ? c1 : c1 + "\n" + c2;
}

std::string WriteVcard(const addressbook::AddressRecord& r) { return WriteVcard(r, CardForm{}); }

std::string WriteVcard(const addressbook::AddressRecord& r, const CardForm& form) {
  std::string out;
  AddLine(out, "BEGIN:VCARD");
  AddLine(out, "VERSION:" + std::string(form.version4 ? "4.0" : "3.0"));
  AddLine(out, "PRODID:" + std::string(kTorbProdId));
  if (!form.uid.empty()) {
    AddLine(out, "UID:" + std::string(form.uid));
  }
  AddLine(out, "FN:" + EscapeValue(FieldText(r.name)));
  if (form.with_name_parts) {
    AddLine(out, "N:" + NameOfCard(FieldText(r.name)));
  }
  // Street (2) alone is the street other programs show, without a line
  // break before it; X-TORB-STREET=2 tells torb's import which field it is.
  if (const std::string adr = AddressValue(r); adr != ";;;;;;") {
    const std::string params = SecondStreetOnly(r) ? "TYPE=home;X-TORB-STREET=2" : "TYPE=home";
    AddLine(out, "ADR;" + params + ":" + adr);
  }
  if (const std::string phone = FieldText(r.phone); !phone.empty()) {
    AddLine(out, std::string(form.version4 ? "TEL;VALUE=text;TYPE=voice:" : "TEL;TYPE=voice:") +
                     EscapeValue(phone));
  }
  if (const std::string note = NoteValue(r); !note.empty()) {
    AddLine(out, "NOTE:" + EscapeValue(note));
  }
  if (const std::string attention = FieldText(r.attention); !attention.empty()) {
    AddLine(out, "X-TORB-ATTENTION:" + EscapeValue(attention));
  }
  if (const std::string value = ReturnValue(r); !value.empty()) {
    AddLine(out, "X-TORB-RETURN:" + value);
  }
  AddLine(out, "END:VCARD");
  return out;
}

}  // namespace torb::cli

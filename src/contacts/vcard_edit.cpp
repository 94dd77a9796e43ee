#include "contacts/vcard_edit.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <vector>

#include "contacts/contact_record.h"
#include "contacts/record_text.h"
#include "contacts/text_encoding.h"
#include "contacts/vcard.h"
#include "platform/codepage/cp437.h"

namespace torb::cli {
namespace {

using addressbook::AddressRecord;

// One logical line of the card: its bytes as they came (every physical
// line with its line end), and its head parsed.
struct CardLine {
  std::string raw;
  std::string text;  // unfolded, without its line end
  bool parsed = false;
  std::string name_part;            // "item1.ADR" as written
  std::string name;                 // "ADR": upper case, group dropped
  std::vector<std::string> params;  // "TYPE=home", "PREF", as written
  std::string value;                // after the colon, as written
};

std::string_view Stripped(std::string_view physical) {
  if (physical.ends_with('\n')) {
    physical.remove_suffix(1);
  }
  if (physical.ends_with('\r')) {
    physical.remove_suffix(1);
  }
  return physical;
}

// The parts of `text` at `separator` outside double quotes.
std::vector<std::string> SplitOutsideQuotes(std::string_view text, char separator) {
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
    }
    if (c == separator && !quoted) {
      parts.emplace_back();
    } else {
      parts.back() += c;
    }
  }
  return parts;
}

void ParseHead(CardLine& line) {
  bool quoted = false;
  size_t colon = std::string::npos;
  for (size_t i = 0; i < line.text.size(); ++i) {
    if (line.text[i] == '"') {
      quoted = !quoted;
    } else if (line.text[i] == ':' && !quoted) {
      colon = i;
      break;
    }
  }
  if (colon == std::string::npos) {
    return;
  }
  std::vector<std::string> parts =
      SplitOutsideQuotes(std::string_view(line.text).substr(0, colon), ';');
  line.name_part = parts[0];
  std::string_view bare = parts[0];
  if (bare.starts_with("\xEF\xBB\xBF")) {
    bare.remove_prefix(3);  // a byte order mark before BEGIN:VCARD
  }
  std::string name = AsciiUpper(Trim(bare));
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) {
    name = name.substr(dot + 1);
  }
  line.name = name;
  line.params.assign(parts.begin() + 1, parts.end());
  line.value = line.text.substr(colon + 1);
  line.parsed = !name.empty();
}

// The card's logical lines, unfolded as the vCard reader unfolds them: a
// physical line that begins with a blank or a tab goes on with the line
// before, and so does the line after a QUOTED-PRINTABLE line ending in '='.
std::vector<CardLine> SplitCard(std::string_view card) {
  std::vector<CardLine> lines;
  bool soft_break = false;
  size_t start = 0;
  while (start < card.size()) {
    const size_t nl = card.find('\n', start);
    const size_t end = nl == std::string_view::npos ? card.size() : nl + 1;
    const std::string_view physical = card.substr(start, end - start);
    const std::string_view text = Stripped(physical);
    start = end;
    if (!lines.empty() && soft_break) {
      lines.back().text.pop_back();  // the '=' of the soft break
      lines.back().text += text;
    } else if (!lines.empty() && !text.empty() && (text[0] == ' ' || text[0] == '\t')) {
      lines.back().text += text.substr(1);
    } else {
      lines.emplace_back();
      lines.back().text = std::string(text);
    }
    CardLine& line = lines.back();
    line.raw += physical;
    const size_t colon = line.text.find(':');
    soft_break =
        colon != std::string::npos && !text.empty() && text.back() == '=' &&
        AsciiUpper(line.text.substr(0, colon)).find("QUOTED-PRINTABLE") != std::string::npos;
  }
  for (CardLine& line : lines) {
    ParseHead(line);
  }
  return lines;
}

bool IsParam(std::string_view param, std::string_view key) {
  const std::string upper = AsciiUpper(Trim(param));
  return upper.starts_with(std::string(key) + "=");
}

std::string ParamValue(const CardLine& line, std::string_view key) {
  for (const auto& p : line.params) {
    if (IsParam(p, key)) {
      return Trim(p.substr(p.find('=') + 1));
    }
  }
  return {};
}

bool QuotedPrintable(const CardLine& line) {
  for (const auto& p : line.params) {
    const std::string upper = AsciiUpper(Trim(p));
    if (upper == "QUOTED-PRINTABLE" || upper == "ENCODING=QUOTED-PRINTABLE") {
      return true;
    }
  }
  return false;
}

// The value in UTF-8 with its escapes still in: quoted-printable decoded,
// its CHARSET applied.
std::string ValueUtf8(const CardLine& line) {
  const std::string value = QuotedPrintable(line) ? DecodeQuotedPrintable(line.value) : line.value;
  const std::string charset = ParamValue(line, "CHARSET");
  return charset.empty() ? MixedTextToUtf8(value) : CharsetToUtf8(value, charset);
}

// The parameters a rewritten line keeps: all but its character set and
// encoding, which the writing decides afresh, and X-TORB-STREET unless
// `keep_street`.
std::vector<std::string> KeptParams(const CardLine& line, bool keep_street) {
  std::vector<std::string> kept;
  for (const auto& p : line.params) {
    const std::string upper = AsciiUpper(Trim(p));
    if (IsParam(p, "CHARSET") || IsParam(p, "ENCODING") || upper == "QUOTED-PRINTABLE" ||
        upper == "8BIT" || upper == "7BIT" || (!keep_street && IsParam(p, "X-TORB-STREET"))) {
      continue;
    }
    kept.push_back(p);
  }
  return kept;
}

// A value's raw components at the ';' no backslash escapes, escapes kept.
std::vector<std::string> RawComponents(std::string_view value) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      parts.back() += value.substr(i, 2);
      ++i;
    } else if (value[i] == ';') {
      parts.emplace_back();
    } else {
      parts.back() += value[i];
    }
  }
  return parts;
}

// A raw component's text as the reader makes it: escapes resolved, a
// list's commas as ", ".
std::string ComponentText(std::string_view raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size()) {
      const char n = raw[++i];
      out += (n == 'n' || n == 'N') ? '\n' : n;
    } else if (raw[i] == ',') {
      out += ", ";
    } else {
      out += raw[i];
    }
  }
  return out;
}

// A text value as the reader makes it: escapes resolved.
std::string TextOf(std::string_view raw) {
  std::string out;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && i + 1 < raw.size()) {
      const char n = raw[++i];
      out += (n == 'n' || n == 'N') ? '\n' : n;
    } else {
      out += raw[i];
    }
  }
  return out;
}

// How the card writes its lines.
struct CardStyle {
  bool v21 = false;
  bool v4 = false;
  std::string eol = "\r\n";
};

// A text escaped for the card's version. 3.0 and 4.0 escape backslash,
// ';', ',' and the line break (\n); 2.1 escapes the backslash, and ';' and
// ',' of a structured value only, and keeps the line break itself (CR LF),
// which its quoted-printable writes as =0D=0A.
std::string Escaped(std::string_view text, const CardStyle& style, bool structured) {
  if (!style.v21) {
    return EscapeValue(text);
  }
  std::string out;
  for (char c : text) {
    if (c == '\\' || (structured && (c == ';' || c == ','))) {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

bool PlainAscii(std::string_view text) {
  for (char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (b < 0x20 || b > 0x7E) {
      return false;
    }
  }
  return true;
}

// The value as QUOTED-PRINTABLE: '=', each byte outside printable ASCII
// and a blank at the end as =XX.
std::vector<std::string> QuotedPrintablePieces(std::string_view value) {
  std::vector<std::string> pieces;
  for (size_t i = 0; i < value.size(); ++i) {
    const auto b = static_cast<uint8_t>(value[i]);
    if (b == '=' || b < 0x20 || b > 0x7E || (b == ' ' && i + 1 == value.size())) {
      std::string piece = "=";
      AppendHexByte(piece, b);
      pieces.push_back(std::move(piece));
    } else {
      pieces.emplace_back(1, value[i]);
    }
  }
  return pieces;
}

// A content line of the card: `head` (name and parameters) and `value`
// (escaped). In 2.1 a value that is not plain ASCII, or a line longer than
// 75 bytes, is written QUOTED-PRINTABLE with soft line breaks, which 2.1's
// readers take where a folded blank would become part of the value.
std::string Render(std::string head, std::string_view value, const CardStyle& style) {
  const bool ascii = PlainAscii(value);
  if (!style.v21 || (ascii && head.size() + 1 + value.size() <= 75)) {
    return FoldedLine(head + ":" + std::string(value), style.eol);
  }
  if (!ascii) {
    head += ";CHARSET=UTF-8";
  }
  head += ";ENCODING=QUOTED-PRINTABLE";
  std::string out = head + ":";
  size_t length = out.size();
  for (const std::string& piece : QuotedPrintablePieces(value)) {
    if (length + piece.size() > 74) {
      out += "=" + style.eol;
      length = 0;
    }
    out += piece;
    length += piece.size();
  }
  return out + style.eol;
}

std::string HeadOf(const CardLine& line, const std::vector<std::string>& params) {
  std::string head = line.name_part;
  for (const auto& p : params) {
    head += ";" + p;
  }
  return head;
}

// A record field's text in CP437 without the blanks that fill it.
std::string_view Cp(std::string_view field) {
  const size_t end = field.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : field.substr(0, end + 1);
}

bool Same(std::string_view a, std::string_view b) { return Cp(a) == Cp(b); }

// What the import makes of a card's text in a record field.
std::string CardCp(std::string_view utf8) { return platform::Cp437Closest(utf8); }

// The street lines of the chosen ADR's components: component 2 for
// Street (1) and (2); the PO box and extended address kept while
// Street (2) ends with what the import made of them, else emptied (the
// field that showed them was edited).
void PutStreet(std::vector<std::string>& c, const AddressRecord& after, bool from_torb,
               const CardStyle& style) {
  const std::string s1 = FieldText(after.street1);
  const std::string s2 = FieldText(after.street2);
  const std::string both = s2.empty() ? s1 : s1.empty() ? s2 : s1 + "\n" + s2;
  if (from_torb) {
    c[1].clear();  // torb's import takes an extended address as a street line
    c[2] = Escaped(both, style, true);
    return;
  }
  std::vector<std::string> tail;
  if (std::string extended = Squeeze(ComponentText(c[1])); !extended.empty()) {
    tail.push_back(extended);
  }
  if (std::string box = Squeeze(ComponentText(c[0])); !box.empty()) {
    const std::string lower = AsciiLower(box);
    tail.push_back(lower.starts_with("p") || lower.starts_with("box") ? box : "PO Box " + box);
  }
  std::string tail_text;
  for (const auto& t : tail) {
    tail_text += (tail_text.empty() ? "" : ", ") + t;
  }
  const std::string s2_cp(Cp(after.street2));
  const std::string tail_cp = CardCp(tail_text);
  if (!tail.empty() && !s1.empty()) {
    if (s2_cp == tail_cp) {
      c[2] = Escaped(s1, style, true);
      return;
    }
    const std::string joined_tail = ", " + tail_cp;
    if (s2_cp.size() > joined_tail.size() && s2_cp.ends_with(joined_tail)) {
      const std::string own = platform::Utf8(s2_cp.substr(0, s2_cp.size() - joined_tail.size()));
      c[2] = Escaped(s1 + "\n" + own, style, true);
      return;
    }
  }
  if (!tail.empty() && std::string(Cp(after.street1)) == CardCp(tail.front())) {
    std::string rest;
    for (size_t i = 1; i < tail.size(); ++i) {
      rest += (rest.empty() ? "" : ", ") + tail[i];
    }
    if (s2_cp == CardCp(rest)) {
      c[2].clear();  // the PO box alone, as it was
      return;
    }
  }
  c[0].clear();
  c[1].clear();
  c[2] = Escaped(both, style, true);
}

bool AddressChanged(const AddressRecord& before, const AddressRecord& after) {
  return !Same(before.street1, after.street1) || !Same(before.street2, after.street2) ||
         !Same(before.city, after.city) || !Same(before.state, after.state) ||
         !Same(before.zip, after.zip);
}

// What the import made of the contact with only `address` (of its own
// addresses) to choose from: does it give `before`'s address?
bool GivesAddress(const Contact& contact, size_t address, const AddressRecord& before) {
  Contact one = contact;
  one.addresses = {contact.addresses[address]};
  one.name = "-";  // the name plays no part in the address
  const ContactRecord r = RecordOfContact(one);
  return r.skipped.empty() && Same(r.record.street1, before.street1) &&
         Same(r.record.street2, before.street2) && Same(r.record.city, before.city) &&
         Same(r.record.state, before.state) && Same(r.record.zip, before.zip);
}

// The edits to one card.
class CardEdit {
 public:
  CardEdit(std::string_view card, const Contact& contact)
      : lines_(SplitCard(card)), contact_(contact) {
    int depth = 0;
    for (size_t i = 0; i < lines_.size(); ++i) {
      const CardLine& line = lines_[i];
      if (!line.parsed) {
        continue;
      }
      const std::string value = AsciiLower(Trim(line.value));
      if (line.name == "BEGIN" && value == "vcard") {
        ++depth;
      } else if (line.name == "END" && value == "vcard") {
        if (--depth == 0 && !end_) {
          end_ = i;
        }
      } else if (depth == 1 && !end_) {
        by_name_[line.name].push_back(i);
        if (line.name == "VERSION") {
          style_.v21 = Trim(line.value) == "2.1";
          style_.v4 = Trim(line.value) == "4.0";
        }
      }
    }
    if (!lines_.empty()) {
      style_.eol = lines_.front().raw.ends_with("\r\n") ? "\r\n"
                   : lines_.front().raw.ends_with('\n') ? "\n"
                                                        : "\r\n";
    }
  }

  const CardStyle& Style() const { return style_; }

  // The card's lines of a property name, in order.
  const std::vector<size_t>& Lines(const std::string& name) { return by_name_[name]; }
  const CardLine& Line(size_t i) const { return lines_[i]; }

  // The line rewritten: its head with `params`, and `value`.
  void Rewrite(size_t i, const std::vector<std::string>& params, std::string_view value) {
    replaced_[i] = Render(HeadOf(lines_[i], params), value, style_);
  }
  void Remove(size_t i) { replaced_[i] = ""; }
  void Add(const std::string& head, std::string_view value) {
    added_ += Render(head, value, style_);
  }

  std::string Text() const {
    std::string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (end_ && *end_ == i) {
        out += added_;
      }
      auto r = replaced_.find(i);
      out += r == replaced_.end() ? lines_[i].raw : r->second;
    }
    return out;
  }

  void Name(const AddressRecord& after) {
    const std::string name = FieldText(after.name);
    const std::vector<size_t>& fn = Lines("FN");
    if (fn.empty()) {
      Add("FN", Escaped(name, style_, false));
    } else {
      Rewrite(fn.front(), KeptParams(lines_[fn.front()], true), Escaped(name, style_, false));
    }
    const std::vector<size_t>& n = Lines("N");
    if (!n.empty()) {
      Rewrite(n.front(), KeptParams(lines_[n.front()], true), NameOfCard(name));
    } else if (!style_.v4) {
      Add("N", NameOfCard(name));  // 2.1 and 3.0 require N
    }
  }

  void Address(const AddressRecord& before, const AddressRecord& after) {
    const std::vector<size_t>& adr = Lines("ADR");
    std::optional<size_t> which;
    const int chosen = ChosenAddress(contact_);
    if (chosen >= 0) {
      which = static_cast<size_t>(chosen);
    } else {
      for (size_t k = 0; k < contact_.addresses.size(); ++k) {
        if (GivesAddress(contact_, k, before)) {
          which = k;
          break;
        }
      }
    }
    const bool second_only = SecondStreetOnly(after);
    if (!which || *which >= adr.size()) {
      std::vector<std::string> c(7);
      PutStreet(c, after, true, style_);
      c[3] = Escaped(FieldText(after.city), style_, true);
      c[4] = Escaped(FieldText(after.state), style_, true);
      c[5] = Escaped(ExportedZip(FieldText(after.zip)), style_, true);
      std::string head = style_.v21 ? "ADR;HOME" : "ADR;TYPE=home";
      Add(head + (second_only ? ";X-TORB-STREET=2" : ""), Joined(c));
      return;
    }
    const size_t i = adr[*which];
    std::vector<std::string> c = RawComponents(ValueUtf8(lines_[i]));
    if (c.size() < 7) {
      c.resize(7);
    }
    const bool street =
        !Same(before.street1, after.street1) || !Same(before.street2, after.street2);
    if (street) {
      PutStreet(c, after, contact_.from_torb, style_);
    }
    if (!Same(before.city, after.city)) {
      c[3] = Escaped(FieldText(after.city), style_, true);
    }
    if (!Same(before.state, after.state)) {
      c[4] = Escaped(FieldText(after.state), style_, true);
    }
    if (!Same(before.zip, after.zip)) {
      c[5] = Escaped(ExportedZip(FieldText(after.zip)), style_, true);
    }
    std::vector<std::string> params = KeptParams(lines_[i], !street);
    if (street && second_only) {
      params.emplace_back("X-TORB-STREET=2");
    }
    Rewrite(i, params, Joined(c));
  }

  void Phone(const AddressRecord& before, const AddressRecord& after) {
    const std::vector<size_t>& tel = Lines("TEL");
    const std::string old_cp(Cp(before.phone));
    const std::string old_digits = PhoneDigits(old_cp);
    std::optional<size_t> which;
    if (const int chosen = ChosenPhone(contact_); chosen >= 0) {
      const std::string& number = contact_.phones[static_cast<size_t>(chosen)].number;
      std::string given = PhoneDigits(number);
      if (contact_.from_torb) {
        given = CardCp(number).substr(0, 15);
        given = std::string(Cp(given));
      }
      if (given == old_cp) {
        which = static_cast<size_t>(chosen);
      }
    }
    for (size_t k = 0; !which && !old_digits.empty() && k < contact_.phones.size(); ++k) {
      if (PhoneDigits(contact_.phones[k].number) == old_digits) {
        which = k;
      }
    }
    const std::string phone = FieldText(after.phone);
    if (!which || *which >= tel.size()) {
      if (!phone.empty()) {
        Add(style_.v4    ? "TEL;VALUE=text;TYPE=voice"
            : style_.v21 ? "TEL;VOICE"
                         : "TEL;TYPE=voice",
            Escaped(phone, style_, false));
      }
      return;
    }
    const size_t i = tel[*which];
    if (phone.empty()) {
      Remove(i);
      return;
    }
    const bool uri = AsciiLower(Trim(lines_[i].value)).starts_with("tel:");
    Rewrite(i, KeptParams(lines_[i], true), (uri ? "tel:" : "") + Escaped(phone, style_, false));
  }

  void Comments(const AddressRecord& after) {
    const std::vector<size_t>& note = Lines("NOTE");
    std::string text = NoteValue(after);
    if (!contact_.from_torb) {
      std::string c1 = FieldText(after.comments1);
      std::string c2 = FieldText(after.comments2);
      text = c2.empty() ? c1 : c1.empty() ? c2 : c1 + "\n" + c2;
      if (!note.empty()) {
        // The lines beyond the two the record holds stay on the card.
        const std::vector<std::string> lines = ValueLines(TextOf(ValueUtf8(lines_[note.front()])));
        int taken = 0;
        for (const auto& line : lines) {
          if (taken >= 2) {
            text += (text.empty() ? "" : "\n") + line;
          } else if (!Squeeze(line).empty()) {
            ++taken;
          }
        }
      }
    }
    if (note.empty()) {
      if (!text.empty()) {
        Add("NOTE", Escaped(text, style_, false));
      }
    } else if (text.empty()) {
      Remove(note.front());
    } else {
      Rewrite(note.front(), KeptParams(lines_[note.front()], true), Escaped(text, style_, false));
    }
  }

  void Attention(const AddressRecord& after) {
    const std::vector<size_t>& lines = Lines("X-TORB-ATTENTION");
    const std::string attention = FieldText(after.attention);
    // An empty line stands in the way of the company the import would take.
    bool needed = !attention.empty();
    if (!needed && !contact_.from_torb) {
      Contact without = contact_;
      without.attention_given = false;
      needed = !Cp(RecordOfContact(without).record.attention).empty();
    }
    if (lines.empty()) {
      if (needed) {
        Add("X-TORB-ATTENTION", Escaped(attention, style_, false));
      }
    } else if (!needed) {
      Remove(lines.front());
    } else {
      Rewrite(lines.front(), KeptParams(lines_[lines.front()], true),
              Escaped(attention, style_, false));
    }
  }

  void ReturnAddress(const AddressRecord& after) {
    const std::vector<size_t>& lines = Lines("X-TORB-RETURN");
    const std::string value = ReturnValue(after);
    if (lines.empty()) {
      if (!value.empty()) {
        Add("X-TORB-RETURN", value);
      }
    } else if (value.empty()) {
      Remove(lines.front());
    } else {
      Rewrite(lines.front(), KeptParams(lines_[lines.front()], true), value);
    }
  }

 private:
  static std::string Joined(const std::vector<std::string>& c) {
    std::string out;
    for (size_t k = 0; k < c.size(); ++k) {
      out += (k == 0 ? "" : ";") + c[k];
    }
    return out;
  }

  std::vector<CardLine> lines_;
  const Contact& contact_;
  CardStyle style_;
  std::map<std::string, std::vector<size_t>> by_name_;
  std::optional<size_t> end_;  // the END:VCARD of the card
  std::map<size_t, std::string> replaced_;
  std::string added_;
};

bool ReturnChanged(const AddressRecord& before, const AddressRecord& after) {
  if (!Same(before.return_flag, after.return_flag)) {
    return true;
  }
  for (size_t i = 1; i < before.return_address.size(); ++i) {
    if (!Same(before.return_address[i], after.return_address[i])) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::string UpdateCard(std::string_view card, const AddressRecord& before,
                       const AddressRecord& after) {
  const ReadResult read = ReadVcards(card);
  if (!read.ok() || read.value().empty()) {
    return std::string(card);
  }
  CardEdit edit(card, read.value().front());
  if (!Same(before.name, after.name)) {
    edit.Name(after);
  }
  if (AddressChanged(before, after)) {
    edit.Address(before, after);
  }
  if (!Same(before.phone, after.phone)) {
    edit.Phone(before, after);
  }
  if (!Same(before.comments1, after.comments1) || !Same(before.comments2, after.comments2)) {
    edit.Comments(after);
  }
  if (!Same(before.attention, after.attention)) {
    edit.Attention(after);
  }
  if (ReturnChanged(before, after)) {
    edit.ReturnAddress(after);
  }
  return edit.Text();
}

std::string NewCard(const AddressRecord& record, bool version4, std::string_view uid) {
  return WriteVcard(record, CardForm{.version4 = version4, .uid = uid, .with_name_parts = true});
}

std::string NewCardUid() {
  std::random_device random;
  std::uniform_int_distribution<int> byte(0, 255);
  std::array<uint8_t, 16> b{};
  for (auto& x : b) {
    x = static_cast<uint8_t>(byte(random));
  }
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // the RFC 4122 variant
  std::string out;
  for (size_t i = 0; i < b.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) {
      out += '-';
    }
    AppendHexByte(out, b[i], HexCase::kLower);
  }
  return out;
}

std::string CardUid(std::string_view card) {
  int depth = 0;
  for (const CardLine& line : SplitCard(card)) {
    if (!line.parsed) {
      continue;
    }
    const std::string value = AsciiLower(Trim(line.value));
    if (line.name == "BEGIN" && value == "vcard") {
      ++depth;
    } else if (line.name == "END" && value == "vcard") {
      --depth;
    } else if (line.name == "UID" && depth == 1) {
      return Trim(line.value);
    }
  }
  return {};
}

}  // namespace torb::cli

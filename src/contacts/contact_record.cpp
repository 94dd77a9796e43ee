#include "contacts/contact_record.h"

#include <algorithm>

#include "address/checks.h"
#include "contacts/postal_rules.h"
#include "contacts/record_text.h"
#include "contacts/text_encoding.h"
#include "platform/codepage/cp437.h"

namespace torb::cli {
namespace {

using addressbook::kLongField;

constexpr int kStateWidth = 2;
constexpr int kZipWidth = 10;
constexpr int kPhoneWidth = 15;

// The CP437 text without blanks and no-break spaces (byte 255) at either
// end, each run of blanks inside it one blank: the mapping may have made
// blanks of control characters where the text was squeezed before.
std::string SqueezedField(std::string_view cp437) {
  constexpr std::string_view kEnds = " \xFF";
  const size_t first = cp437.find_first_not_of(kEnds);
  if (first == std::string_view::npos) {
    return {};
  }
  std::string out;
  for (char c : cp437.substr(first, cp437.find_last_not_of(kEnds) - first + 1)) {
    if (c != ' ' || out.empty() || out.back() != ' ') {
      out += c;
    }
  }
  return out;
}

// Why a contact cannot be stored whose field `label` holds letters that
// code page 437 has no form for; "" for the comments, which are not
// printed and keep the rest of their text.
std::string UnwritableReason(std::string_view label) {
  if (label.starts_with("Comments")) {
    return {};
  }
  std::string field = AsciiLower(label);
  if (field.ends_with(")")) {
    field.erase(field.rfind(" ("));  // "Street (1)": the street
  }
  if (field.ends_with("attention")) {
    field += " line";
  }
  return "the " + field + " cannot be written in the book's character set";
}

// Puts a UTF-8 text into a field of `width` CP437 characters, noting a
// replaced character and a cut. A field of torb's own file keeps its
// blanks as they stand; any other is squeezed.
class FieldWriter {
 public:
  FieldWriter(std::vector<std::string>& notes, bool exact) : notes_(notes), exact_(exact) {}

  std::string Put(std::string_view label, std::string_view utf8, int width) {
    std::vector<std::string> changes;
    bool unwritable = false;
    std::string text = platform::Cp437Closest(utf8, &changes, &unwritable);
    if (unwritable && why_unwritable_.empty()) {
      why_unwritable_ = UnwritableReason(label);
    }
    for (const auto& change : changes) {
      notes_.push_back(std::string(label) + ": " + change);
    }
    if (!exact_) {
      text = SqueezedField(text);
    }
    if (text.size() > static_cast<size_t>(width)) {
      notes_.push_back(std::string(label) + " cut to " + std::to_string(width) + " characters: \"" +
                       platform::Utf8(text.substr(0, width)) + "\"");
      text.resize(static_cast<size_t>(width));
    }
    return text;
  }

  // Why the contact cannot be stored: the first printed field put so far
  // holds a letter without a form in code page 437 (a Chinese name would
  // be stored empty or cut, and two of them in one city as duplicates).
  // "" when every one can be written.
  const std::string& WhyUnwritable() const { return why_unwritable_; }

 private:
  std::vector<std::string>& notes_;
  bool exact_;
  std::string why_unwritable_;
};

// Why the address cannot go on a US envelope, or "".
std::string WhyNotUs(const PostalAddress& a, const std::string& state, const std::string& zip) {
  if (a.country_code != "us" && !IsUnitedStates(a.country)) {
    return "the address is in " + a.country + ", outside the US checks of State and ZIP";
  }
  if (Squeeze(a.city).empty() && state.empty() && zip.empty()) {
    return "the address has no city, state or ZIP";  // a street alone, or nothing
  }
  if (entry::CheckStateCode(state) != 0) {
    return "the state \"" + state + "\" is not a US state code";
  }
  if (entry::CheckZip(zip) != 0) {
    return "the ZIP code \"" + zip + "\" is not 5 or 9 digits";
  }
  return {};
}

// What the report says of a ZIP code of `state` whose lost leading 0 was
// put back: "ZIP 5401 taken as 05401: ...".
std::string RestoredZipNote(std::string_view restored, std::string_view state) {
  return "ZIP " + std::string(restored.substr(1)) + " taken as " + std::string(restored) + ": " +
         std::string(state) + "'s ZIP codes begin with 0";
}

// The addresses in the order they are tried: preferred, then home, then
// the rest as in the file.
std::vector<const PostalAddress*> Candidates(const Contact& c) {
  std::vector<const PostalAddress*> order;
  for (const auto& a : c.addresses) {
    order.push_back(&a);
  }
  std::stable_sort(order.begin(), order.end(), [](const PostalAddress* x, const PostalAddress* y) {
    auto rank = [](const PostalAddress* a) { return a->preferred ? 0 : a->type == "home" ? 1 : 2; };
    return rank(x) < rank(y);
  });
  return order;
}

// The phone digits as the form takes them: "+1 (303) 555-1234" is 13035551234.
std::string PhoneOf(const Contact& c) {
  const int chosen = ChosenPhone(c);
  return chosen < 0 ? std::string() : PhoneDigits(c.phones[static_cast<size_t>(chosen)].number);
}

// The address the rules take and what its State and ZIP become.
struct Choice {
  const PostalAddress* address = nullptr;
  std::string state;
  std::string zip;
  std::string zip_note;   // how the ZIP was restored
  std::string first_why;  // why the address tried first was not taken
};

Choice Choose(const Contact& c) {
  Choice choice;
  for (const PostalAddress* a : Candidates(c)) {
    std::string s = entry::StateCodeOfName(Squeeze(a->region));
    std::string z = ZipOf(Squeeze(a->postcode));
    std::string note;
    if (std::string restored = ZipWithLeadingZero(z, s); !restored.empty()) {
      note = RestoredZipNote(restored, s);
      z = restored;
    }
    std::string why = WhyNotUs(*a, s, z);
    if (why.empty()) {
      choice.address = a;
      choice.state = s;
      choice.zip = z;
      choice.zip_note = note;
      return choice;
    }
    if (choice.first_why.empty()) {
      choice.first_why = why;
    }
  }
  return choice;
}

std::vector<std::string> NoteLines(const std::string& note, bool exact) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = note.find('\n', start);
    std::string line = note.substr(start, nl - start);
    if (!exact) {
      line = Squeeze(line);
    }
    if (exact || !line.empty()) {
      lines.push_back(line);
    }
    if (nl == std::string::npos) {
      return lines;
    }
    start = nl + 1;
  }
}

void PutComments(const Contact& c, FieldWriter& put, std::vector<std::string>& notes,
                 addressbook::AddressRecord& r) {
  if (c.note.empty()) {
    return;
  }
  std::vector<std::string> lines = NoteLines(c.note, c.from_torb);
  if (c.from_torb && lines.size() > 2) {
    // torb writes two lines at most; a second break belongs to the text.
    for (size_t i = 2; i < lines.size(); ++i) {
      lines[1] += "\n" + lines[i];
    }
    lines.resize(2);
  }
  if (!lines.empty()) {
    r.comments1 = put.Put("Comments 1", lines[0], kLongField);
  }
  if (lines.size() > 1) {
    r.comments2 = put.Put("Comments 2", lines[1], kLongField);
  }
  if (lines.size() > 2) {
    notes.push_back("Notes: " + std::to_string(lines.size() - 2) + " more line" +
                    (lines.size() > 3 ? "s" : "") + " left out");
  }
}

// The return address of X-TORB-RETURN (or of torb's CSV columns).
void PutReturnAddress(const Contact& c, FieldWriter& put, addressbook::AddressRecord& r) {
  r.return_flag = put.Put("Return flag", c.return_fields[0], kStateWidth);
  static constexpr const char* kReturnLabels[] = {"",
                                                  "Return Name",
                                                  "Return Street (1)",
                                                  "Return Street (2)",
                                                  "Return City",
                                                  "Return State",
                                                  "Return ZIP",
                                                  "Return Attention"};
  static constexpr int kReturnWidths[] = {0,          kLongField,  kLongField, kLongField,
                                          kLongField, kStateWidth, kZipWidth,  kLongField};
  for (size_t i = 1; i < c.return_fields.size(); ++i) {
    r.return_address[i] = put.Put(kReturnLabels[i], c.return_fields[i], kReturnWidths[i]);
  }
}

ContactRecord TorbRecord(const Contact& c) {
  ContactRecord out;
  FieldWriter put(out.notes, true);
  auto& r = out.record;
  r.name = addressbook::ActiveName(put.Put("Name", c.name, kLongField));
  if (!c.addresses.empty()) {
    const PostalAddress& a = c.addresses.front();
    r.street1 = put.Put("Street (1)", a.street.size() > 0 ? a.street[0] : "", kLongField);
    r.street2 = put.Put("Street (2)", a.street.size() > 1 ? a.street[1] : "", kLongField);
    r.city = put.Put("City", a.city, kLongField);
    r.state = put.Put("State", a.region, kStateWidth);
    r.zip = put.Put("ZIP", ZipOfExport(a.postcode), kZipWidth);
  }
  r.attention = put.Put("Attention", c.attention, kLongField);
  PutReturnAddress(c, put, r);
  r.phone = put.Put("Phone", c.phones.empty() ? "" : c.phones.front().number, kPhoneWidth);
  PutComments(c, put, out.notes, r);
  out.skipped = put.WhyUnwritable();
  return out;
}

}  // namespace

std::string PhoneDigits(std::string_view number) {
  std::string digits;
  for (char ch : number) {
    if (ch >= '0' && ch <= '9') {
      digits += ch;
    } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
      break;  // "ext. 12" and the like: the number ends before it
    }
  }
  return digits;
}

int ChosenPhone(const Contact& c) {
  int chosen = -1;
  for (size_t i = 0; i < c.phones.size(); ++i) {
    if (chosen < 0 || (c.phones[i].preferred && !c.phones[static_cast<size_t>(chosen)].preferred)) {
      chosen = static_cast<int>(i);
    }
    if (c.from_torb) {
      break;  // torb's own card: the first
    }
  }
  return chosen;
}

int ChosenAddress(const Contact& c) {
  if (c.from_torb) {
    return c.addresses.empty() ? -1 : 0;
  }
  const PostalAddress* chosen = Choose(c).address;
  return chosen == nullptr ? -1 : static_cast<int>(chosen - c.addresses.data());
}

ContactRecord RecordOfContact(const Contact& c) {
  if (c.from_torb) {
    return TorbRecord(c);
  }
  ContactRecord out;
  FieldWriter put(out.notes, false);
  auto& r = out.record;
  // Squeezed, a name of no-break spaces or control characters is empty.
  r.name = addressbook::ActiveName(put.Put("Name", Squeeze(c.name), kLongField));
  if (!put.WhyUnwritable().empty()) {
    out.skipped = put.WhyUnwritable();
    return out;
  }
  if (r.name.empty()) {
    out.skipped = "it has no name";
    return out;
  }
  if (c.addresses.empty()) {
    out.skipped = "it has no postal address";
    return out;
  }
  const Choice choice = Choose(c);
  if (choice.address == nullptr) {
    out.skipped = choice.first_why;
    return out;
  }
  const PostalAddress* chosen = choice.address;
  const std::string& state = choice.state;
  const std::string& zip = choice.zip;
  const std::string& zip_note = choice.zip_note;
  const std::string& first_why = choice.first_why;
  std::vector<std::string> street;
  for (const auto& line : chosen->street) {
    if (std::string l = Squeeze(line); !l.empty()) {
      street.push_back(l);
    }
  }
  // The PO box is the line just above the city, where mail is delivered.
  if (std::string box = Squeeze(chosen->po_box); !box.empty()) {
    const std::string lower = AsciiLower(box);
    street.push_back(lower.starts_with("p") || lower.starts_with("box") ? box : "PO Box " + box);
  }
  for (size_t i = 2; i < street.size(); ++i) {
    street[1] += ", " + street[i];  // a third line goes on the second
  }
  r.street1 = put.Put("Street (1)", street.size() > 0 ? street[0] : "", kLongField);
  r.street2 = put.Put("Street (2)", street.size() > 1 ? street[1] : "", kLongField);
  r.city = put.Put("City", Squeeze(chosen->city), kLongField);
  r.state = put.Put("State", state, kStateWidth);
  r.zip = put.Put("ZIP", zip, kZipWidth);
  if (!zip_note.empty()) {
    out.notes.push_back(zip_note);
  }
  // An envelope to a person at work carries their company; a contact
  // named by its company has it already. torb's own attention line, kept
  // in a card another program edits, stands before the company.
  if (c.attention_given) {
    r.attention = put.Put("Attention", Squeeze(c.attention), kLongField);
  } else if (const std::string company = Squeeze(c.organisation);
             chosen->type == "work" && !company.empty() && company != Squeeze(c.name) &&
             r.attention.empty()) {
    r.attention = put.Put("Attention", company, kLongField);
  }
  PutReturnAddress(c, put, r);
  r.phone = put.Put("Phone", PhoneOf(c), kPhoneWidth);
  PutComments(c, put, out.notes, r);
  if (!put.WhyUnwritable().empty()) {
    out.skipped = put.WhyUnwritable();
    return out;
  }
  if (!first_why.empty()) {
    out.notes.push_back("the " + (chosen->type.empty() ? std::string("next") : chosen->type) +
                        " address is taken: " + first_why);
  }
  return out;
}

}  // namespace torb::cli

// vCard files: the reader takes versions 2.1, 3.0 and 4.0 (folded lines,
// backslash escapes, QUOTED-PRINTABLE and CHARSET of 2.1, groups such as
// Apple's "item1.", several cards a file, several ADR and TEL with TYPE and
// PREF); the writer gives vCard 4.0 (RFC 6350), one card an address.
#pragma once

#include <string>
#include <string_view>

#include "addressbook/address_record.h"
#include "contacts/contact.h"
#include "contacts/line_reader.h"

namespace torb::cli {

// The contacts of a vCard text as they are read, each handed to `take` as
// its card ends; or why the file cannot be read (then what `take` was
// given is not to be used). A card begun and never ended, a line outside
// the cards that is not blank, or a file without a card, is an error. A
// PHOTO, LOGO, SOUND or KEY and any value in base64 are passed over as
// they come, never kept; of another value the first 64 KB are kept, of a
// card the first megabyte of its properties.
ReadOutcome ReadVcardStream(LineReader& lines, const ContactSink& take);

// The contacts of a vCard file (its bytes as they are on the disk), read
// as ReadVcardStream reads them; after an error, none.
ReadResult ReadVcards(std::string_view bytes);

// One record as a vCard 4.0 card in UTF-8, lines ended by CR LF and folded
// at 75 bytes. FN, ADR (ZIP+4 as 02108-1234), TEL and NOTE carry what
// other programs show; X-TORB-ATTENTION and X-TORB-RETURN the attention
// line and the return address. PRODID says torb wrote it, so that
// reading it back takes every field exactly as it stands.
std::string WriteVcard(const addressbook::AddressRecord& record);

// How WriteVcard's card is made: VERSION 4.0 or 3.0 (TEL then without
// VALUE=text, which 3.0 does not know), a UID line when `uid` is not
// empty, an N line beside FN.
struct CardForm {
  bool version4 = true;
  std::string_view uid{};
  bool with_name_parts = false;
};
std::string WriteVcard(const addressbook::AddressRecord& record, const CardForm& form);

// The pieces of the writer, shared with the editing of a server's card
// (contacts/vcard_edit.h). Each value is UTF-8, escaped for 3.0 and 4.0.

// `\`, `;` and `,` escaped with a backslash, a line break as `\n`.
std::string EscapeValue(std::string_view text);
// A content line folded after 75 bytes, never inside a UTF-8 character,
// each physical line ended by `eol`.
std::string FoldedLine(std::string_view line, std::string_view eol);
// N's value for a name: the last word the family name, the words before it
// the given names ("Doe;Jane Q.;;;").
std::string NameOfCard(std::string_view name);
// ADR's value for the record's street, city, state and ZIP (";;" when it
// has none of them: ";;;;;;").
std::string AddressValue(const addressbook::AddressRecord& record);
// Street (1) is empty and Street (2) is not: the ADR says so with
// X-TORB-STREET=2.
bool SecondStreetOnly(const addressbook::AddressRecord& record);
// X-TORB-RETURN's value, "" when every return field is empty.
std::string ReturnValue(const addressbook::AddressRecord& record);
// NOTE's text (not escaped): Comments 1, and Comments 2 on a line of its own.
std::string NoteValue(const addressbook::AddressRecord& record);

// The PRODID of torb's cards.
inline constexpr std::string_view kTorbProdId = "-//torb//torb//EN";

}  // namespace torb::cli

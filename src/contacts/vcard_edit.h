// A server's card brought up to date with an address record, and a new
// card for a record that has none: what the sync sends to a CardDAV server.
// A card is changed only in the properties a changed field is read from;
// every other byte of it stays as the server sent it.
#pragma once

#include <string>
#include <string_view>

#include "addressbook/address_record.h"

namespace torb::cli {

// `card` (one vCard 2.1, 3.0 or 4.0 as the server sent it) with what
// changed from `before` (the record as the import rules made it of the
// card at the last sync) to `after` (the record now) written into it. A
// field equal in both (blanks at the end aside) leaves its property alone;
// of a changed one, only the property the import reads it from is
// rewritten:
//   Name            FN, and N when the card has one (or needs one: 2.1, 3.0)
//   Street, City, State, ZIP
//                   the ADR the import takes, else the ADR that gives
//                   `before`, else a new ADR;TYPE=home; its group,
//                   parameters and country are kept, and so are its PO box
//                   and extended address while Street (2) still ends with
//                   what the import made of them; only the changed
//                   components are rewritten
//   Phone           the TEL the import takes when it gives `before`'s
//                   phone, else the TEL of the same digits, else a new TEL;
//                   its parameters kept (an empty phone removes the TEL)
//   Comments        the first NOTE: Comments 1 and 2 as its first two
//                   lines, the lines after them that the record has no room
//                   for kept
//   Attention       X-TORB-ATTENTION (never ORG, the company other programs
//                   show; the import takes the line before the company)
//   Return address  X-TORB-RETURN
// Every other line (EMAIL, PHOTO, UID, REV, other ADR and TEL, X- lines,
// groups), the order of the lines, their line ends and folding stay byte
// for byte; REV is left as it is. A rewritten line is UTF-8, escaped as the
// card's version escapes (a 2.1 line with other than plain ASCII as
// QUOTED-PRINTABLE with CHARSET=UTF-8), folded at 75 bytes with the card's
// own line end; a new line goes before END:VCARD. A text the vCard reader
// refuses is given back as it is.
std::string UpdateCard(std::string_view card, const addressbook::AddressRecord& before,
                       const addressbook::AddressRecord& after);

// A card for a record that has no card yet: VERSION 4.0 (or 3.0), torb's
// PRODID, UID, FN, N, ADR, TEL, NOTE, X-TORB-ATTENTION and X-TORB-RETURN as
// the export writes them, lines ended by CR LF. The PRODID makes the import
// take every field back exactly as it stands.
std::string NewCard(const addressbook::AddressRecord& record, bool version4, std::string_view uid);

// A new random UID: a version 4 UUID in lower-case hex,
// "3f2b8c1e-7a4d-4e2b-9c1d-0a8b7c6d5e4f".
std::string NewCardUid();

// The UID of a card, trimmed; "" when it has none.
std::string CardUid(std::string_view card);

}  // namespace torb::cli

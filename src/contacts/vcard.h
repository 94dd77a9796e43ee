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

// The PRODID of torb's cards.
inline constexpr std::string_view kTorbProdId = "-//torb//torb//EN";

}  // namespace torb::cli

// A server's card updated with a record's changes (only the properties a
// changed field comes from rewritten, every other byte kept), and a new
// card for a record: the expected cards are written out here, and each
// result read back through the import gives the record.
#include "contacts/vcard_edit.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "contacts/contact_record.h"
#include "contacts/vcard.h"

namespace torb::cli {
namespace {

using addressbook::AddressRecord;

// Apple's export: groups, X-ABADR, a folded PHOTO, the home address
// preferred over the work one.
const std::string kApple =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "PRODID:-//Apple Inc.//macOS 14.0//EN\r\n"
    "N:Doe;Jane;;;\r\n"
    "FN:Jane Doe\r\n"
    "ORG:Acme Corp;\r\n"
    "EMAIL;type=INTERNET;type=HOME;type=pref:jane@example.com\r\n"
    "item1.ADR;type=HOME;type=pref:;;12 Elm St;Boston;MA;02108;United States\r\n"
    "item1.X-ABADR:us\r\n"
    "item2.ADR;type=WORK:;;1 Work Way;Cambridge;MA;02139;United States\r\n"
    "item2.X-ABADR:us\r\n"
    "TEL;type=CELL;type=VOICE;type=pref:(617) 555-0100\r\n"
    "item3.URL;type=pref:http\\://example.com\r\n"
    "item3.X-ABLabel:_$!<HomePage>!$_\r\n"
    "NOTE:Met at the fair\\nLikes tea\r\n"
    "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgK\r\n"
    " DBQNDAsLDBkSEx8eHx0aHBwgJC4nICIsIxwcKDcpLDAxNDQ0Hyc5PTgyPC4zNDL/2wBDAQkJCQwL\r\n"
    " DBgNDRgyIRwhMjIyMjIyMjIy\r\n"
    "UID:1A2B3C4D-0000-1111-2222-333344445555\r\n"
    "REV:2024-01-01T00:00:00Z\r\n"
    "END:VCARD\r\n";

// Google's export with LF line ends: the first address is in France, so
// the import takes the second.
const std::string kGoogle =
    "BEGIN:VCARD\n"
    "VERSION:3.0\n"
    "FN:Ann Lee\n"
    "N:Lee;Ann;;;\n"
    "EMAIL;TYPE=INTERNET:ann@example.com\n"
    "TEL;TYPE=CELL:+1 303-555-0142\n"
    "ADR;TYPE=WORK:;;5 Rue de Rivoli;Paris;;75001;France\n"
    "ADR;TYPE=OTHER:;Suite 5;9 Oak Ave;Denver;CO;80202;USA\n"
    "NOTE:Prefers mail\n"
    "END:VCARD\n";

// An old phone's 2.1 card: ISO-8859-1 in QUOTED-PRINTABLE, a soft line
// break in the note.
const std::string kQuotedPrintable =
    "BEGIN:VCARD\r\n"
    "VERSION:2.1\r\n"
    "N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen\r\n"
    "FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:J=FCrgen M=FCller\r\n"
    "ADR;HOME;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:;;Stra=DFe 1;Boston;MA;02108;USA\r\n"
    "TEL;HOME:617-555-0100\r\n"
    "NOTE;ENCODING=QUOTED-PRINTABLE:First line=0D=0A=\r\n"
    "Second line\r\n"
    "END:VCARD\r\n";

// vCard 4.0: a tel: URI, quoted parameters, a LABEL.
const std::string kVersion4 =
    "BEGIN:VCARD\r\n"
    "VERSION:4.0\r\n"
    "FN:Bo Ray\r\n"
    "TEL;VALUE=uri;TYPE=\"voice,cell\";PREF=1:tel:+1-720-555-0110\r\n"
    "ADR;TYPE=home;LABEL=\"9 Oak Ave\\nDenver, CO 80202\":;;9 Oak Ave;Denver;CO;80202;\r\n"
    "EMAIL:bo@example.com\r\n"
    "END:VCARD\r\n";

// torb's own export, as another program may have kept it.
const std::string kTorb =
    "BEGIN:VCARD\r\n"
    "VERSION:4.0\r\n"
    "PRODID:-//torb//torb//EN\r\n"
    "FN:Cy Poe\r\n"
    "ADR;TYPE=home:;;1 Main St\\nApt 2;Troy;NY;12180;\r\n"
    "TEL;VALUE=text;TYPE=voice:5185550100\r\n"
    "X-TORB-ATTENTION:Desk 4\r\n"
    "UID:torb-1\r\n"
    "END:VCARD\r\n";

// Gives the record of a text that must hold exactly one card. If the text is refused, or holds no
// card or several, ADD_FAILURE marks the test failed but lets it run on, and the early return of
// an empty record keeps front() from being called on an empty list.
ContactRecord Imported(std::string_view card) {
  const ReadResult read = ReadVcards(card);
  if (!read.ok() || read.value().size() != 1) {
    ADD_FAILURE() << "not one card:\n" << card;
    return {};
  }
  return RecordOfContact(read.value().front());
}

// The record's fields, each without the blanks that fill it: what an
// address is, the record number and the unused bytes aside.
std::vector<std::string> Fields(const AddressRecord& r) {
  // The result has 18 strings: these 11, then return_address from index 1 to 7. The expected lists
  // below depend on this order, so a field added here has to be added at the same place in each of
  // them.
  std::vector<std::string> out = {r.name,  r.street1,   r.street2,   r.city,
                                  r.state, r.zip,       r.attention, r.return_flag,
                                  r.phone, r.comments1, r.comments2};
  out.insert(out.end(), r.return_address.begin() + 1, r.return_address.end());
  for (auto& f : out) {
    // Only trailing blanks go. In a field of nothing but blanks, find_last_not_of returns npos,
    // and npos + 1 wraps to 0, so the whole string is erased: "Boston      " becomes "Boston" and
    // "   " becomes "".
    f.erase(f.find_last_not_of(' ') + 1);
  }
  return out;
}

// The text with each of `lines` (old, new) put in place of the old; an
// old of "" puts the new before END:VCARD.
std::string With(std::string text, const std::vector<std::pair<std::string, std::string>>& lines) {
  // The pairs are applied in order, each to the text the one before it left, and each replaces
  // just the first match. An old text must therefore be long enough to match first at the wanted
  // place: "ADR;TYPE=OTHER:" picks Google's second address, where "ADR;" alone would hit the
  // first.
  for (const auto& [from, to] : lines) {
    // END:VCARD is searched for without its line end, so the new text has to finish with END:VCARD
    // itself. The line end that follows it in the card, CRLF or LF, stays where it is.
    const std::string old = from.empty() ? "END:VCARD" : from;
    const size_t at = text.find(old);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no line " << old;
      continue;
    }
    text.replace(at, old.size(), to);
  }
  return text;
}

using Change = std::function<void(AddressRecord&)>;

// The update tests take their starting records from the import, so a wrong reading of a card shows
// up here first, apart from any fault in the update.
TEST(UpdateCardTest, TheImportReadsTheCardsAsTheTestsExpect) {
  // The phone keeps its digits only, so (617) 555-0100 becomes 6175550100, and the escaped line
  // break in NOTE parts the two comment lines. The country has no place in the list. ORG does not
  // reach the attention line from this card with its home address, unlike the card with a WORK
  // address in ImportOfTorbLinesTest.
  EXPECT_EQ(Fields(Imported(kApple).record),
            (std::vector<std::string>{"Jane Doe", "12 Elm St", "", "Boston", "MA", "02108", "", "",
                                      "6175550100", "Met at the fair", "Likes tea", "", "", "", "",
                                      "", "", ""}));
  // Suite 5, the extended address, comes out as the second street line although it stands before 9
  // Oak Ave in the card. The phone loses its + but keeps the leading 1, which makes 11 digits.
  EXPECT_EQ(
      Fields(Imported(kGoogle).record),
      (std::vector<std::string>{"Ann Lee", "9 Oak Ave", "Suite 5", "Denver", "CO", "80202", "", "",
                                "13035550142", "Prefers mail", "", "", "", "", "", "", "", ""}));
  // The ISO-8859-1 bytes arrive as code page 437: =FC becomes \x81 and =DF becomes \xE1. The
  // street literal is in two pieces because a \x escape takes in every hex digit that follows, and
  // the e of "e 1" is one.
  EXPECT_EQ(Fields(Imported(kQuotedPrintable).record),
            (std::vector<std::string>{"J\x81rgen M\x81ller",
                                      "Stra\xE1"
                                      "e 1",
                                      "", "Boston", "MA", "02108", "", "", "6175550100",
                                      "First line", "Second line", "", "", "", "", "", "", ""}));
  // One street component with an escaped line break inside is split there into the two street
  // lines.
  EXPECT_EQ(
      Fields(Imported(kTorb).record),
      (std::vector<std::string>{"Cy Poe", "1 Main St", "Apt 2", "Troy", "NY", "12180", "Desk 4", "",
                                "5185550100", "", "", "", "", "", "", "", "", ""}));
}

// Each case names a change and the exact text it must cause. With builds the expected card from
// the old one, so a differing byte outside the listed lines fails the case too. Cases without
// lines expect the card back unchanged, even when a field only gained trailing blanks. A property
// whose value becomes empty loses its whole line, and one the card lacked is put before END:VCARD.
TEST(UpdateCardTest, OnlyTheLinesOfTheChangedFieldsAreRewritten) {
  struct Case {
    const char* what;
    std::string card;
    Change change;
    std::vector<std::pair<std::string, std::string>> lines;  // (old line, new line)
  } cases[] = {
      {"nothing", kApple, [](AddressRecord&) {}, {}},
      {"blanks after a field", kApple, [](AddressRecord& r) { r.city = "Boston      "; }, {}},
      {"street",
       kApple,
       [](AddressRecord& r) { r.street1 = "14 Elm St"; },
       {{"item1.ADR;type=HOME;type=pref:;;12 Elm St;Boston;MA;02108;United States\r\n",
         "item1.ADR;type=HOME;type=pref:;;14 Elm St;Boston;MA;02108;United States\r\n"}}},
      {"city and ZIP",
       kApple,
       [](AddressRecord& r) {
         r.city = "Cambridge";
         // Nine digits are written with a hyphen, 02139-1234. The line then runs past 75 bytes and
         // is folded: the first 75 end with "United St", and the next line opens with one blank
         // that marks the fold and is not part of the value.
         r.zip = "021391234";
       },
       {{"item1.ADR;type=HOME;type=pref:;;12 Elm St;Boston;MA;02108;United States\r\n",
         "item1.ADR;type=HOME;type=pref:;;12 Elm St;Cambridge;MA;02139-1234;United St\r\n"
         " ates\r\n"}}},
      {"name",
       kApple,
       [](AddressRecord& r) { r.name = "Jane Q. Doe"; },
       {{"N:Doe;Jane;;;\r\n", "N:Doe;Jane Q.;;;\r\n"}, {"FN:Jane Doe\r\n", "FN:Jane Q. Doe\r\n"}}},
      {"phone",
       kApple,
       [](AddressRecord& r) { r.phone = "6175550199"; },
       {{"TEL;type=CELL;type=VOICE;type=pref:(617) 555-0100\r\n",
         "TEL;type=CELL;type=VOICE;type=pref:6175550199\r\n"}}},
      {"phone removed",
       kApple,
       [](AddressRecord& r) { r.phone = ""; },
       {{"TEL;type=CELL;type=VOICE;type=pref:(617) 555-0100\r\n", ""}}},
      {"comments",
       kApple,
       [](AddressRecord& r) { r.comments2 = "Likes coffee"; },
       {{"NOTE:Met at the fair\\nLikes tea\r\n", "NOTE:Met at the fair\\nLikes coffee\r\n"}}},
      {"a comma and a semicolon in the street",
       kApple,
       [](AddressRecord& r) { r.street1 = "12 Elm St, Apt; 4"; },
       {{"item1.ADR;type=HOME;type=pref:;;12 Elm St;Boston;MA;02108;United States\r\n",
         "item1.ADR;type=HOME;type=pref:;;12 Elm St\\, Apt\\; 4;Boston;MA;02108;United \r\n"
         " States\r\n"}}},
      {"code page 437 letters",
       kApple,
       [](AddressRecord& r) { r.name = "Jos\x82 Mu\xA4oz"; },
       {{"N:Doe;Jane;;;\r\n", "N:Mu\xC3\xB1oz;Jos\xC3\xA9;;;\r\n"},
        {"FN:Jane Doe\r\n", "FN:Jos\xC3\xA9 Mu\xC3\xB1oz\r\n"}}},
      {"attention added",
       kApple,
       [](AddressRecord& r) { r.attention = "Billing"; },
       {{"", "X-TORB-ATTENTION:Billing\r\nEND:VCARD"}}},
      {"a long street folded",
       kApple,
       [](AddressRecord& r) {
         // Both street lines share the street component, joined by an escaped line break, and the
         // comma is escaped as well. The first 75 bytes end right after that comma, so the
         // continuation starts with two blanks: one for the fold and one from the text before Room
         // 1001.
         r.street1 = "1234 Commonwealth Avenue West";
         r.street2 = "Building C, Room 1001";
       },
       {{"item1.ADR;type=HOME;type=pref:;;12 Elm St;Boston;MA;02108;United States\r\n",
         "item1.ADR;type=HOME;type=pref:;;1234 Commonwealth Avenue West\\nBuilding C\\,\r\n"
         "  Room 1001;Boston;MA;02108;United States\r\n"}}},
      {"return address folded",
       kApple,
       [](AddressRecord& r) {
         // The flag is written first, then elements 1 to 7 of return_address; element 0 has no
         // place in the line. The empty element 3 still gets its semicolon, which keeps Troy in
         // position. The 75th byte falls inside the ZIP, so 12180 is cut into 12 and 180.
         r.return_flag = "XX";
         r.return_address = {
             "",      "Torb Office Supply Company", "100 Riverside Drive", "", "Troy", "NY",
             "12180", "Shipping Department"};
       },
       {{"",
         "X-TORB-RETURN:XX;Torb Office Supply Company;100 Riverside Drive;;Troy;NY;12\r\n"
         " 180;Shipping Department\r\nEND:VCARD"}}},
      {"the second address, LF",
       kGoogle,
       [](AddressRecord& r) { r.street1 = "11 Oak Ave"; },
       {{"ADR;TYPE=OTHER:;Suite 5;9 Oak Ave;", "ADR;TYPE=OTHER:;Suite 5;11 Oak Ave;"}}},
      {"the extended address edited",
       kGoogle,
       [](AddressRecord& r) { r.street2 = "Suite 6"; },
       {{"ADR;TYPE=OTHER:;Suite 5;9 Oak Ave;", "ADR;TYPE=OTHER:;;9 Oak Ave\\nSuite 6;"}}},
      {"a byte order mark first",
       "\xEF\xBB\xBF" + kGoogle,
       [](AddressRecord& r) { r.street1 = "11 Oak Ave"; },
       {{"ADR;TYPE=OTHER:;Suite 5;9 Oak Ave;", "ADR;TYPE=OTHER:;Suite 5;11 Oak Ave;"}}},
      {"a line added, LF",
       kGoogle,
       [](AddressRecord& r) { r.attention = "Front desk"; },
       {{"", "X-TORB-ATTENTION:Front desk\nEND:VCARD"}}},
      {"2.1: ASCII written plain",
       kQuotedPrintable,
       [](AddressRecord& r) { r.street1 = "14 Elm St"; },
       {{"ADR;HOME;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:;;Stra=DFe 1;Boston;",
         "ADR;HOME:;;14 Elm St;Boston;"}}},
      {"2.1: the rest as UTF-8 quoted-printable",
       kQuotedPrintable,
       [](AddressRecord& r) { r.name = "J\x81rgen M\x81ller-Lang"; },
       {{"N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen\r\n",
         "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller-Lang;J=C3=BCrgen;;;\r\n"},
        {"FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:J=FCrgen M=FCller\r\n",
         "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=BCrgen M=C3=BCller-Lang\r\n"}}},
      {"2.1: a long line broken softly",
       kQuotedPrintable,
       [](AddressRecord& r) {
         // A quoted-printable line ends in = where it goes on, and the next one starts without a
         // blank. The N line stops after J, at 73 bytes: the three characters of =C3 would make
         // 76, and an escape is not cut in two, so the closing = is the 74th. The literal here is
         // split because the d of denscheidt is a hex digit that \x81 would take in.
         r.name =
             "J\x81rgen M\x81ller-L\x81"
             "denscheidt";
       },
       {{"N;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:M=FCller;J=FCrgen\r\n",
         "N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller-L=C3=BCdenscheidt;J=\r\n"
         "=C3=BCrgen;;;\r\n"},
        {"FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:J=FCrgen M=FCller\r\n",
         "FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:J=C3=BCrgen M=C3=BCller-L=C3=BC=\r\n"
         "denscheidt\r\n"}}},
      {"2.1: a note's line break",
       kQuotedPrintable,
       [](AddressRecord& r) { r.comments2 = "Third"; },
       {{"NOTE;ENCODING=QUOTED-PRINTABLE:First line=0D=0A=\r\nSecond line\r\n",
         "NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:First line=0D=0AThird\r\n"}}},
      {"4.0: a tel: URI",
       kVersion4,
       [](AddressRecord& r) { r.phone = "7205550199"; },
       {{"tel:+1-720-555-0110", "tel:7205550199"}}},
      {"4.0: parameters kept",
       kVersion4,
       [](AddressRecord& r) { r.state = "WY"; },
       {{";;9 Oak Ave;Denver;CO;80202;\r\n", ";;9 Oak Ave;Denver;WY;802\r\n 02;\r\n"}}},
      {"torb's card: both streets",
       kTorb,
       [](AddressRecord& r) { r.street2 = "Apt 3"; },
       {{"1 Main St\\nApt 2", "1 Main St\\nApt 3"}}},
      {"torb's card: attention removed",
       kTorb,
       [](AddressRecord& r) { r.attention = ""; },
       {{"X-TORB-ATTENTION:Desk 4\r\n", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The record comes from the import of the same card and after starts as its copy, so the two
    // differ only in what the change wrote. UpdateCard has to find the properties to rewrite from
    // that difference.
    const AddressRecord before = Imported(c.card).record;
    AddressRecord after = before;
    c.change(after);
    const std::string updated = UpdateCard(c.card, before, after);
    // The two checks do not replace each other. The first compares bytes; the second reads the
    // result back, and would also catch an expected line written out wrongly above, such as one
    // with a bad fold or escape.
    EXPECT_EQ(updated, With(c.card, c.lines));
    EXPECT_EQ(Fields(Imported(updated).record), Fields(after));
  }
}

// Runs 11 changes on each of the 5 cards, 55 updates in all, and checks what reads back, not the
// bytes. That reaches pairs the table above leaves out, such as emptying the comments of
// kVersion4, which has no NOTE to begin with.
TEST(UpdateCardTest, EveryChangeOfEveryCardReadsBackAsTheRecord) {
  const std::string* cards[] = {&kApple, &kGoogle, &kQuotedPrintable, &kVersion4, &kTorb};
  const Change changes[] = {
      [](AddressRecord& r) {
        // Split after \xA1 because the next letter, a, is a hex digit and would be drawn into the
        // escape. The p after \xA2 is not one, so that escape needs no split.
        r.name =
            "Mar\xA1"
            "a L\xA2pez";
      },
      [](AddressRecord& r) { r.street1 = "77 Pine Rd"; },
      [](AddressRecord& r) { r.street2 = "Unit 9"; },
      [](AddressRecord& r) {
        // The emptied second line has to vanish from both places where these cards keep it: after
        // the line break in kTorb's street component, and in the extended address of kGoogle.
        r.street1 = "5 Bay St";
        r.street2 = "";
      },
      [](AddressRecord& r) {
        // Three fields that come from one property, so all of them must land in the same ADR line.
        r.city = "Albany";
        r.state = "NY";
        r.zip = "12207";
      },
      [](AddressRecord& r) { r.phone = "2125550123"; },
      [](AddressRecord& r) { r.phone = ""; },
      [](AddressRecord& r) {
        r.comments1 = "Call first";
        // A semicolon separates components in ADR and N, but here it must come back as plain text
        // of the comment.
        r.comments2 = "Gate code 4#; ring";
      },
      [](AddressRecord& r) {
        r.comments1 = "";
        r.comments2 = "";
      },
      [](AddressRecord& r) { r.attention = "Attn: Sales, East"; },
      [](AddressRecord& r) {
        r.return_flag = "XX";
        r.return_address = {"", "Home", "2 Elm", "", "Troy", "NY", "12180", ""};
      },
  };
  for (const std::string* card : cards) {
    const AddressRecord before = Imported(*card).record;
    for (size_t i = 0; i < std::size(changes); ++i) {
      // The changes have no names, so a failure is traced by the card's text and the change's
      // index, counted from 0.
      SCOPED_TRACE(*card + "change " + std::to_string(i));
      AddressRecord after = before;
      changes[i](after);
      const std::string updated = UpdateCard(*card, before, after);
      const ContactRecord read = Imported(updated);
      EXPECT_EQ(read.skipped, "");
      EXPECT_EQ(Fields(read.record), Fields(after)) << updated;
    }
  }
}

TEST(UpdateCardTest, AFieldEqualToBeforeLeavesItsPropertyAloneHoweverTheCardReads) {
  // The card's name is "Jane Doe" now, but the record was synced as
  // "Jane Roe" and has not changed since: FN stays.
  AddressRecord before = Imported(kApple).record;
  // The card says Jane Doe and both records say Jane Roe. UpdateCard compares before with after,
  // not after with the card, so N and FN stay; a comparison with the card would write the older
  // name over the newer one.
  before.name = "Jane Roe";
  AddressRecord after = before;
  after.phone = "6175550101";
  EXPECT_EQ(UpdateCard(kApple, before, after), With(kApple, {{"(617) 555-0100", "6175550101"}}));
}

TEST(UpdateCardTest, ACardWithoutTheRecordsPropertiesGetsNewLines) {
  const std::string bare =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Di Fox\r\nN:Fox;Di;;;\r\n"
      "EMAIL:di@example.com\r\nEND:VCARD\r\n";
  AddressRecord before;  // what a card without an address was never read as
  before.name = "Di Fox";
  AddressRecord after = before;
  after.street1 = "3 Ash Ln";
  after.city = "Salem";
  after.state = "OR";
  after.zip = "97301";
  after.phone = "5035550100";
  after.comments1 = "New";
  // The new lines come in the order ADR, TEL, NOTE, after the EMAIL line and before END:VCARD. The
  // ADR ends in a semicolon because its country component is empty. FN and N stay as they are,
  // since the name is the same in both records.
  EXPECT_EQ(UpdateCard(bare, before, after),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Di Fox\r\nN:Fox;Di;;;\r\n"
            "EMAIL:di@example.com\r\n"
            "ADR;TYPE=home:;;3 Ash Ln;Salem;OR;97301;\r\n"
            "TEL;TYPE=voice:5035550100\r\n"
            "NOTE:New\r\n"
            "END:VCARD\r\n");
}

TEST(UpdateCardTest, TextTheReaderRefusesIsGivenBackAsItIs) {
  // This name differs from the empty record passed as before, so there is a change to write, and
  // the text must come back untouched all the same.
  AddressRecord after;
  after.name = "X";
  // An empty text, a text without a card, and a card that lacks its END:VCARD.
  for (const std::string text : {"", "not a card", "BEGIN:VCARD\r\nFN:A\r\n"}) {
    EXPECT_EQ(UpdateCard(text, {}, after), text);
  }
}

// A card another program wrote that carries torb's own lines: they stand
// for the attention line (before the company) and the return address.
TEST(ImportOfTorbLinesTest, AnotherProgramsCardKeepsTorbsAttentionAndReturnAddress) {
  // A WORK address with a company: the import puts ORG on the attention line unless torb's own
  // line is there too.
  const std::string head =
      "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Eve Hall\r\nORG:Hall & Co\r\n"
      "ADR;TYPE=WORK:;;1 Pier St;Salem;MA;01970;\r\n";
  EXPECT_EQ(Imported(head + "END:VCARD\r\n").record.attention, "Hall & Co");
  EXPECT_EQ(Imported(head + "X-TORB-ATTENTION:Dock 2\r\nEND:VCARD\r\n").record.attention, "Dock 2");
  // A line that is present but empty counts as well: the attention line is empty and does not fall
  // back to the company.
  EXPECT_EQ(Imported(head + "X-TORB-ATTENTION:\r\nEND:VCARD\r\n").record.attention, "");
  const AddressRecord r =
      Imported(head + "X-TORB-RETURN:XX;Home;2 Elm;;Troy;NY;12180;\r\nEND:VCARD\r\n").record;
  EXPECT_EQ(r.return_flag, "XX");
  // Compared as a whole array and not through Fields, so index 0 is checked too.
  EXPECT_EQ(r.return_address,
            (std::array<std::string, 8>{"", "Home", "2 Elm", "", "Troy", "NY", "12180", ""}));
}

TEST(NewCardTest, CardsOfVersion3And4) {
  AddressRecord r;
  r.name = "Jos\x82 Mu\xA4oz";
  r.street1 = "12 Elm St, Apt 4";
  r.street2 = "Rear";
  r.city = "Boston";
  r.state = "MA";
  r.zip = "021081234";
  r.phone = "6175550100";
  r.comments1 = "Line one";
  r.comments2 = "Line two";
  r.attention = "Billing";
  // The second argument chooses the version: false gives 3.0, true 4.0. The last word of the name
  // becomes the family name in N. The code page 437 bytes turn into UTF-8, \x82 into C3 A9 and
  // \xA4 into C3 B1, and the nine ZIP digits get a hyphen.
  EXPECT_EQ(NewCard(r, false, "u-1"),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//torb//torb//EN\r\nUID:u-1\r\n"
            "FN:Jos\xC3\xA9 Mu\xC3\xB1oz\r\nN:Mu\xC3\xB1oz;Jos\xC3\xA9;;;\r\n"
            "ADR;TYPE=home:;;12 Elm St\\, Apt 4\\nRear;Boston;MA;02108-1234;\r\n"
            "TEL;TYPE=voice:6175550100\r\nNOTE:Line one\\nLine two\r\n"
            "X-TORB-ATTENTION:Billing\r\nEND:VCARD\r\n");
  // Besides the UID passed in, two lines differ from the 3.0 card: VERSION, and TEL, which carries
  // VALUE=text.
  EXPECT_EQ(NewCard(r, true, "u-2"),
            "BEGIN:VCARD\r\nVERSION:4.0\r\nPRODID:-//torb//torb//EN\r\nUID:u-2\r\n"
            "FN:Jos\xC3\xA9 Mu\xC3\xB1oz\r\nN:Mu\xC3\xB1oz;Jos\xC3\xA9;;;\r\n"
            "ADR;TYPE=home:;;12 Elm St\\, Apt 4\\nRear;Boston;MA;02108-1234;\r\n"
            "TEL;VALUE=text;TYPE=voice:6175550100\r\nNOTE:Line one\\nLine two\r\n"
            "X-TORB-ATTENTION:Billing\r\nEND:VCARD\r\n");
  EXPECT_EQ(CardUid(NewCard(r, true, "u-2")), "u-2");
}

TEST(NewCardTest, ReadBackItIsTheRecord) {
  AddressRecord plain;
  plain.name = "Al Bo";
  plain.city = "Reno";
  AddressRecord odd;  // what only torb's exact reading keeps
  // The leading and doubled blanks belong to the value. Fields cuts only trailing ones, so the
  // comparison below sees them.
  odd.name = "  Two  blanks";
  // With street 1 empty, this line must not move up into its place; the same goes for the second
  // comment below.
  odd.street2 = "Street 2 alone";
  odd.state = "zz";
  // The hyphen is in the record itself here and has to survive, whereas 021391234 in the update
  // test reads back without one.
  odd.zip = "02108-1234";
  odd.return_flag = "XX";
  // Elements 2 to 6 are empty between the two filled ones, so a reading that dropped empty
  // components would put RA in the wrong place.
  odd.return_address = {"", "R", "", "", "", "", "", "RA"};
  odd.comments2 = "Second only";
  for (const AddressRecord& r : {plain, odd}) {
    for (bool version4 : {false, true}) {
      SCOPED_TRACE(r.name + (version4 ? " 4.0" : " 3.0"));
      const ContactRecord read = Imported(NewCard(r, version4, NewCardUid()));
      EXPECT_EQ(read.skipped, "");
      EXPECT_EQ(Fields(read.record), Fields(r));
    }
  }
}

TEST(CardUidTest, NewUidsAreVersion4UuidsAndTheUidOfACardIsFound) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const std::string uid = NewCardUid();
    // ASSERT ends the test on a wrong length, because the checks below index fixed positions up to
    // 23.
    ASSERT_EQ(uid.size(), 36u) << uid;
    for (size_t k = 0; k < uid.size(); ++k) {
      // The hyphens part the 36 characters into groups of 8, 4, 4, 4 and 12.
      if (k == 8 || k == 13 || k == 18 || k == 23) {
        EXPECT_EQ(uid[k], '-') << uid;
      } else {
        EXPECT_NE(std::string("0123456789abcdef").find(uid[k]), std::string::npos) << uid;
      }
    }
    EXPECT_EQ(uid[14], '4') << uid;
    // The two top bits of this digit are the UUID variant, binary 10, which leaves 8, 9, a and b.
    EXPECT_NE(std::string("89ab").find(uid[19]), std::string::npos) << uid;
    seen.insert(uid);
  }
  // A set drops duplicates, so 50 entries mean that no uid came twice.
  EXPECT_EQ(seen.size(), 50u);
  EXPECT_EQ(CardUid(kApple), "1A2B3C4D-0000-1111-2222-333344445555");
  EXPECT_EQ(CardUid(kGoogle), "");
  // The UID of the card nested under AGENT is passed over for the outer card's own. The property
  // name is found in lower case too, the blanks around the value are cut, and the urn:uuid: prefix
  // is kept.
  EXPECT_EQ(CardUid("BEGIN:VCARD\nVERSION:2.1\nAGENT:\nBEGIN:VCARD\nUID:inner\nEND:VCARD\n"
                    "uid: urn:uuid:abc \nEND:VCARD\n"),
            "urn:uuid:abc");
}

}  // namespace
}  // namespace torb::cli

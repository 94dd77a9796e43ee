// The vCard, CSV and LDIF readers on their own: what they make of folded
// lines, escapes, quoted-printable, base64, quotes and separators, and that
// a file they refuse gives nothing at all (the fuzzer once found a card
// kept from a refused file).
#include <gtest/gtest.h>

#include "contacts/csv.h"
#include "contacts/ldif.h"
#include "contacts/vcard.h"

namespace torb::cli {
namespace {

// The message of a refused read, "" for a read made.
template <typename T>
std::string Why(const platform::Result<T, platform::ErrorMessage>& read) {
  // A single string serves both outcomes, so ASSERT_EQ(Why(r), "") prints the reader's message on
  // failure and stops the test before value() is used.
  return read.ok() ? std::string() : read.error().text;
}

TEST(VcardReaderTest, UnfoldsUnescapesAndDecodes) {
  // The first card has a quoted-printable soft break, where "=" at the end of the line joins "Roy"
  // to the name, and the second has bare line feeds and a folded FN.
  const ReadResult r = ReadVcards(
      "BEGIN:VCARD\r\nVERSION:2.1\r\n"
      "FN;CHARSET=ISO-8859-1;ENCODING=QUOTED-PRINTABLE:Ren=E9e =\r\nRoy\r\n"
      "ADR;WORK;PREF:;Suite 1;1 Main St\\, Rear;Reno;NV;89501\r\n"
      "TEL;CELL:775 555 0100\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\nVERSION:4.0\nFN:Al\n  Bo\nNOTE:one\\ntwo\\; three\nEND:VCARD\n");
  ASSERT_EQ(Why(r), "");
  ASSERT_EQ(r.value().size(), 2u);
  const Contact& a = r.value()[0];
  EXPECT_EQ(a.name, "Renée Roy");
  ASSERT_EQ(a.addresses.size(), 1u);
  EXPECT_EQ(a.addresses[0].type, "work");
  // Bare words after ADR count as parameters in this 2.1 card: WORK becomes the type and PREF sets
  // the flag.
  EXPECT_TRUE(a.addresses[0].preferred);
  EXPECT_EQ(a.addresses[0].street, (std::vector<std::string>{"1 Main St, Rear", "Suite 1"}));
  EXPECT_EQ(a.addresses[0].city, "Reno");
  EXPECT_EQ(a.phones.at(0).number, "775 555 0100");
  // Unfolding takes away the line break and one blank; the second blank of the folded line is what
  // parts "Al" from "Bo".
  EXPECT_EQ(r.value()[1].name, "Al Bo");
  EXPECT_EQ(r.value()[1].note, "one\ntwo; three");
}

// The first three texts hold a complete card before the trouble, so a contact already read has to
// be dropped when the rest is refused.
TEST(VcardReaderTest, ARefusedFileGivesNoContact) {
  const char* cases[] = {
      "BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\nstray text\r\n",
      "BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\nEND:VCARD\r\n",
      "BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:B\r\n",
      "",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    const ReadResult r = ReadVcards(text);
    EXPECT_NE(Why(r), "");
    EXPECT_TRUE((!r.ok() || r.value().empty()));
  }
}

TEST(CsvReaderTest, QuotesSeparatorsAndLineBreaks) {
  struct Case {
    const char* text;
    std::vector<std::vector<std::string>> rows;
  } cases[] = {
      {"a,\"b,c\",\"d \"\"e\"\"\"\r\n,,\r\n", {{"a", "b,c", "d \"e\""}, {"", "", ""}}},
      {"x;y\n\"1;2\";\"two\nlines\"", {{"x", "y"}, {"1;2", "two\nlines"}}},
      {"p\tq\r\n1\t2", {{"p", "q"}, {"1", "2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Nothing tells the reader which separator to use: it takes the comma, semicolon or tab from
    // the text itself. In the second case "1;2" stays one field because it is quoted.
    const CsvRows read = ReadCsvRows(c.text);
    ASSERT_EQ(Why(read), "");
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(read.value().size(), c.rows.size());
    for (size_t i = 0; i < read.value().size(); ++i) {
      EXPECT_EQ(read.value()[i].fields, c.rows[i]);
    }
  }
  const CsvRows read = ReadCsvRows("a,b\n\"open,c\n");
  // The message names the line where the quote opened, not the end of the file where the reader
  // noticed.
  EXPECT_EQ(Why(read), "the quote opened in line 2 is never closed");
  EXPECT_TRUE((!read.ok() || read.value().empty()));
}

// "QW5uYSBLw7ZuaWc=" is "Anna König", "RmlzY2ggU3QuClJlYXI=" "Fisch St.\nRear".
TEST(LdifReaderTest, FoldsDecodesAndTakesTheNameAddressesAndPhones) {
  const ReadResult r = ReadLdif(
      "\xEF\xBB\xBFversion: 1\r\n\r\n"
      "# exported\r\n#  and folded\r\n  over\r\n"
      "dn:: Y249QW5uYSBLw7ZuaWc=\r\n"
      "objectClass: inetOrgPerson\r\n"
      "CN:: QW5uYSBLw7Zua\r\n Wc=\r\n"
      "mozillaHomeStreet:: RmlzY2ggU3QuClJlYXI=\r\n"
      "mozillaHomeStreet2: Apt 2\r\n"
      "mozillaHomeLocalityName: Reno\r\nmozillaHomeState: NV\r\n"
      "mozillaHomePostalCode: 89501\r\nmozillaHomeCountryName: US\r\n"
      "street: 9 Work\r\n Way\r\nl: Sparks\r\nst: NV\r\npostalCode: 89431\r\nc: US\r\n"
      "telephoneNumber: 775 555 0100\r\nmobile: 775 555 0111\r\n"
      "jpegPhoto:< file:///tmp/anna.jpg\r\n"
      "description: first\r\ndescription: second\r\n"
      // The next entry begins without the blank line before it.
      "dn: cn=x\ngivenName: Bo\nsn;lang-en: Berg\n\n"
      "dn: o=Acme\no: Acme Inc\n\n"
      "dn: cn=Friends\nobjectclass: groupOfNames\ncn: Friends\nmember: cn=x\n");
  ASSERT_EQ(Why(r), "");
  // Four entries give three contacts: the groupOfNames entry is a list of members and gives none.
  ASSERT_EQ(r.value().size(), 3u);
  const Contact& a = r.value()[0];
  EXPECT_EQ(a.line, 6);
  // The value is joined before it is decoded: the first part has 13 characters, and only with
  // "Wc=" does it make the 16 that form whole groups of four. The capitals of CN do not matter.
  EXPECT_EQ(a.name, "Anna König");
  ASSERT_EQ(a.addresses.size(), 2u);
  EXPECT_EQ(a.addresses[0].type, "home");
  // The decoded home street holds a line feed and so becomes two street lines; mozillaHomeStreet2
  // follows as the third.
  EXPECT_EQ(a.addresses[0].street, (std::vector<std::string>{"Fisch St.", "Rear", "Apt 2"}));
  EXPECT_EQ(a.addresses[0].city, "Reno");
  EXPECT_EQ(a.addresses[0].region, "NV");
  EXPECT_EQ(a.addresses[0].postcode, "89501");
  EXPECT_EQ(a.addresses[0].country, "US");
  EXPECT_EQ(a.addresses[1].type, "work");
  // Unfolding removes exactly one blank, so "9 Work" and " Way" join with nothing between them.
  EXPECT_EQ(a.addresses[1].street, (std::vector<std::string>{"9 WorkWay"}));
  EXPECT_EQ(a.addresses[1].city, "Sparks");
  EXPECT_EQ(a.addresses[1].postcode, "89431");
  ASSERT_EQ(a.phones.size(), 2u);
  EXPECT_EQ(a.phones[0].number, "775 555 0111");  // the mobile before the work phone
  EXPECT_TRUE(a.phones[0].preferred);
  EXPECT_EQ(a.note, "first\nsecond");
  EXPECT_EQ(r.value()[1].line, 27);
  // Without a cn the name is put together from givenName and sn, and the ";lang-en" option on sn
  // does not hide the attribute.
  EXPECT_EQ(r.value()[1].name, "Bo Berg");
  EXPECT_TRUE(r.value()[1].addresses.empty());
  // With neither a cn nor a personal name, the organisation serves as the name too.
  EXPECT_EQ(r.value()[2].name, "Acme Inc");
  EXPECT_EQ(r.value()[2].organisation, "Acme Inc");  // for the Attention line at work
  EXPECT_EQ(a.organisation, "");
}

TEST(LdifReaderTest, AFileWithoutAnEntryIsRefused) {
  const char* cases[] = {"", "version: 1\n", "# dn: cn=x\n", "Name,City\nAnn,Reno\n",
                         "cn: Ann\nl: Reno\n"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    const ReadResult r = ReadLdif(text);
    // A dn inside a comment does not count, and neither do attributes such as cn and l with no dn
    // before them, so all five texts get the same message.
    EXPECT_EQ(Why(r), "it holds no LDIF entry (a dn: line)");
    EXPECT_TRUE((!r.ok() || r.value().empty()));
  }
}

}  // namespace
}  // namespace torb::cli

// How other programs' contacts meet the rules of a typed address: the name
// a card without FN is given, states as people write them, ZIP codes as
// people and spreadsheets write them, PO boxes, the company of a person
// written to at work.
#include <gtest/gtest.h>

#include <string>

#include "cli_rig.h"
#include "record_fields.h"
#include "sample_files.h"

namespace torb::cli {
namespace {

class ImportRulesTest : public ::testing::Test {
 protected:
  // Imports `bytes` as `name` into an empty book; the report.
  std::string Import(const std::string& name, const std::string& bytes) {
    rig.fs.WriteWhole("ENV.DAT", "");
    rig.fs.WriteWhole(name, bytes);
    EXPECT_EQ(rig.Run({"import", name}), kExitOk) << rig.err.str();
    return rig.err.str();
  }

  CliRig rig;
};

// Without FN the name is N's parts in the order they are said: prefix,
// given, additional, family, suffix.
TEST_F(ImportRulesTest, ACardWithoutFnIsNamedByTheFivePartsOfN) {
  struct Case {
    const char* n;
    const char* name;
  } cases[] = {
      {"N:Smith;John;Quincy;Dr.;Jr.", "Dr. John Quincy Smith Jr."},
      {"N:Smith;John;;;", "John Smith"},
      {"N:;;;Ms.;", "Ms."},
      {"N: Lee ; Ann ;;; PhD", "Ann Lee PhD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    Import("in.vcf", std::string("BEGIN:VCARD\r\nVERSION:3.0\r\n") + c.n +
                         "\r\nADR:;;1 Main St;Denver;CO;80202;\r\nEND:VCARD\r\n");
    EXPECT_EQ(rig.Book(), Record({.name = c.name,
                                  .street1 = "1 Main St",
                                  .city = "Denver",
                                  .state = "CO",
                                  .zip = "80202",
                                  .number = "1"}));
  }
}

// Lower-case codes are stored in upper case, as the form shows them; the
// traditional abbreviations are taken with and without their dots.
TEST_F(ImportRulesTest, StatesAsPeopleWriteThemAreStoredAsTheirCodes) {
  const std::string report = Import("google_states.csv", SampleFile("google_states.csv"));
  EXPECT_NE(report.find("7 stored, 0 skipped"), std::string::npos) << report;
  EXPECT_EQ(rig.Book(), Record({.name = "Ava Stone",
                                .street1 = "400 Broad St",
                                .city = "Seattle",
                                .state = "WA",
                                .zip = "98109",
                                .number = "1"}) +
                            Record({.name = "Ben Hale",
                                    .street1 = "1 Elm St",
                                    .city = "Hartford",
                                    .state = "CT",
                                    .zip = "06103",
                                    .number = "2"}) +
                            Record({.name = "Cy Ortiz",
                                    .street1 = "900 Congress Ave",
                                    .city = "Austin",
                                    .state = "TX",
                                    .zip = "78701",
                                    .number = "3"}) +
                            Record({.name = "Di Park",
                                    .street1 = "1 Market St",
                                    .city = "San Francisco",
                                    .state = "CA",
                                    .zip = "94105",
                                    .number = "4"}) +
                            Record({.name = "Ed Ruiz",
                                    .street1 = "2 Fulton St",
                                    .city = "Fresno",
                                    .state = "CA",
                                    .zip = "93721",
                                    .number = "5"}) +
                            Record({.name = "Flo Baker",
                                    .street1 = "1 Beacon St",
                                    .city = "Boston",
                                    .state = "MA",
                                    .zip = "02108",
                                    .number = "6"}) +
                            Record({.name = "Gus Ward",
                                    .street1 = "1 Penn Sq",
                                    .city = "Philadelphia",
                                    .state = "PA",
                                    .zip = "19107",
                                    .number = "7"}));
}

// "United States" in the languages of the programs' users, and macOS's
// country code beside an address (item1.X-ABADR:us for item1.ADR), which
// says it whatever the text.
TEST_F(ImportRulesTest, TheUsInOtherLanguagesAndByMacosCountryCode) {
  const std::string report = Import("apple_countries.vcf", SampleFile("apple_countries.vcf"));
  EXPECT_EQ(report,
            "apple_countries.vcf:1: Jonas Becker: stored\n"
            "apple_countries.vcf:9: Lucía Romero: stored\n"
            "apple_countries.vcf:17: Élise Girard: stored\n"
            "apple_countries.vcf:25: Sven Lindqvist: stored\n"
            "apple_countries.vcf:33: Petr Novák: stored (the work address is taken: the address "
            "is in France, outside the US checks of State and ZIP)\n"
            "torb import: 5 stored, 0 skipped; the book holds 5 addresses\n");
  EXPECT_EQ(rig.Book(), Record({.name = "Jonas Becker",
                                .street1 = "233 S Wacker Dr",
                                .city = "Chicago",
                                .state = "IL",
                                .zip = "60606",
                                .number = "1"}) +
                            Record({.name = "Luc\xA1"
                                            "a Romero",
                                    .street1 = "1 Alamo Plaza",
                                    .city = "San Antonio",
                                    .state = "TX",
                                    .zip = "78205",
                                    .number = "2"}) +
                            Record({.name = "\x90lise Girard",
                                    .street1 = "700 Royal St",
                                    .city = "New Orleans",
                                    .state = "LA",
                                    .zip = "70116",
                                    .number = "3"}) +
                            Record({.name = "Sven Lindqvist",
                                    .street1 = "100 Main St",
                                    .city = "Minneapolis",
                                    .state = "MN",
                                    .zip = "55401",
                                    .number = "4"}) +
                            Record({.name = "Petr Nov\xA0k",
                                    .street1 = "1 Infinite Loop",
                                    .city = "Cupertino",
                                    .state = "CA",
                                    .zip = "95014",
                                    .number = "5"}));
}

// ZIP+4 with a blank or an en dash is kept as its nine digits; a 4-digit
// ZIP of a state whose codes begin with 0 (a spreadsheet read it as a
// number) gets its 0 back and says so; a street alone is no address.
TEST_F(ImportRulesTest, ZipCodesAsPeopleAndSpreadsheetsWriteThem) {
  const std::string report = Import("outlook_zips.csv", SampleFile("outlook_zips.csv"));
  // The skipped contacts are reported as they are read, the stored ones
  // once the book is written.
  EXPECT_EQ(report,
            "outlook_zips.csv:6: Sam Houston: skipped - the ZIP code \"7701\" is not 5 or 9 "
            "digits\n"
            "outlook_zips.csv:7: Lane Only: skipped - the address has no city, state or ZIP\n"
            "outlook_zips.csv:2: Paul Revere: stored\n"
            "outlook_zips.csv:3: Abigail Adams: stored\n"
            "outlook_zips.csv:4: Ethan Allen: stored (ZIP 5401 taken as 05401: VT's ZIP codes "
            "begin with 0)\n"
            "outlook_zips.csv:5: Noah Webster: stored (ZIP 6107 taken as 06107: CT's ZIP codes "
            "begin with 0)\n"
            "torb import: 4 stored, 2 skipped; the book holds 4 addresses\n");
  EXPECT_EQ(rig.Book(), Record({.name = "Paul Revere",
                                .street1 = "19 North Sq",
                                .city = "Boston",
                                .state = "MA",
                                .zip = "021131234",
                                .number = "1"}) +
                            Record({.name = "Abigail Adams",
                                    .street1 = "1250 Hancock St",
                                    .city = "Quincy",
                                    .state = "MA",
                                    .zip = "021694701",
                                    .number = "2"}) +
                            Record({.name = "Ethan Allen",
                                    .street1 = "1 Church St",
                                    .city = "Burlington",
                                    .state = "VT",
                                    .zip = "05401",
                                    .number = "3"}) +
                            Record({.name = "Noah Webster",
                                    .street1 = "227 S Main St",
                                    .city = "West Hartford",
                                    .state = "CT",
                                    .zip = "06107",
                                    .number = "4"}));
}

// Outlook keeps a PO box in columns of its own: it is the street where
// there is none, else the line after the street. A person's company goes
// on the Attention line of an envelope to their business address.
TEST_F(ImportRulesTest, OutlooksPoBoxesAndTheCompanyOfABusinessAddress) {
  const std::string report = Import("outlook_po_box.csv", SampleFile("outlook_po_box.csv"));
  EXPECT_NE(report.find("5 stored, 0 skipped"), std::string::npos) << report;
  EXPECT_EQ(rig.Book(), Record({.name = "Northwind Traders",
                                .street1 = "PO Box 555",
                                .city = "Seattle",
                                .state = "WA",
                                .zip = "98101",
                                .number = "1"}) +
                            Record({.name = "Nancy Davolio",
                                    .street1 = "507 20th Ave E",
                                    .city = "Seattle",
                                    .state = "WA",
                                    .zip = "98122",
                                    .attention = "Northwind Traders",
                                    .number = "2"}) +
                            Record({.name = "Andrew Fuller",
                                    .street1 = "908 W Capital Way",
                                    .street2 = "P.O. Box 12",
                                    .city = "Tacoma",
                                    .state = "WA",
                                    .zip = "98401",
                                    .number = "3"}) +
                            Record({.name = "Janet Leverling",
                                    .street1 = "722 Moss Bay Blvd",
                                    .street2 = "PO Box 77",
                                    .city = "Kirkland",
                                    .state = "WA",
                                    .zip = "98033",
                                    .attention = "Contoso Ltd.",
                                    .number = "4"}) +
                            Record({.name = "Steven Buchanan",
                                    .street1 = "Box 1010",
                                    .city = "Redmond",
                                    .state = "WA",
                                    .zip = "98052",
                                    .number = "5"}));
}

// The company goes on the Attention line only for a person, and only when
// the envelope goes to the business address.
TEST_F(ImportRulesTest, TheOrganisationOfACardAtWorkIsTheAttentionLine) {
  const std::string report = Import("apple_work.vcf", SampleFile("apple_work.vcf"));
  EXPECT_NE(report.find("3 stored, 0 skipped"), std::string::npos) << report;
  EXPECT_EQ(rig.Book(), Record({.name = "Kim Abercrombie",
                                .street1 = "1 Microsoft Way",
                                .city = "Redmond",
                                .state = "WA",
                                .zip = "98052",
                                .attention = "Contoso, Ltd.",
                                .number = "1"}) +
                            Record({.name = "Fabrikam Inc.",
                                    .street1 = "1 Fabrikam Way",
                                    .city = "Bellevue",
                                    .state = "WA",
                                    .zip = "98004",
                                    .number = "2"}) +
                            Record({.name = "Sean Chai",
                                    .street1 = "12 Lake St",
                                    .city = "Bothell",
                                    .state = "WA",
                                    .zip = "98011",
                                    .number = "3"}));
}

}  // namespace
}  // namespace torb::cli
